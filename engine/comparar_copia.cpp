// Whether the target database holds every table of the source with as many
// rows (and, with "Verificar datos", the same checksum): the repair drops a
// database only when its copy is whole.

#include "clsdbvexamoda.h"

#include "comprobacion/catalogo_leido.h"
#include "conteo.h"
#include "nombres.h"

#include <algorithm>

using namespace nombres;

namespace {

QString tablaDe(const QString& bd, const QString& esquema, const QString& tabla)
{
    return QStringLiteral("[%1].%2.[%3]").arg(corchetes(bd), suelto(esquema), corchetes(tabla));
}

QString suma(const conteo::Cuenta& c) { return c.suma ? QString::number(*c.suma) : QStringLiteral("NULL"); }

} // namespace

// Lists every base table of every schema in both databases from their
// catalogs, counts them a batch for many tables on each side, and reports,
// through Error, each table of DBOrigen that is missing from DBDestino, has
// another number of rows (or checksum) there, or cannot be counted. True when none does.
bool clsDBVexaMODA::CompararCopia()
{
    bool iguales = true;
    mComprobacion = {0, 0, ruta().dbOrigen, ruta().dbDestino};
    try {
        auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
        const QList<TablaListada> tablas = TablasBase(*origen);
        const QList<TablaListada> copiadas = TablasBase(*ConexionDestino());
        std::optional<comprobacion::CatalogoLeido> catalogo;
        if (mbVerificarDatos) catalogo = comprobacion::CatalogoLeido::leer(*origen);
        QList<conteo::Pedido> enOrigen, enCopia;
        QList<int> deCopia;
        for (const TablaListada& tabla : tablas) {
            const QString columnas = catalogo ? comprobacion::columnasSuma(catalogo->columnas(tabla.esquema, tabla.nombre)) : QString();
            enOrigen.append(conteo::Pedido{tablaDe(ruta().dbOrigen, tabla.esquema, tabla.nombre), columnas});
            const bool copiada = std::any_of(copiadas.begin(), copiadas.end(), [&](const TablaListada& c) {
                return c.esquema == tabla.esquema && c.nombre == tabla.nombre;
            });
            deCopia << (copiada ? int(enCopia.size()) : -1);
            if (copiada) enCopia.append(conteo::Pedido{tablaDe(ruta().dbDestino, tabla.esquema, tabla.nombre), columnas});
        }
        const QList<conteo::Cuenta> cuentas = conteo::contar(*origen, enOrigen);
        const QList<conteo::Cuenta> cuentasCopia = conteo::contar(*ConexionDestino(), enCopia);
        for (int i = 0; i < tablas.size(); ++i) {
            const conteo::Cuenta& o = cuentas[i];
            QString diferencia;
            if (!o.filas) {
                diferencia = QStringLiteral("no se pudieron contar sus filas: ") + o.error;
            } else {
                ++mComprobacion.tablas;
                mComprobacion.filas += *o.filas;
                if (deCopia[i] < 0) {
                    diferencia = QStringLiteral("la tabla no está en ") + ruta().dbDestino + QStringLiteral(" (filas: ") +
                                 QString::number(*o.filas) + QStringLiteral(" en ") + ruta().dbOrigen + QStringLiteral(")");
                } else {
                    const conteo::Cuenta& c = cuentasCopia[deCopia[i]];
                    if (!c.filas)
                        diferencia = QStringLiteral("no se pudieron contar sus filas: ") + c.error;
                    else if (*c.filas != *o.filas)
                        diferencia = QStringLiteral("filas: ") + QString::number(*o.filas) + QStringLiteral(" en ") + ruta().dbOrigen +
                                     QStringLiteral(", ") + QString::number(*c.filas) + QStringLiteral(" en ") + ruta().dbDestino;
                    else if (!conteo::iguales(o, c))
                        diferencia = QStringLiteral("datos distintos: CHECKSUM_AGG(BINARY_CHECKSUM(%1)) %2 en %3, %4 en %5")
                                         .arg(o.columnas, suma(o), ruta().dbOrigen, suma(c), ruta().dbDestino);
                }
            }
            if (!diferencia.isEmpty()) {
                iguales = false;
                avisarError(QStringLiteral("Comprobar ") + tablas[i].mostrado(), diferencia);
            }
        }
        origen->Close();
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Comprobar ") + ruta().dbDestino, e.description());
        return false;
    }
    mComprobacion.conSuma = mbVerificarDatos;
    return iguales;
}

QString clsDBVexaMODA::LineaComprobacion() const
{
    return QStringLiteral("Comprobado: %1 tablas y %2 filas, las mismas en %3 y en %4%5.")
        .arg(mComprobacion.tablas)
        .arg(mComprobacion.filas)
        .arg(mComprobacion.origen, mComprobacion.destino,
             mComprobacion.conSuma ? QStringLiteral(", con los mismos datos (CHECKSUM_AGG)") : QString());
}
