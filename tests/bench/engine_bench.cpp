// Prints what an import of 500 small tables costs: wall time, statements the
// target received per table, and the engine's own CPU time per table (the
// calling thread's, so the simulated servers' threads are not counted).

#include "engine/clsdbvexamoda.h"
#include "platform/empresa/settings.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"
#include "support/sim_fixture.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace testsupport;

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main()
{
    const int tables = 500;
    std::string source = "CREATE DATABASE Origen\nGO\nUSE Origen\n";
    std::string target = "CREATE DATABASE Destino\nGO\nUSE Destino\n";
    for (int i = 0; i < tables; ++i) {
        std::string t = "T" + std::to_string(i);
        std::string def = "CREATE TABLE " + t + " (Id int IDENTITY(1,1) PRIMARY KEY, Nombre varchar(20), Importe money)\n";
        source += def;
        for (const char* row : {"('a', 1)", "('b', 2)", "('c', 3)"})
            source += "INSERT INTO " + t + " (Nombre, Importe) VALUES " + row + "\n";
        if (i % 2 == 0) target += def;  // half exist with identity, half are created
    }
    SimFixture f;
    f.add(serverSetup("ORIGEN", kVersion2005, {source}));
    f.add(serverSetup("DESTINO", kVersion2008, {target}));

    QTemporaryDir settings, program;
    platform::empresa::settings::useFolder(settings.path());
    platform::sistema::setProgramFolder(program.path());
    platform::ui::ScriptedUserInterface ui;
    platform::ui::install(&ui);

    clsDBVexaMODA engine;
    engine.setSrvOrigen(QString::fromStdString(f.sim->dataSource("ORIGEN")));
    engine.setSrvDestino(QString::fromStdString(f.sim->dataSource("DESTINO")));
    engine.setDBOrigen(QStringLiteral("Origen"));
    engine.setDBDestino(QStringLiteral("Destino"));
    int copied = 0, errors = 0;
    QObject::connect(&engine, &clsDBVexaMODA::AfterImport, [&](const QString&, int32_t) { ++copied; });
    QObject::connect(&engine, &clsDBVexaMODA::Error, [&](const QString&, const QString&) { ++errors; });

    f.sim->server("DESTINO").journal().clear();
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = threadCpuSeconds();
    engine.Importar();
    double cpu = threadCpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    size_t statements = f.sim->server("DESTINO").journal().statements().size();

    std::printf("tables copied: %d, errors: %d\n", copied, errors);
    std::printf("wall time: %.2f s (%.2f ms per table)\n", wall, wall * 1000 / tables);
    std::printf("statements on the target: %zu (%.2f per table, linking included)\n", statements,
                double(statements) / tables);
    std::printf("engine CPU time: %.2f s (%.3f ms per table)\n", cpu, cpu * 1000 / tables);
    platform::ui::install(nullptr);
    return errors == 0 ? 0 : 1;
}
