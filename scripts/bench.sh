#!/usr/bin/env bash
# Builds and runs the benchmarks: sqlsim's round trips per second and the time to
# fetch 100,000 rows of 5 columns through the FreeTDS ODBC driver; then an
# import of 500 small tables by the engine (statements and CPU time per table);
# then a table refresh against the refresh it replaced, on 500 small tables and
# on one table of 1,048,576 rows (time per table and per row, statements);
# then 10,000 result lines appended to a window's result box against the same
# lines written by setting its whole text each time (takes about four minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sqlsim_bench -j"$(nproc)" >/dev/null
build/tests/sqlsim_bench
cmake --build build --target engine_bench -j"$(nproc)" >/dev/null
build/tests/engine_bench
cmake --build build --target refresco_bench -j"$(nproc)" >/dev/null
build/tests/refresco_bench
cmake --build build --target resultado_bench -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen build/tests/resultado_bench
cmake --build build --target hilo_bench -j"$(nproc)" >/dev/null && QT_QPA_PLATFORM=offscreen build/tests/hilo_bench
