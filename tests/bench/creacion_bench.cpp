// Prints what a table the run creates costs now, with the source's definition
// (its catalog read once, then a CREATE TABLE and one CREATE INDEX a table,
// and a foreign key after the loop), against the structure copy it replaced
// (SELECT * INTO ... WHERE 1=2 through the linked server), per created table,
// with the target answering at once and after 10 ms a round trip. Each run
// imports into an empty target database; both go through the engine, the
// structure copy by refusing it the source's catalog.

#include "importacion_bench.h"

#include <cstdio>

namespace {

constexpr int kTablas = 100;

std::string origen()
{
    std::string s = "CREATE DATABASE Origen\nGO\nUSE Origen\n"
                    "CREATE TABLE Familias (Cod smallint NOT NULL CONSTRAINT PK_Familias PRIMARY KEY, Nombre varchar(20) NULL)\n"
                    "INSERT INTO Familias VALUES (1, 'Ropa')\n";
    for (int i = 0; i < kTablas; ++i) {
        const std::string t = "T" + std::to_string(i);
        s += "CREATE TABLE " + t + " (Id int IDENTITY(10, 2) NOT NULL CONSTRAINT PK_" + t + " PRIMARY KEY, "
             "Codigo varchar(10) NOT NULL CONSTRAINT UQ_" + t + " UNIQUE, "
             "Precio money NOT NULL CONSTRAINT DF_" + t + " DEFAULT (0) CONSTRAINT CK_" + t + " CHECK (Precio >= 0), "
             "Alta datetime NULL, Familia smallint NULL CONSTRAINT FK_" + t + " REFERENCES Familias (Cod), Doble AS Precio * 2)\n"
             "CREATE INDEX IX_" + t + " ON " + t + " (Alta)\n";
        for (const char* row : {"('a', 1, 1)", "('b', 2, 1)", "('c', 3, NULL)"})
            s += "INSERT INTO " + t + " (Codigo, Precio, Familia) VALUES " + row + "\n";
    }
    return s;
}

} // namespace

int main()
{
    bench::Entorno entorno;
    testsupport::SimFixture& f = entorno.f;
    f.add(testsupport::serverSetup("ORIGEN", testsupport::kVersion2005, {origen()}));
    f.add(testsupport::serverSetup("DESTINO", testsupport::kVersion2008, {}));
    const auto ds = [&](const std::string& s) { return QString::fromStdString(f.sim->dataSource(s)); };
    int ronda = 0;
    // One import into a database of its own; answers the seconds, the requests and the round trips waited.
    auto importar = [&](bool conDefinicion, size_t& enviadas, uint64_t& esperas, int& errores, int& sinDefinicion) {
        const std::string db = "Destino" + std::to_string(++ronda);
        f.sim->server("DESTINO").runScript("CREATE DATABASE " + db, "sa");
        if (!conDefinicion) f.sim->server("ORIGEN").failNext(" FROM sys\\.columns ", 229, "The SELECT permission was denied.");
        clsDBVexaMODA engine;
        engine.setSrvOrigen(ds("ORIGEN"));
        engine.setSrvDestino(ds("DESTINO"));
        engine.setDBOrigen(QStringLiteral("Origen"));
        engine.setDBDestino(QString::fromStdString(db));
        QObject::connect(&engine, &clsDBVexaMODA::Error, [&](const QString&, const QString&) { ++errores; });
        f.sim->server("DESTINO").journal().clear();
        const uint64_t antes = f.sim->server("DESTINO").delayedResponses();
        const double t = bench::seconds([&] { engine.Importar(); });
        esperas = f.sim->server("DESTINO").delayedResponses() - antes;
        enviadas = f.sim->server("DESTINO").journal().statements().size();
        sinDefinicion = int(engine.TablasSinDefinicion().size());
        return t;
    };
    {
        // Links the source to the target once, outside the figures.
        size_t n = 0;
        uint64_t r = 0;
        int e = 0, s = 0;
        importar(true, n, r, e, s);
    }
    for (int ms : {0, 10}) {
        f.sim->server("DESTINO").setLine(std::chrono::milliseconds(ms));
        size_t nAhora = 0, nCopia = 0;
        uint64_t rAhora = 0, rCopia = 0;
        int eAhora = 0, eCopia = 0, sAhora = 0, sCopia = 0;
        const double copia = importar(false, nCopia, rCopia, eCopia, sCopia);
        const double ahora = importar(true, nAhora, rAhora, eAhora, sAhora);
        const int tablas = kTablas + 1;
        std::printf("%2d ms a round trip, %d tables created%s\n", ms, tablas, eAhora + eCopia ? "  ERRORS IN THE RUN" : "");
        auto fila = [&](const char* nombre, double t, size_t enviadas, uint64_t esperas, int sin) {
            std::printf("  %-44s %7.2f s, %7.2f ms per table, %5.2f requests and %5.2f round trips per table, %d by structure copy\n",
                        nombre, t, t * 1000 / tablas, double(enviadas) / tablas, double(esperas) / tablas, sin);
        };
        fila("structure copy through the linked server:", copia, nCopia, rCopia, sCopia);
        fila("the source's definition:", ahora, nAhora, rAhora, sAhora);
        std::printf("  cost of the definition per created table: %+.2f ms\n", (ahora - copia) * 1000 / tablas);
    }
    return 0;
}
