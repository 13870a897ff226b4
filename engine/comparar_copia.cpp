// Whether the target database holds every table of the source with as many
// rows: the repair drops a database only when its copy is whole.

#include "clsdbvexamoda.h"

#include "nombres.h"
#include "platform/db/recordset.h"

#include <algorithm>

using namespace nombres;
using platform::db::Connection;
using platform::db::Recordset;

namespace {

int32_t contarFilas(Connection& c, const QString& bd, const QString& esquema, const QString& tabla)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) FROM [%1].%2.[%3]").arg(corchetes(bd), suelto(esquema), corchetes(tabla)), c,
            platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    const int32_t filas = rs.Fields(0).Value.toLong();
    rs.Close();
    return filas;
}

} // namespace

// Lists every base table of every schema in both databases from their
// catalogs and reports, through Error, each table of DBOrigen that is missing
// from DBDestino, has another number of rows there, or cannot be counted.
// True when none does.
bool clsDBVexaMODA::CompararCopia()
{
    bool iguales = true;
    mComprobacion = {0, 0, ruta().dbOrigen, ruta().dbDestino};
    try {
        auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
        const QList<TablaListada> tablas = TablasBase(*origen);
        const QList<TablaListada> copiadas = TablasBase(*ConexionDestino());
        for (const TablaListada& tabla : tablas) {
            const bool copiada = std::any_of(copiadas.begin(), copiadas.end(), [&](const TablaListada& c) {
                return c.esquema == tabla.esquema && c.nombre == tabla.nombre;
            });
            QString diferencia;
            try {
                const int32_t filas = contarFilas(*origen, ruta().dbOrigen, tabla.esquema, tabla.nombre);
                ++mComprobacion.tablas;
                mComprobacion.filas += filas;
                if (!copiada) {
                    diferencia = QStringLiteral("la tabla no está en ") + ruta().dbDestino + QStringLiteral(" (filas: ") +
                                 QString::number(filas) + QStringLiteral(" en ") + ruta().dbOrigen + QStringLiteral(")");
                } else {
                    const int32_t enCopia = contarFilas(*ConexionDestino(), ruta().dbDestino, tabla.esquema, tabla.nombre);
                    if (enCopia != filas)
                        diferencia = QStringLiteral("filas: ") + QString::number(filas) + QStringLiteral(" en ") + ruta().dbOrigen +
                                     QStringLiteral(", ") + QString::number(enCopia) + QStringLiteral(" en ") + ruta().dbDestino;
                }
            } catch (const platform::Error& e) {
                diferencia = QStringLiteral("no se pudieron contar sus filas: ") + e.description();
            }
            if (!diferencia.isEmpty()) {
                iguales = false;
                avisarError(QStringLiteral("Comprobar ") + tabla.mostrado(), diferencia);
            }
        }
        origen->Close();
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Comprobar ") + ruta().dbDestino, e.description());
        return false;
    }
    return iguales;
}

QString clsDBVexaMODA::LineaComprobacion() const
{
    return QStringLiteral("Comprobado: %1 tablas y %2 filas, las mismas en %3 y en %4.")
        .arg(mComprobacion.tablas)
        .arg(mComprobacion.filas)
        .arg(mComprobacion.origen, mComprobacion.destino);
}
