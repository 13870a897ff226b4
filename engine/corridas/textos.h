#pragma once

// The questions a run may ask, so that a caller can know and show them
// before anything is changed, and the lines every caller writes the same way.

#include "opciones.h"
#include "preguntas.h"

#include <QList>
#include <QString>

namespace corridas {

// The bridge database on the central server.
QString basePuente();

// The update's drop of the target database.
Pregunta preguntaEliminarDestino(const QString& servidor, const QString& baseDatos);
// The repair's drop of the suspect database once the copy in `copia` is whole; comprobacion is the comparison's line.
Pregunta preguntaEliminarOrigenReparacion(const QString& baseDatos, const QString& copia, const QString& comprobacion);
// The repair's drop of its scratch copy once the recreated database holds all of it.
Pregunta preguntaEliminarCopiaReparacion(const QString& copia, const QString& comprobacion);
// A database the repair finds not suspect.
Pregunta preguntaReparacionNoSospechosa(const QString& baseDatos);
// A drop or create of the repair that failed: Retry/Cancel. aviso is the step's text.
Pregunta preguntaReintentar(ClasePregunta clase, const QString& aviso, const QString& baseDatos, const QString& descripcion);

// The confirmations a run with these options leads to, before it starts (the
// repair's without their comparison line, known only once the copy is made).
QList<Pregunta> confirmacionesDe(const OpcionesActualizacion& o);
QList<Pregunta> confirmacionesDe(const OpcionesReparacion& o);

// The closing line of a run the user stopped.
QString lineaCancelada();

} // namespace corridas
