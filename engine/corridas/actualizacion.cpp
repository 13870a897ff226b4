// What the direct and the bridge update share.

#include "actualizacion.h"

#include "platform/error.h"

namespace corridas {

void ComprobarOrigenDestino(const QString& srvOrigen, const QString& dbOrigen, const QString& srvDestino,
                            const QString& dbDestino)
{
    // The engine empties each target table before reading its source: onto itself it would lose the data.
    if (QString::compare(srvOrigen, srvDestino, Qt::CaseInsensitive) == 0 &&
        QString::compare(dbOrigen, dbDestino, Qt::CaseInsensitive) == 0)
        throw platform::Error(platform::errors::kInvalidCall,
                              QStringLiteral("El origen y el destino son la misma base de datos: ") + srvDestino +
                                  QStringLiteral(".") + dbDestino);
}

Fin Actualizar(const OpcionesActualizacion&, const ContextoCorrida&, Informe&)
{
    throw platform::Error(platform::errors::kInvalidCall, QStringLiteral("Actualizar"));
}

} // namespace corridas
