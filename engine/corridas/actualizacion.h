#pragma once

// The till update: the source till's database copied into the target till's,
// straight or through the bridge database, then the target's identity
// stamped and, as the options say, its counters recovered, the schema
// updater run and its tickets recovered.

#include "contexto.h"
#include "informe.h"
#include "opciones.h"

namespace corridas {

// Runs on the calling thread (a worker: it blocks for the whole run), with
// the context's stop request installed there for the run's connections.
// Reports every line through informe and ends with informe.fin(...) unless it
// fails: a failure that ends the run (an unreachable server, a refused drop
// question, source and target the same database) raises platform::Error,
// informe having been given what was done until then. A stop request ends
// the run with Fin::Cancelada after the table in flight was rolled back.
Fin Actualizar(const OpcionesActualizacion& opciones, const ContextoCorrida& contexto, Informe& informe);

// Raises when source and target are the same database of the same host
// (compared without regard to case, as SQL Server's default collation does).
void ComprobarOrigenDestino(const QString& srvOrigen, const QString& dbOrigen, const QString& srvDestino,
                            const QString& dbDestino);

} // namespace corridas
