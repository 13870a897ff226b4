#!/usr/bin/env bash
# The suites again where a date, a zone or a locale could change what they
# see, and the window suites repeated, several at a time, so that a crash as a
# suite ends shows. Runs on the build of scripts/test.sh; exits non-zero at the
# first leg that fails. Prints how long each leg took.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh

trabajos=$(nproc)
tramo() {
  local nombre=$1 inicio=$SECONDS
  shift
  "$@"
  echo "variantes: $nombre: $((SECONDS - inicio)) s"
}

# The suites that read the tool's clock or the servers', under a clock that
# starts at the moment given and runs on.
con_reloj() {
  TZ=$1 FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$2" \
    ctest --test-dir build --output-on-failure -j"$trabajos" -L '^(engine_tests|update_tests|repair_tests)$'
}

# Each window suite run `vueltas` times over in `a_la_vez` processes at once.
repetir() {
  local vueltas=$1 a_la_vez=$2 suite fallos=0 i
  local registros
  registros=$(mktemp -d)
  for suite in update_tests repair_tests windows_tests startup_tests menu_tests platform_ui_tests; do
    for ((i = 1; i <= a_la_vez; i++)); do
      QT_QPA_PLATFORM=offscreen build/tests/$suite --gtest_repeat="$vueltas" --gtest_brief=1 \
        >"$registros/$suite.$i.log" 2>&1 &
    done
    for ((i = 1; i <= a_la_vez; i++)); do
      if ! wait -n; then fallos=$((fallos + 1)); fi
    done
  done
  if ((fallos > 0)); then
    grep -l -E 'FAILED|Segmentation|Aborted|double free|terminate' "$registros"/*.log | while read -r f; do
      echo "== $f"; tail -40 "$f"
    done
    rm -rf "$registros"
    echo "variantes: $fallos window suite processes failed" >&2
    return 1
  fi
  rm -rf "$registros"
}

tramo "relojes a las 00:30 del 1 de enero (Europe/Madrid)" con_reloj Europe/Madrid "2027-01-01 00:30:00"
tramo "relojes a las 12:00 del 15 de junio (America/Mexico_City)" con_reloj America/Mexico_City "2027-06-15 12:00:00"
tramo "todas las pruebas con LANG=C" env -u LANGUAGE LANG=C LC_ALL=C ctest --test-dir build --output-on-failure -j"$trabajos"
a_la_vez=$((trabajos < 2 ? 2 : trabajos > 4 ? 4 : trabajos))
tramo "ventanas repetidas" repetir "${SOPORTE_VUELTAS:-4}" "$a_la_vez"
