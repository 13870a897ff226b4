#!/usr/bin/env bash
# Builds and runs the benchmarks: sqlsim's round trips per second and the time to
# fetch 100,000 rows of 5 columns through the FreeTDS ODBC driver, single-row
# inserts into a 100,000-row keyed table, the tool's two catalog queries per
# table on a database of 100 tables against one of 2,000 (ODBC wall time, and
# the engine alone in-process), and round trips over a 2 ms and a 10 ms line; then an
# import of 500 small tables by the engine (statements and CPU time per table);
# then a table refresh against the refresh it replaced, on 500 small tables and
# on one table of 1,048,576 rows (time per table and per row, statements);
# then the import over lines of 0, 2, 10 and 30 ms a round trip;
# then a table created with the source's definition against the structure copy, at 0 and 10 ms;
# then 10,000 result lines appended to a window's result box against the same
# lines written by setting its whole text each time (takes about eight minutes).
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
cmake --build build --target latencia_bench -j"$(nproc)" >/dev/null
build/tests/latencia_bench
cmake --build build --target creacion_bench -j"$(nproc)" >/dev/null
build/tests/creacion_bench
cmake --build build --target resultado_bench -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen build/tests/resultado_bench
cmake --build build --target hilo_bench -j"$(nproc)" >/dev/null && QT_QPA_PLATFORM=offscreen build/tests/hilo_bench
