#include "clsdbvexamoda.h"

#include "nombres.h"
#include "platform/db/recordset.h"

using namespace nombres;
using platform::db::Recordset;

namespace {

// The first four fields of each row of a catalog query.
QList<QList<platform::Variant>> filasDeCatalogo(platform::db::Connection& conexion, const QString& consulta)
{
    Recordset rs;
    rs.Open(consulta, conexion, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    QList<QList<platform::Variant>> filas;
    while (!rs.Eof()) {
        filas.append({rs.Fields(0).Value, rs.Fields(1).Value, rs.Fields(2).Value, rs.Fields(3).Value});
        rs.MoveNext();
    }
    rs.Close();
    return filas;
}

} // namespace

// A table that a foreign key references cannot be truncated, and its rows
// cannot be deleted while a child row still points at them. Before a loop
// refreshes such tables, the keys that point at them are switched off; after
// it, they are switched on again with their rows checked.
void clsDBVexaMODA::PrepararClaves(const QStringList& tablas, bool soloSusTablas)
{
    mClaves.clear();
    mTablasReferenciadas.clear();
    try {
        auto conexion = ConexionDestino();
        // INFORMATION_SCHEMA does not say whether a key is disabled; each release's catalog does.
        const bool sql2000 = ObtenerVersionServidor(*conexion) == QStringLiteral("2000");
        QString consulta = sql2000 ? QStringLiteral("SELECT OBJECT_NAME(constid), OBJECT_NAME(fkeyid), OBJECT_NAME(rkeyid),"
                                                    " OBJECTPROPERTY(constid, 'CnstIsDisabled') FROM sysreferences")
                                   : QStringLiteral("SELECT name, OBJECT_NAME(parent_object_id), OBJECT_NAME(referenced_object_id),"
                                                    " is_disabled FROM sys.foreign_keys");
        if (soloSusTablas)
            consulta += (sql2000 ? QStringLiteral(" WHERE OBJECT_NAME(rkeyid) IN (")
                                 : QStringLiteral(" WHERE OBJECT_NAME(referenced_object_id) IN (")) +
                        listaComillas(tablas) + QLatin1Char(')');
        QList<ClaveExterna> claves;
        for (const auto& f : filasDeCatalogo(*conexion, consulta))
            claves.append({f[0].toString(), f[1].toString(), f[2].toString(), f[3].toLong() != 0});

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
            mClavesInformadas << clave.nombre;
            avisarError(clave.tabla, QStringLiteral("La clave externa ") + clave.nombre +
                                        QStringLiteral(" queda desactivada: ") + e.description());
        }
    }
}

bool clsDBVexaMODA::EsReferenciada(const QString& tabla) const
{
    return mTablasReferenciadas.contains(tabla, Qt::CaseInsensitive);
}

// At the end of a run: each foreign key of the target that is off or whose
// rows were never checked, whoever left it so, with the statement that puts
// it right; a key that an earlier run could not switch on is seen this way.
// The keys this run has already reported are not named twice.
void clsDBVexaMODA::InformarClavesDesactivadas()
{
    const QStringList informadas = mClavesInformadas;
    mClavesInformadas.clear();
    // A target lost under the run has had its failures reported already.
    if (!ruta().conDestino || ruta().conDestino->State() != platform::db::adStateOpen) return;
    try {
        auto conexion = ConexionDestino();
        const QString consulta =
            ObtenerVersionServidor(*conexion) == QStringLiteral("2000")
                ? QStringLiteral("SELECT OBJECT_NAME(fkeyid), OBJECT_NAME(constid), 1, 0 FROM sysreferences"
                                 " WHERE OBJECTPROPERTY(constid, 'CnstIsDisabled') = 1")
                : QStringLiteral("SELECT OBJECT_NAME(parent_object_id), name, is_disabled, is_not_trusted FROM sys.foreign_keys"
                                 " WHERE is_disabled = 1 OR is_not_trusted = 1");
        for (const auto& f : filasDeCatalogo(*conexion, consulta)) {
            const QString tabla = f[0].toString(), clave = f[1].toString();
            if (informadas.contains(clave)) continue;
            const QString estado = f[2].toLong() == 0 ? QStringLiteral(" está activada sin haber comprobado sus filas")
                                                      : QStringLiteral(" está desactivada");
            avisarError(tabla, QStringLiteral("La clave externa ") + clave + estado + QStringLiteral("; para activarla: ALTER TABLE ") +
                                   tablaDestino(tabla) + QStringLiteral(" WITH CHECK CHECK CONSTRAINT ") + suelto(clave));
        }
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Claves externas"), e.description());
    }
}
