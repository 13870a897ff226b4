#pragma once

// What a run is given when it starts, instead of process-wide values: the
// engine reads nothing else of its caller.

#include "aplicacion.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace platform::db {
class Cancelacion;
}

namespace corridas {

class Preguntas;

struct ContextoCorrida {
    // The central management database (the settings' database name, e.g. "VexaDis").
    QString baseDatosCentral;
    // The run's application: VexaMODA's counters differ from VexaPOS's.
    Aplicacion aplicacion = Aplicacion::VexaPOS;
    // The failure log: one entry per failed table copy or counter batch, with
    // the last statement sent. Unset: nothing is logged. Called on the run's thread.
    std::function<void(const QString& entrada)> registrarFallo;
    // The run's questions. Unset: every question is answered No (Cancel), and
    // the updater is not waited for.
    std::shared_ptr<Preguntas> preguntas;
    // The run's stop request; installed on the run's thread for its
    // connections by the procedures. Unset: the run cannot be stopped.
    std::shared_ptr<platform::db::Cancelacion> cancelacion;
    // The clock the run reads (the year of the counters). Unset: platform::sistema::Now.
    std::function<QDateTime()> reloj;

    QDateTime ahora() const;
    bool esVexaMODA() const { return aplicacion == Aplicacion::VexaMODA; }
};

} // namespace corridas
