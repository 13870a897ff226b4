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
# then a counter recovery and a ticket recovery (on till databases of 200 and 2,000 other
# tables) against the version before, requests and time a run at 0, 10 and 30 ms;
# then "Comprobar" on 200 tables at 0 and 10 ms (time, statements and round trips) and the verified
# import of the same tables, rows counted and with "Verificar datos" (about 30 s);
# then whole runs of the tool's procedures on 200 tables at 0, 10 and 30 ms (a direct
# update, the bridge's read and export passes, the repair), time and requests a run and
# a table (about three minutes);
# then sqlsim's own peak memory and time for a SELECT of a 1,000,000-row table and for
# its refresh through a linked server, against the sqlsim before it streamed results
# (built from that commit into a temporary directory, when the history has it; the
# build and these figures add about a minute);
# then 10,000 result lines appended to a window's result box against the same
# lines written by setting its whole text each time (about five minutes: 4 min 35 s
# on a 15-core machine shared with other builds).
#
# It first prints a short table for a support engineer (the tool's time per
# table and per run at each line speed, against the plain copy, then a whole
# update, bridge and repair of 200 tables), then the details. The offscreen platform's "does not support propagateSizeHints()"
# lines are kept out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sqlsim sqlsim_memoria_bench sqlsim_bench engine_bench refresco_bench latencia_bench creacion_bench contadores_bench comprobar_bench corridas_bench resultado_bench hilo_bench \
  -j"$(nproc)" >/dev/null
latencia=$(mktemp)
corridas=$(mktemp)
anterior=$(mktemp -d)
trap 'rm -rf "$latencia" "$corridas" "$anterior"' EXIT
# The sqlsim before it streamed large results, for the memory figures.
sqlsim_anterior=f08683a
if git cat-file -e "$sqlsim_anterior^{commit}" 2>/dev/null; then
  mkdir "$anterior/src"
  git archive "$sqlsim_anterior" | tar -x -C "$anterior/src"
  cmake -S "$anterior/src" -B "$anterior/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$anterior/build" --target sqlsim -j"$(nproc)" >/dev/null
  memoria_antes=(before "$anterior/build/tools/sqlsim/sqlsim")
else
  memoria_antes=()
fi
build/tests/latencia_bench >"$latencia"
build/tests/corridas_bench >"$corridas"
echo "The tool over the shops' lines: the import of small tables, half created by the copy, against the"
echo "plain copy (each table emptied, then filled straight from the source, which loses a table's rows"
echo "when its copy fails). A run of 300 tables is the time per table times 300."
sed -n '/^SUMMARY$/,$p' "$latencia" | tail -n +2
echo
echo "Whole runs of 200 small tables (half created by the copy): a direct update, the bridge (read into"
echo "the central server, then exported to the till) and the repair of a suspect database (copied out"
echo "and back)."
sed -n '/^SUMMARY$/,$p' "$corridas" | tail -n +2
echo
echo "Details:"
echo
sin_avisos_qt() { grep -vE 'does not support propagateSizeHints\(\)|XDG_RUNTIME_DIR not set' >&2 || true; }
build/tests/sqlsim_bench
build/tests/sqlsim_memoria_bench now build/tools/sqlsim/sqlsim "${memoria_antes[@]}"
build/tests/engine_bench
build/tests/refresco_bench
sed '/^SUMMARY$/,$d' "$latencia"
build/tests/creacion_bench
build/tests/contadores_bench
build/tests/comprobar_bench
sed '/^SUMMARY$/,$d' "$corridas"
QT_QPA_PLATFORM=offscreen build/tests/resultado_bench 2> >(sin_avisos_qt)
QT_QPA_PLATFORM=offscreen build/tests/hilo_bench 2> >(sin_avisos_qt)
