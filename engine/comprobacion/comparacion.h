#pragma once

// A table's source and target columns held against each other as the copy
// will use them: the target's insertable columns, named on both sides.

#include "catalogo_leido.h"
#include "comprobacion.h"

#include <optional>

namespace comprobacion {

// destino is unset for a table the run creates from the source's definition.
Tabla compararTabla(const QString& nombre, const QList<ColumnaLeida>& origen, const std::optional<QList<ColumnaLeida>>& destino,
                    const QStringList& clavesQueApuntan);

// Of a column of `distintas`, whether the source's longest value decides if the copy fails: narrower text or binary.
bool seMide(const ColumnaDistinta& c, const QList<ColumnaLeida>& origen);

// Once the longest value of a narrower column is known: whether it fits, and the table's failure or warning.
void anotarMedida(Tabla& t, ColumnaDistinta& c, const ColumnaLeida& destino, std::optional<int64_t> mayor);

// The round trips a run sends the target server, and the time they and the rows take.
void estimar(Tramo& tramo);

} // namespace comprobacion
