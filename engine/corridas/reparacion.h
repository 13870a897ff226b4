#pragma once

// The suspect-database repair: the database copied into its "_Temp" copy,
// dropped, recreated and copied back, each drop asked through the context;
// then, for the till applications, the till's counters checked and recovered.

#include "contexto.h"
#include "informe.h"
#include "opciones.h"

namespace corridas {

// As Actualizar: on the calling thread, reporting through informe and ending
// with informe.fin(f, estado), estado saying where each database was left
// (a No to a drop question ends the repair there, and estado says so). A stop
// request, or a No to repairing a database that is not suspect, ends it as
// Fin::Cancelada. A failure raises platform::Error after the lines on where
// each database was left.
Fin Reparar(const OpcionesReparacion& opciones, const ContextoCorrida& contexto, Informe& informe);

} // namespace corridas
