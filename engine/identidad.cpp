#include "clsdbvexamoda.h"

#include "nombres.h"
#include "platform/db/recordset.h"

using namespace nombres;

void clsDBVexaMODA::Ejecutar(const QString& sql, int32_t* recordsAffected)
{
    ConexionDestino()->Execute(sql, recordsAffected, platform::db::adOptionUnspecified);
}

int32_t clsDBVexaMODA::SetTPVData(int16_t Almacen, int16_t NoCaja, bool ImportarSiempre)
{
    try {
        const QString destino = suelto(ruta().dbDestino) + QStringLiteral(".dbo.TPV_Init");
        const QString origen = QStringLiteral("[") + corchetes(ruta().srvOrigen) + QStringLiteral("].[") + corchetes(ruta().dbOrigen) +
                               QStringLiteral("].dbo.[TPV_Init]");
        if (ExisteTabla(QStringLiteral("TPV_Init"))) {
            bool rellenar = true;
            if (!ImportarSiempre) {
                platform::db::Recordset rs;
                rs.Open(QStringLiteral("SELECT NroCaja FROM TPV_Init"), *ConexionDestino(), platform::db::adOpenForwardOnly);
                rellenar = rs.Eof();
                rs.Close();
            }
            if (rellenar) {
                // Named columns, so that an identity or a computed column of the till's table takes its rows.
                bool bIdentidad = false, bDesdeCentral = false;
                const QString columnas = GetSELECT(QStringLiteral("TPV_Init"), bIdentidad, bDesdeCentral);
                // The source's rows are read first; the table is emptied and refilled in one transaction, so a
                // refill that fails leaves the till's identity rows as they were.
                ReemplazarFilas(QStringLiteral("SELECT %1 INTO #CopiaTabla FROM %2").arg(columnas, origen),
                                   QStringLiteral("TRUNCATE TABLE ") + destino,
                                   QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM #CopiaTabla").arg(destino, columnas),
                                   bIdentidad ? destino : QString());
            }
        } else {
            // Created with the source's definition, then filled; without it, the copy creates and fills it at once.
            const QString tabla = QStringLiteral("TPV_Init");
            QString ultimoSQL;
            if (CrearComoOrigen(tabla, QString(), ultimoSQL)) {
                bool bIdentidad = false, bDesdeCentral = false;
                const QString columnas = GetSELECT(tabla, bIdentidad, bDesdeCentral);
                const QString insercion = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(destino, columnas, origen);
                if (!bIdentidad) {
                    Ejecutar(insercion);
                } else {
                    Ejecutar(QStringLiteral(" SET IDENTITY_INSERT %1 ON").arg(destino));
                    try {
                        Ejecutar(insercion);
                    } catch (const platform::Error&) {
                        DeshacerCopia(destino, false, true, false, false);
                        throw;
                    }
                    Ejecutar(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(destino));
                }
            } else {
                Ejecutar(QStringLiteral("SELECT * INTO [") + corchetes(ruta().dbDestino) + QStringLiteral("].dbo.[TPV_Init] FROM ") + origen);
                mSinDefinicion << tabla;
            }
        }
        int32_t filas = 0;
        Ejecutar(QStringLiteral("UPDATE TPV_Init SET Almacen =") + QString::number(Almacen) + QStringLiteral(", NroCaja = ") +
                     QString::number(NoCaja),
                 &filas);
        return filas;
    } catch (const platform::Error&) {
        return -1;
    }
}
