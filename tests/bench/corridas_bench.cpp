// Prints what whole runs cost over the shops' lines, as the tool's procedures
// run them: a direct update, the bridge's two passes (the source read into the
// bridge database on the central server, then the bridge exported to the
// target) and the repair of a suspect database (its copy into the scratch
// database and back), each on 200 small tables (half of them missing on the
// target of an update, created by the copy), at 0, 10 and 30 ms a round trip.
// Every server answers each request after the line's latency. Requests are
// those the servers received from the tool (batches and calls, logins and the
// servers' own linked reads left out); time and requests are given per run and
// per table. One run of each at each line speed; no figure is checked.

#include "importacion_bench.h"

#include "engine/corridas/actualizacion.h"
#include "engine/corridas/formato.h"
#include "engine/corridas/preguntas.h"
#include "engine/corridas/reparacion.h"
#include "platform/db/cancelacion.h"
#include "support/caja_prueba.h"
#include "support/demo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

constexpr int kTablas = 200;
const char* const kServidores[] = {"CENTRAL", "TPV01", "TPV02", "TPV05"};

std::string definicion(int i)
{
    return "CREATE TABLE T" + std::to_string(i) + " (Id int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(20), Importe money)\n";
}

std::string filas(int i)
{
    std::string s;
    for (const char* row : {"('a', 1)", "('b', 2)", "('c', 3)"})
        s += "INSERT INTO T" + std::to_string(i) + " (Nombre, Importe) VALUES " + row + "\n";
    return s;
}

// The run's moments: when each pass began and when it ended, with the requests the servers had received by then.
class Tramos final : public corridas::FormatoResultado {
public:
    explicit Tramos(testsupport::SimFixture& f) : FormatoResultado([](const QString&, const QString&) {}), m_f(f) {}
    void pase(corridas::Pase p) override
    {
        marcar();
        FormatoResultado::pase(p);
    }
    void tabla(const ResultadoTabla& r) override
    {
        if (r.fallida()) ++fallidas;
        FormatoResultado::tabla(r);
    }
    void error(const QString& paso, const QString& descripcion) override
    {
        ++fallidas;
        std::fprintf(stderr, "%s: %s\n", qPrintable(paso), qPrintable(descripcion));
        FormatoResultado::error(paso, descripcion);
    }
    void fin(corridas::Fin f, const QStringList& estado) override
    {
        marcar();
        FormatoResultado::fin(f, estado);
    }
    void marcar()
    {
        size_t n = 0;
        for (const char* s : kServidores) n += m_f.sim->server(s).journal().statements().size();
        momentos.push_back({std::chrono::steady_clock::now(), n});
    }
    struct Momento {
        std::chrono::steady_clock::time_point t;
        size_t peticiones;
    };
    std::vector<Momento> momentos;  // the start, each pass's start, the end
    int fallidas = 0;

private:
    testsupport::SimFixture& m_f;
};

void fila(const char* nombre, double s, size_t peticiones)
{
    std::printf("  %-44s %7.2f s a run, %7.2f ms a table, %5zu requests, %5.2f requests a table\n", nombre, s,
                s * 1000 / kTablas, peticiones, double(peticiones) / kTablas);
}

} // namespace

int main()
{
    bench::Entorno e;
    testsupport::SimFixture& f = e.f;
    std::string origen = "CREATE DATABASE VexaDis_TPV\nGO\n" + testsupport::tablasDeCaja("VexaDis_TPV") + "\n";
    std::string destino = "CREATE DATABASE VexaDis_TPV\nGO\nUSE VexaDis_TPV\nCREATE TABLE TPV_Init (Almacen smallint, NroCaja smallint)\n";
    std::string sospechosa = "CREATE DATABASE VexaMODA\nGO\nUSE VexaMODA\n";
    std::string quitar;  // the tables an update creates, dropped before each run
    for (int i = 0; i < kTablas; ++i) {
        origen += definicion(i) + filas(i);
        sospechosa += definicion(i) + filas(i);
        if (i % 2 == 0)
            destino += definicion(i);
        else
            quitar += "IF OBJECT_ID('VexaDis_TPV.dbo.T" + std::to_string(i) + "') IS NOT NULL DROP TABLE VexaDis_TPV.dbo.T" +
                      std::to_string(i) + "\n";
    }
    f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {"CREATE DATABASE VexaDis"}));
    f.add(testsupport::serverSetup("TPV01", testsupport::kVersion2008, {origen}));
    f.add(testsupport::serverSetup("TPV02", testsupport::kVersion2008, {destino}));
    f.add(testsupport::serverSetup("TPV05", testsupport::kVersion2008, {sospechosa}));
    const auto ds = [&](const char* s) { return QString::fromStdString(f.sim->dataSource(s)); };

    // The repair starts the schema updater on the scratch database: the stand-in one, which only writes its arguments.
    const auto raiz = std::filesystem::path(e.program.path().toStdString()) / "unidades";
    testsupport::instalarActualizadorFalso(raiz);
    platform::empresa::settings::setValue(QStringLiteral("Sistema/RaizUnidades"), QString::fromStdString(raiz.string()));
    const std::string salida = (raiz / "actualizador.txt").string();
    setenv("ACTUALIZADOR_SALIDA", salida.c_str(), 1);

    corridas::ContextoCorrida contexto;
    contexto.baseDatosCentral = QStringLiteral("VexaDis");
    contexto.aplicacion = corridas::Aplicacion::VexaPOS;
    contexto.preguntas = std::make_shared<corridas::PreguntasAceptadas>();
    contexto.cancelacion = std::make_shared<platform::db::Cancelacion>();
    auto caja = [&](const char* servidor, int16_t almacen, int16_t codigo) {
        clsTPV t;
        t.setHost(ds(servidor));
        t.setAlmacen(almacen);
        t.setCodigo(codigo);
        return t;
    };
    corridas::OpcionesActualizacion actualizacion;
    actualizacion.origen = caja("TPV01", 1, 1);
    actualizacion.destino = caja("TPV02", 2, 3);
    actualizacion.dbOrigen = actualizacion.dbDestino = QStringLiteral("VexaDis_TPV");
    actualizacion.servidorCentral = ds("CENTRAL");
    corridas::OpcionesReparacion reparacion;
    reparacion.host = ds("TPV05");
    reparacion.baseDatos = QStringLiteral("VexaMODA");
    reparacion.aplicacion = corridas::Aplicacion::VexaGest;
    reparacion.snp = QStringLiteral("VexaGest.snp");

    // One run from clean journals; answers its moments.
    auto correr = [&](const std::function<void(Tramos&)>& run) {
        for (const char* s : kServidores) f.sim->server(s).journal().clear();
        Tramos t(f);
        t.marcar();
        run(t);
        if (t.fallidas) std::printf("  ERRORS IN THE RUN: %d\n", t.fallidas);
        return t.momentos;
    };
    auto actualizar = [&](corridas::Modo modo) {
        f.sim->server("TPV02").runScript(quitar, "sa", "VexaDis_TPV");
        actualizacion.modo = modo;
        return correr([&](Tramos& t) { corridas::Actualizar(actualizacion, contexto, t); });
    };
    auto reparar = [&] {
        f.sim->server("TPV05").markSuspect("VexaMODA");
        return correr([&](Tramos& t) { corridas::Reparar(reparacion, contexto, t); });
    };
    using Momentos = std::vector<Tramos::Momento>;
    auto entre = [](const Momentos& m, size_t a, size_t b) {
        return std::pair{std::chrono::duration<double>(m[b].t - m[a].t).count(), m[b].peticiones - m[a].peticiones};
    };

    // Links the servers and makes what a first run makes, outside the figures.
    actualizar(corridas::Modo::Directa);
    actualizar(corridas::Modo::Puente);
    struct Resumen {
        int ms;
        double directa, puente, reparacion;  // seconds a run
    };
    std::vector<Resumen> resumen;
    for (int ms : {0, 10, 30}) {
        Resumen r{ms, 0, 0, 0};
        for (const char* s : kServidores) f.sim->server(s).setLine(std::chrono::milliseconds(ms));
        std::printf("%2d ms a round trip, %d tables\n", ms, kTablas);
        {
            const Momentos m = actualizar(corridas::Modo::Directa);
            const auto [s, n] = entre(m, 0, m.size() - 1);
            fila("direct update, whole run:", s, n);
            r.directa = s;
        }
        {
            // The start, the read pass's start, the export pass's start, the end.
            const Momentos m = actualizar(corridas::Modo::Puente);
            const auto [sL, nL] = entre(m, 1, 2);
            const auto [sE, nE] = entre(m, 2, m.size() - 1);
            const auto [s, n] = entre(m, 0, m.size() - 1);
            fila("bridge, read pass (source into the bridge):", sL, nL);
            fila("bridge, export pass (bridge into the target):", sE, nE);
            fila("bridge, whole run:", s, n);
            r.puente = s;
        }
        {
            const Momentos m = reparar();
            const auto [s, n] = entre(m, 0, m.size() - 1);
            fila("repair, whole run (copy out and back):", s, n);
            r.reparacion = s;
        }
        resumen.push_back(r);
    }
    // For a support engineer (scripts/bench.sh prints it first): a whole run of each kind at each line speed.
    std::printf("\nSUMMARY\n");
    std::printf("  %-11s %-24s %-24s %-24s\n", "round trip", "update, 200 tables", "bridge, 200 tables", "repair, 200 tables");
    auto segundos = [](double s) {
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.1f s", s);
        return std::string(texto);
    };
    for (const Resumen& r : resumen)
        std::printf("  %-11s %-24s %-24s %-24s\n", (std::to_string(r.ms) + " ms").c_str(), segundos(r.directa).c_str(),
                    segundos(r.puente).c_str(), segundos(r.reparacion).c_str());
    unsetenv("ACTUALIZADOR_SALIDA");
    return 0;
}
