#pragma once

// The applications a till or the central server runs, with what a run needs of each.

#include <QString>

#include <optional>

namespace corridas {

enum class Aplicacion { VexaPOS, VexaMODA, VexaGest };

// "VexaPOS", "VexaMODA", "VexaGest".
QString nombreAplicacion(Aplicacion a);
// The application of one of those names (exact text); none for any other.
std::optional<Aplicacion> aplicacionDeNombre(const QString& nombre);
// The database each keeps its data in: "VexaDis_TPV", "VexaMODA", "VexaDis".
QString baseDatosAplicacion(Aplicacion a);
// The schema updater's snapshot file: "VexaPOS.snp", "VexaMODA.snp", "VexaGest.snp".
QString snpAplicacion(Aplicacion a);

} // namespace corridas
