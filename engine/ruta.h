#pragma once

#include "platform/db/connection.h"

#include <QString>

#include <memory>
#include <optional>

// Where a run goes: its source and target (server and database) and the
// central server. The cached connection to the target belongs to the route,
// so a route and its reverse never share one.
struct Ruta {
    QString srvOrigen, dbOrigen;
    QString srvDestino, dbDestino;
    QString servidorCentral;             // the central server's name as the tills reach it
    std::shared_ptr<platform::db::Connection> conDestino;

    // The same route the other way round, without a connection yet: the repair's copy back.
    Ruta invertida() const
    {
        Ruta r = *this;
        std::swap(r.srvOrigen, r.srvDestino);
        std::swap(r.dbOrigen, r.dbDestino);
        r.conDestino.reset();
        return r;
    }
};
