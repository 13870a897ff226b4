// Prints what an import of 500 small tables costs: wall time, statements the
// target received per table, and the engine's own CPU time per table (the
// calling thread's, so the simulated servers' threads are not counted).

#include "importacion_bench.h"

#include <chrono>
#include <cstdio>
#include <ctime>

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
    // Half exist with identity, half are created.
    bench::Importacion b(tables, 3, true);
    int copied = 0, errors = 0;
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = threadCpuSeconds();
    const size_t statements = b.motor(errors, &copied);
    double cpu = threadCpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("tables copied: %d, errors: %d\n", copied, errors);
    std::printf("wall time: %.2f s (%.2f ms per table)\n", wall, wall * 1000 / tables);
    std::printf("statements on the target: %zu (%.2f per table, linking included)\n", statements,
                double(statements) / tables);
    std::printf("engine CPU time: %.2f s (%.3f ms per table)\n", cpu, cpu * 1000 / tables);
    return errors == 0 ? 0 : 1;
}
