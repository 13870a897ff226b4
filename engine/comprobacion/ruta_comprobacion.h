#pragma once

// "Comprobar" for a whole update, given what "Actualizar" is given: the
// direct run's one leg, or the bridge run's two, each checked by an engine
// set as the run sets its own. Nothing is asked and nothing is changed.

#include "comprobacion.h"

#include "engine/corridas/contexto.h"
#include "engine/corridas/opciones.h"

namespace comprobacion {

// Runs on the calling thread (a worker), with the context's stop request
// installed there. Raises what the run would raise before it sends anything
// (no till chosen, source and target the same database) and a stop request
// as motor::errores::kCanceladoPorUsuario; what cannot be read is in each
// leg's errores.
Resultado Comprobar(const corridas::OpcionesActualizacion& o, const corridas::ContextoCorrida& contexto);

} // namespace comprobacion
