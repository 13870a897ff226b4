// The check of a run's route: the engine's own listing, connections and
// catalog queries, and nothing sent that changes a server.

#include "engine/clsdbvexamoda.h"

#include "catalogo_leido.h"
#include "comparacion.h"
#include "platform/db/cancelacion.h"
#include "platform/db/recordset.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace comprobacion;
using platform::db::Connection;

namespace {

// The median of three plain queries' round trips, in milliseconds.
double medirIdaYVuelta(Connection& conexion)
{
    std::vector<double> ms;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        auto rs = conexion.Execute(QStringLiteral("SELECT 1"), nullptr, platform::db::adOptionUnspecified);
        rs->Close();
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[1];
}

bool hayFilas(Connection& conexion, const QString& consulta)
{
    auto rs = conexion.Execute(consulta, nullptr, platform::db::adOptionUnspecified);
    const bool hay = !rs->Eof();
    rs->Close();
    return hay;
}

} // namespace

Tramo clsDBVexaMODA::Comprobar(const QString& srvLeido, const QString& dbLeido)
{
    // It only reads, so a stop may cancel any of its statements at the server.
    const platform::db::Cancelacion::Armada armada(mContexto.cancelacion.get());
    Tramo tramo;
    tramo.srvOrigen = ruta().srvOrigen;
    tramo.dbOrigen = ruta().dbOrigen;
    tramo.srvDestino = ruta().srvDestino;
    tramo.dbDestino = ruta().dbDestino;
    tramo.servidorVinculado = ruta().srvOrigen;
    tramo.seEliminaraBase = mbEliminarBDDestino;
    const QString srvDatos = srvLeido.isEmpty() ? ruta().srvOrigen : srvLeido;
    const QString dbDatos = dbLeido.isEmpty() ? ruta().dbOrigen : dbLeido;
    if (!srvLeido.isEmpty() || !dbLeido.isEmpty()) tramo.leidoDe = srvDatos + QLatin1Char('.') + dbDatos;
    // What cannot be read is said, and the check goes on with what it can; a stop ends it.
    const auto anotar = [&](const QString& donde, const platform::Error& e) {
        ComprobarCancelacion();
        tramo.errores << donde + QStringLiteral(": ") + e.description();
    };
    try {
        ComprobarBasesDatos();
    } catch (const platform::Error& e) {
        tramo.errores << e.description();
        return tramo;
    }

    // The target server: its line, the linked server, the database.
    std::shared_ptr<Connection> destino;
    std::optional<CatalogoLeido> catalogoDestino;
    QHash<QString, QStringList> claves;
    try {
        auto master = GetConnection(ruta().srvDestino, QStringLiteral("master"));
        tramo.idaYVueltaMs = medirIdaYVuelta(*master);
        const QString version = ObtenerVersionServidor(*master);
        tramo.vinculoRegistrado = servidorRegistrado(*master, ConsultaServidorVinculado(version, ruta().srvOrigen));
        tramo.baseDestinoExiste = hayFilas(*master, ConsultaBaseDatos(version, ruta().dbDestino));
        master->Close();
        tramo.seCrearaBase = (mbCrearBDDestino || mbEliminarBDDestino) && (!tramo.baseDestinoExiste || mbEliminarBDDestino);
        if (!tramo.baseDestinoExiste && !tramo.seCrearaBase)
            tramo.errores << QStringLiteral("La base de datos %1 no existe en %2 y la actualización no la crea: no se copiará ninguna tabla.")
                                 .arg(ruta().dbDestino, ruta().srvDestino);
        if (tramo.baseDestinoExiste && !mbEliminarBDDestino) {
            destino = GetConnection(ruta().srvDestino, ruta().dbDestino);
            catalogoDestino = CatalogoLeido::leer(*destino);
            claves = clavesQueApuntan(*destino, version == QStringLiteral("2000"));
        }
    } catch (const platform::Error& e) {
        anotar(QStringLiteral("Destino ") + ruta().srvDestino + QLatin1Char('.') + ruta().dbDestino, e);
        if (!catalogoDestino) destino.reset();
    }
    ComprobarCancelacion();

    // The source, as the run lists it, on a connection of its own.
    CatalogoLeido catalogoOrigen;
    bool origenLeido = false;
    try {
        auto origen = GetConnection(srvDatos, dbDatos);
        const QList<TablaListada> listadas = ListarTablas(*origen, ConsultaTablasImportar(), false);
        catalogoOrigen = CatalogoLeido::leer(*origen);
        origenLeido = true;
        QStringList nombres;
        for (const TablaListada& t : listadas) nombres << t.nombre;
        const auto filas = contarFilas(*origen, nombres);
        QList<Medida> medidas;
        QList<std::pair<int, int>> medidasDe;  // (table, column of distintas)
        for (int i = 0; i < nombres.size(); ++i) {
            const QString& n = nombres[i];
            std::optional<QList<comprobacion::ColumnaLeida>> enDestino;
            if (catalogoDestino && catalogoDestino->existe(n)) enDestino = catalogoDestino->columnas(n);
            Tabla t = compararTabla(n, catalogoOrigen.columnas(n), enDestino, claves.value(n.toCaseFolded()));
            t.filasOrigen = filas[i];
            for (int c = 0; c < t.distintas.size(); ++c) {
                if (!seMide(t.distintas[c], catalogoOrigen.columnas(n))) continue;
                for (const comprobacion::ColumnaLeida& col : catalogoOrigen.columnas(n))
                    if (col.nombre.compare(t.distintas[c].nombre, Qt::CaseInsensitive) == 0) medidas.append({n, col});
                medidasDe.append({i, c});
            }
            tramo.tablas << t;
        }
        const auto mayores = mayoresValores(*origen, medidas);
        for (int m = 0; m < medidasDe.size(); ++m) {
            Tabla& t = tramo.tablas[medidasDe[m].first];
            ColumnaDistinta& c = t.distintas[medidasDe[m].second];
            for (const comprobacion::ColumnaLeida& d : catalogoDestino->columnas(t.nombre))
                if (d.nombre.compare(c.nombre, Qt::CaseInsensitive) == 0) anotarMedida(t, c, d, mayores[m]);
        }
        origen->Close();
    } catch (const platform::Error& e) {
        anotar(QStringLiteral("Origen ") + srvDatos + QLatin1Char('.') + dbDatos, e);
    }
    ComprobarCancelacion();

    // The target's rows of the tables it has, and the tables the source lacks.
    if (destino && catalogoDestino) {
        try {
            QStringList presentes;
            QList<int> indices;
            for (int i = 0; i < tramo.tablas.size(); ++i)
                if (!tramo.tablas[i].seCreara) {
                    presentes << tramo.tablas[i].nombre;
                    indices << i;
                }
            const auto filas = contarFilas(*destino, presentes);
            for (int k = 0; k < indices.size(); ++k) tramo.tablas[indices[k]].filasDestino = filas[k];
            destino->Close();
        } catch (const platform::Error& e) {
            anotar(QStringLiteral("Destino ") + ruta().srvDestino + QLatin1Char('.') + ruta().dbDestino, e);
        }
        if (origenLeido)
            for (const QString& t : catalogoDestino->tablasBase())
                if (!catalogoOrigen.existe(t)) tramo.soloEnDestino << t;
    }

    std::stable_partition(tramo.tablas.begin(), tramo.tablas.end(), [](const Tabla& t) { return t.fallara(); });
    estimar(tramo);
    return tramo;
}
