// Prints what a table refresh costs against the refreshes it replaced, in one
// run on the same servers: the refresh that emptied the till's table and filled
// it straight from the linked source; the one that read the source into a
// temporary table first and emptied and filled the table in one transaction, a
// statement a round trip; and the engine's own, which sends that transaction's
// statements in three batches. Timed on 500 small tables (half created by the
// copy) and on one table of 1,048,576 rows; each figure is the median of three
// runs taken in turn.

#include "importacion_bench.h"

#include <cstdio>

namespace {

void comparar(const char* que, int tablas, int filas, bool mitadCreadas)
{
    bench::Importacion b(tablas, filas, mitadCreadas);
    int errores = 0;
    b.quitarCreadas();
    size_t ahora = b.motor(errores);  // also links the source to the target
    size_t directa = 0, temporal = 0;
    std::vector<double> tAhora, tDirecta, tTemporal;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        b.quitarCreadas();
        tDirecta.push_back(bench::seconds([&] { directa = b.anterior(bench::Anterior::Directa); }));
        b.quitarCreadas();
        tTemporal.push_back(bench::seconds([&] { temporal = b.anterior(bench::Anterior::Temporal); }));
        b.quitarCreadas();
        tAhora.push_back(bench::seconds([&] { ahora = b.motor(errores); }));
    }
    const double n = double(tablas) * filas;
    std::printf("%s (%d tables of %d rows)%s\n", que, tablas, filas, errores ? "  ERRORS IN THE RUN" : "");
    auto linea = [&](const char* nombre, const std::vector<double>& t, size_t enviadas, const char* unidad) {
        std::printf("  %-40s %8.3f s, %6.2f %s per table, %8.3f ms per table, %7.3f us per row\n", nombre, bench::median(t),
                    double(enviadas) / tablas, unidad, bench::median(t) * 1000 / tablas, bench::median(t) * 1e6 / n);
    };
    linea("emptied, then filled from the source:", tDirecta, directa, "statements");
    linea("read first, one transaction:", tTemporal, temporal, "statements");
    linea("the engine (read first, three batches):", tAhora, ahora, "requests  ");
    std::printf("  read first / filled from the source: %.2f; the engine / filled from the source: %.2f\n",
                bench::median(tTemporal) / bench::median(tDirecta), bench::median(tAhora) / bench::median(tDirecta));
}

} // namespace

int main()
{
    comparar("Small tables, half created by the copy", 500, 3, true);
    comparar("One large table", 1, 1 << 20, false);
    return 0;
}
