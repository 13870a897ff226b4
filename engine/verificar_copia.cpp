// An import's copied tables held against the source once its loop is over:
// the target's side was read by each copy's last batch; the source's is read
// here on the source's own server, a batch for many tables.

#include "clsdbvexamoda.h"

#include "nombres.h"

using namespace nombres;

verificacion::Resultado clsDBVexaMODA::VerificarCopia(const QList<ResultadoTabla>& copiadas)
{
    verificacion::Resultado v;
    v.conSuma = mbVerificarDatos;
    if (copiadas.isEmpty()) return v;
    QList<conteo::Pedido> enOrigen, sinCuenta;
    QList<int> indicesSinCuenta;
    for (int i = 0; i < copiadas.size(); ++i) {
        const ResultadoTabla& r = copiadas[i];
        const QString columnas = r.enDestino.filas ? r.enDestino.columnas : QString();
        enOrigen.append(conteo::Pedido{QStringLiteral("dbo.[%1]").arg(corchetes(r.nombre)), columnas});
        v.tablas.append(verificacion::Tabla{r.nombre, {}, r.enDestino});
        // A copy whose last batch gave no count (its rows known only afterwards) is counted on the target now.
        if (!r.enDestino.filas) {
            sinCuenta.append(conteo::Pedido{tablaDestino(r.nombre), QString()});
            indicesSinCuenta << i;
        }
    }
    // A side that cannot be reached leaves its tables uncounted, each saying why; the copies' outcomes stand.
    try {
        if (!sinCuenta.isEmpty()) {
            const auto cuentas = conteo::contar(*ConexionDestino(), sinCuenta);
            for (int k = 0; k < cuentas.size(); ++k) v.tablas[indicesSinCuenta[k]].destino = cuentas[k];
        }
    } catch (const platform::Error& e) {
        for (int i : indicesSinCuenta) v.tablas[i].destino.error = e.description();
    }
    try {
        auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
        const auto cuentas = conteo::contar(*origen, enOrigen);
        origen->Close();
        for (int i = 0; i < cuentas.size(); ++i) v.tablas[i].origen = cuentas[i];
    } catch (const platform::Error& e) {
        if (Cancelada()) throw;
        for (auto& t : v.tablas) t.origen.error = e.description();
    }
    return v;
}
