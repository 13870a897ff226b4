// Prints what an import costs over a slow line: the target server answers
// each request after a given latency (2, 10 and 30 ms, the shops' lines, and
// 0 for loopback), and the import of small tables, half of them created by the
// copy, is timed as the engine runs it and as the earlier refreshes ran it, a
// statement a round trip. Only the line between the workstation and the
// target is slowed; the till's own reads from its source are not. The tables
// are fewer at the longer latencies, so that the benchmark stays within
// minutes; the figures are per table.

#include "importacion_bench.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string fijo(double v, int decimales)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.*f", decimales, v);
    return texto;
}

} // namespace

int main()
{
    struct Linea {
        int ms;
        int tablas;
    };
    struct Resumen {
        int ms;
        double motor, directa;  // ms per table
    };
    std::vector<Resumen> resumen;
    for (const Linea linea : {Linea{0, 500}, Linea{2, 500}, Linea{10, 200}, Linea{30, 100}}) {
        bench::Importacion b(linea.tablas, 3, true);
        int errores = 0;
        b.quitarCreadas();
        b.motor(errores);  // links the source to the target
        b.f.sim->server("DESTINO").setLine(std::chrono::milliseconds(linea.ms));
        auto medir = [&](const std::function<size_t()>& run, size_t& enviadas, uint64_t& esperas) {
            b.quitarCreadas();
            const uint64_t antes = b.f.sim->server("DESTINO").delayedResponses();
            const double t = bench::seconds([&] { enviadas = run(); });
            esperas = b.f.sim->server("DESTINO").delayedResponses() - antes;
            return t;
        };
        size_t nDirecta = 0, nTemporal = 0, nMotor = 0;
        uint64_t rDirecta = 0, rTemporal = 0, rMotor = 0;
        const double directa = medir([&] { return b.anterior(bench::Anterior::Directa); }, nDirecta, rDirecta);
        const double temporal = medir([&] { return b.anterior(bench::Anterior::Temporal); }, nTemporal, rTemporal);
        const double motor = medir([&] { return b.motor(errores); }, nMotor, rMotor);
        std::printf("%2d ms a round trip, %d tables (half created)%s\n", linea.ms, linea.tablas, errores ? "  ERRORS IN THE RUN" : "");
        auto fila = [&](const char* nombre, double t, size_t enviadas, uint64_t esperas) {
            std::printf("  %-40s %7.2f s, %7.2f ms per table, %5.2f requests and %5.2f round trips per table\n", nombre, t,
                        t * 1000 / linea.tablas, double(enviadas) / linea.tablas, double(esperas) / linea.tablas);
        };
        fila("emptied, then filled from the source:", directa, nDirecta, rDirecta);
        fila("read first, one transaction:", temporal, nTemporal, rTemporal);
        fila("the engine:", motor, nMotor, rMotor);
        std::printf("  faster than emptied-then-filled: %.2fx; than one statement a round trip in one transaction: %.2fx\n",
                    directa / motor, temporal / motor);
        resumen.push_back({linea.ms, motor * 1000 / linea.tablas, directa * 1000 / linea.tablas});
    }
    // For a support engineer (scripts/bench.sh prints it first): what a run
    // costs at each line speed, against the plain copy (each table emptied,
    // then filled straight from the source), which loses a table's rows when
    // its copy fails. A run of 300 tables is the per-table time above, times 300.
    std::printf("\nSUMMARY\n");
    std::printf("  %-11s %-22s %-22s %-24s\n", "round trip", "the tool, per table", "the tool, 300 tables", "plain copy, 300 tables");
    for (const Resumen& r : resumen)
        std::printf("  %-11s %-22s %-22s %-24s\n", (std::to_string(r.ms) + " ms").c_str(),
                    (fijo(r.motor, 1) + " ms").c_str(), (fijo(r.motor * 300 / 1000, 1) + " s").c_str(),
                    (fijo(r.directa * 300 / 1000, 1) + " s").c_str());
    return 0;
}
