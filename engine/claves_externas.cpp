#include "clsdbvexamoda.h"

#include "nombres.h"
#include "platform/db/recordset.h"

using namespace nombres;
using platform::db::Recordset;

// A table that a foreign key references cannot be truncated, and its rows
// cannot be deleted while a child row still points at them. Before a loop
// refreshes such tables, the keys that point at them are switched off; after
// it, they are switched on again with their rows checked.
void clsDBVexaMODA::PrepararClaves(const QStringList& tablas)
{
    mClaves.clear();
    mTablasReferenciadas.clear();
    try {
        auto conexion = ConexionDestino();
        // INFORMATION_SCHEMA does not say whether a key is disabled; each release's catalog does.
        const QString consulta =
            ObtenerVersionServidor(*conexion) == QStringLiteral("2000")
                ? QStringLiteral("SELECT OBJECT_NAME(constid), OBJECT_NAME(fkeyid), OBJECT_NAME(rkeyid),"
                                 " OBJECTPROPERTY(constid, 'CnstIsDisabled') FROM sysreferences")
                : QStringLiteral("SELECT name, OBJECT_NAME(parent_object_id), OBJECT_NAME(referenced_object_id),"
                                 " is_disabled FROM sys.foreign_keys");
        Recordset rs;
        rs.Open(consulta, *conexion, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
                platform::db::adOptionUnspecified);
        QList<ClaveExterna> claves;
        while (!rs.Eof()) {
            claves.append({rs.Fields(0).Value.toString(), rs.Fields(1).Value.toString(), rs.Fields(2).Value.toString(),
                           rs.Fields(3).Value.toLong() != 0});
            rs.MoveNext();
        }
        rs.Close();

        for (const ClaveExterna& clave : claves) {
            if (!tablas.contains(clave.referenciada, Qt::CaseInsensitive)) continue;
            if (!mTablasReferenciadas.contains(clave.referenciada, Qt::CaseInsensitive))
                mTablasReferenciadas << clave.referenciada;
            // A key the till already had switched off stays as it was.
            if (clave.desactivada) continue;
            try {
                conexion->Execute(QStringLiteral("ALTER TABLE ") + tablaDestino(clave.tabla) +
                                      QStringLiteral(" NOCHECK CONSTRAINT ") + suelto(clave.nombre),
                                  nullptr, platform::db::adOptionUnspecified);
                mClaves.append(clave);
            } catch (const platform::Error& e) {
                avisarError(clave.tabla, QStringLiteral("No se pudo desactivar la clave externa ") + clave.nombre +
                                            QStringLiteral(": ") + e.description());
            }
        }
    } catch (const platform::Error& e) {
        // Without the keys each referenced table fails on its own and keeps its rows.
        avisarError(QStringLiteral("Claves externas"), e.description());
    }
}

void clsDBVexaMODA::RestaurarClaves()
{
    const QList<ClaveExterna> claves = mClaves;
    mClaves.clear();
    mTablasReferenciadas.clear();
    for (const ClaveExterna& clave : claves) {
        try {
            ConexionDestino()->Execute(QStringLiteral("ALTER TABLE ") + tablaDestino(clave.tabla) +
                                           QStringLiteral(" WITH CHECK CHECK CONSTRAINT ") + suelto(clave.nombre),
                                       nullptr, platform::db::adOptionUnspecified);
        } catch (const platform::Error& e) {
            avisarError(clave.tabla, QStringLiteral("La clave externa ") + clave.nombre +
                                        QStringLiteral(" queda desactivada: ") + e.description());
        }
    }
}

bool clsDBVexaMODA::EsReferenciada(const QString& tabla) const
{
    return mTablasReferenciadas.contains(tabla, Qt::CaseInsensitive);
}
