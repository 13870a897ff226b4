#pragma once

// A run's record as the windows keep it: saved after each run as every
// program saves it (engine/corridas/registro.h), and "Guardar...", which asks
// the user where.

#include "engine/corridas/registro.h"

#include <QString>

#include <optional>

namespace ventanas {

// The folder "Guardar..." proposes: the user's documents. Tests point it elsewhere.
QString carpetaDocumentos();
void setCarpetaDocumentos(std::optional<QString> carpeta);

// "Guardar...": asks the user where, proposing a name of the run's own that
// no file has yet in carpetaDocumentos, and writes the record there; a file
// that cannot be written is said in a box. Nothing when the user cancels.
void guardarDondeElija(const corridas::Ejecucion& ejecucion, const QString& caja);

} // namespace ventanas
