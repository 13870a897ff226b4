#pragma once

#include "platform/db/connection.h"

#include <QString>

#include <memory>

// One bridge run at a time: the central server's application lock on the
// bridge database, owned by a session of its own in master (a session inside
// the bridge would block its own DROP). Held from before the bridge is
// emptied until the export pass ends; letting go of the object releases it,
// and the server releases it when that session dies.
class BloqueoPuente {
public:
    BloqueoPuente(std::shared_ptr<platform::db::Connection> conexion, QString recurso)
        : m_conexion(std::move(conexion)), m_recurso(std::move(recurso))
    {
    }
    ~BloqueoPuente();
    BloqueoPuente(const BloqueoPuente&) = delete;
    BloqueoPuente& operator=(const BloqueoPuente&) = delete;

    // The statements that take and release the lock on a resource.
    static QString sentenciaTomar(const QString& recurso, int32_t esperaMs);
    static QString sentenciaSoltar(const QString& recurso);

private:
    std::shared_ptr<platform::db::Connection> m_conexion;
    QString m_recurso;
};
