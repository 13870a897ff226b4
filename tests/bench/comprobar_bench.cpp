// Prints what "Comprobar" costs on a till database of 200 small tables, half
// of them missing on the target, over a loopback line and over a 10 ms line:
// its time and the round trips it waits for on the source and on the target.
// The check reads the source from the workstation, so both lines are slowed;
// its estimate of the run is then held against the run itself. Then the
// verified run: an import whose tables are counted (and, with "Verificar
// datos", summed) on both sides, its time and round trips.

#include "importacion_bench.h"

#include <cstdio>

int main()
{
    constexpr int kTablas = 200;
    for (const int ms : {0, 10}) {
        bench::Importacion b(kTablas, 3, true);
        b.quitarCreadas();
        for (const char* s : {"ORIGEN", "DESTINO"}) b.f.sim->server(s).setLine(std::chrono::milliseconds(ms));
        clsDBVexaMODA engine;
        engine.setSrvOrigen(b.ds("ORIGEN"));
        engine.setSrvDestino(b.ds("DESTINO"));
        engine.setDBOrigen(QStringLiteral("Origen"));
        engine.setDBDestino(QStringLiteral("Destino"));
        engine.Comprobar();  // the first connection's set-up is not the check's
        std::vector<double> tiempos;
        double estimacion = 0;
        uint64_t origen = 0, destino = 0;
        size_t pedidasOrigen = 0, pedidasDestino = 0;
        size_t tablas = 0, errores = 0;
        for (int vez = 0; vez < 3; ++vez) {
            const uint64_t o0 = b.f.sim->server("ORIGEN").delayedResponses(), d0 = b.f.sim->server("DESTINO").delayedResponses();
            for (const char* s : {"ORIGEN", "DESTINO"}) b.f.sim->server(s).journal().clear();
            comprobacion::Tramo t;
            tiempos.push_back(bench::seconds([&] { t = engine.Comprobar(); }));
            origen = b.f.sim->server("ORIGEN").delayedResponses() - o0;
            destino = b.f.sim->server("DESTINO").delayedResponses() - d0;
            pedidasOrigen = b.f.sim->server("ORIGEN").journal().statements().size();
            pedidasDestino = b.f.sim->server("DESTINO").journal().statements().size();
            tablas = size_t(t.tablas.size());
            estimacion = t.estimacionSegundos.value_or(0);
            errores = size_t(t.errores.size());
        }
        std::printf("Comprobar, %d tables (half missing on the target), %2d ms a round trip%s\n", kTablas, ms,
                    errores || tablas != size_t(kTablas) ? "  ERRORS IN THE CHECK" : "");
        std::printf("  %7.3f s (median of 3), %6.2f ms per table; statements: %zu to the source, %zu to the target;"
                    " round trips waited for (logins included): %llu and %llu\n",
                    bench::median(tiempos), bench::median(tiempos) * 1000 / kTablas, pedidasOrigen, pedidasDestino,
                    (unsigned long long)origen, (unsigned long long)destino);
        // The estimate against the run itself, whose reads from the source go between the servers.
        b.f.sim->server("ORIGEN").setLine(std::chrono::milliseconds(0));
        int fallos = 0;
        const double corrida = bench::seconds([&] { b.motor(fallos); });
        std::printf("  the run's estimate: %.2f s; the run took %.2f s%s\n", estimacion, corrida, fallos ? " (with errors)" : "");
    }

    // The verified run: each copied table counted in its copy's last batch on
    // the target, and on the source in a batch for many tables after the loop;
    // with "Verificar datos" both sides also sum the copied columns.
    for (const int ms : {0, 10}) {
        bench::Importacion b(kTablas, 3, true);
        b.quitarCreadas();
        int errores = 0;
        b.motor(errores);  // links the source to the target
        for (const char* s : {"ORIGEN", "DESTINO"}) b.f.sim->server(s).setLine(std::chrono::milliseconds(ms));
        std::printf("The verified run, %d tables (half created), %2d ms a round trip%s\n", kTablas, ms, errores ? "  ERRORS" : "");
        double sinSuma = 0;
        for (const bool suma : {false, true}) {
            std::vector<double> tiempos;
            uint64_t destino = 0, origen = 0;
            int verificadas = 0, iguales = 0;
            size_t pedidas = 0;
            // Once over the slow line, where a run takes seconds.
            for (int vez = 0; vez < (ms ? 1 : 3); ++vez) {
                b.quitarCreadas();
                clsDBVexaMODA engine;
                engine.setSrvOrigen(b.ds("ORIGEN"));
                engine.setSrvDestino(b.ds("DESTINO"));
                engine.setDBOrigen(QStringLiteral("Origen"));
                engine.setDBDestino(QStringLiteral("Destino"));
                engine.setVerificarDatos(suma);
                const uint64_t o0 = b.f.sim->server("ORIGEN").delayedResponses(), d0 = b.f.sim->server("DESTINO").delayedResponses();
                b.f.sim->server("DESTINO").journal().clear();
                tiempos.push_back(bench::seconds([&] { engine.Importar(); }));
                pedidas = b.f.sim->server("DESTINO").journal().statements().size();
                origen = b.f.sim->server("ORIGEN").delayedResponses() - o0;
                destino = b.f.sim->server("DESTINO").delayedResponses() - d0;
                verificadas = int(engine.UltimaVerificacion().tablas.size());
                iguales = engine.UltimaVerificacion().iguales();
            }
            const double t = bench::median(tiempos);  // of 3 at 0 ms
            std::printf("  %-28s %7.3f s, %6.2f ms per table; %.2f requests and %.2f round trips per table to the target, %llu"
                        " round trips to the source; verified %d, the same %d\n",
                        suma ? "with Verificar datos:" : "rows counted:", t, t * 1000 / kTablas, double(pedidas) / kTablas,
                        double(destino) / kTablas, (unsigned long long)origen, verificadas, iguales);
            if (suma) std::printf("  Verificar datos adds %.3f ms per table\n", (t - sinSuma) * 1000 / kTablas);
            sinSuma = t;
        }
    }
    return 0;
}
