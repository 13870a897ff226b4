#pragma once

// "Comprobar" for a whole run: the direct run's one leg, or the bridge run's
// two, each checked by an engine set as the run sets its own.

#include "comprobacion.h"

#include "engine/clsdbvexamoda.h"

#include <memory>

namespace platform::db {
class Cancelacion;
}
namespace platform::empresa {
class cEmpresa;
}

namespace comprobacion {

struct Peticion {
    QString srvOrigen, dbOrigen;     // the source till
    QString srvDestino, dbDestino;   // the target till
    QString servidorCentral;         // the central server's name as the tills reach it
    QString puente;                  // the bridge database on the central server; empty for a direct run
    bool eliminarDestino = false;    // the run drops the target database first
    bool crearDestino = false;       // the run creates it when missing
    QString dbCentral;
    bool esVexaMODA = false;
    std::shared_ptr<platform::empresa::cEmpresa> empresa;
    std::shared_ptr<platform::db::Cancelacion> cancelacion;
};

// Each leg's engine reports its connection attempts to `oyente` when given.
Resultado comprobarRuta(const Peticion& p, clsDBVexaMODA::Oyente* oyente = nullptr);

} // namespace comprobacion
