#!/usr/bin/env bash
# The Windows build's smoke test under wine: sqlsim runs natively on the
# loopback; soporte-config.exe writes the settings (in wine's registry); the
# check program, a Windows build linking the engine and platform layers,
# connects through wine's ODBC to unixODBC and the FreeTDS driver, registered
# under the names of Microsoft's drivers ("SQL Server", Native Client 11,
# ODBC Driver 17 and 18), and runs its checks (tests/wine/comprobacion.cpp).
#
#   scripts/windows-smoke.sh BUILD_DIR WINEPREFIX     (run by scripts/windows.sh smoke)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
build=$(cd "$1" && pwd)
export WINEPREFIX=$2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
say() { echo "windows-smoke: $*"; }

work=$build/smoke
rm -rf "$work" && mkdir -p "$work"

sqlsim=$root/build/tools/sqlsim/sqlsim
if [[ ! -x $sqlsim ]]; then
  say "building the native sqlsim"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/sqlsim-build.log" 2>&1
  cmake --build build --target sqlsim -j"$(nproc)" >>"$work/sqlsim-build.log" 2>&1
fi

# FreeTDS under each name a Windows machine may give SQL Server's driver.
tdsodbc=$(ls /usr/lib/*-linux-gnu/odbc/libtdsodbc.so | head -n1)
for name in "SQL Server" "ODBC Driver 18 for SQL Server" "ODBC Driver 17 for SQL Server" \
            "SQL Server Native Client 11.0"; do
  printf '[%s]\nDriver = %s\nUsageCount = 1\n\n' "$name" "$tdsodbc"
done >"$work/odbcinst.ini"
: >"$work/odbc.ini"
export ODBCSYSINI=$work ODBCINSTINI=odbcinst.ini ODBCINI=$work/odbc.ini
# The Windows connection string names no protocol version; FreeTDS's "auto" may wait forever.
export TDSVER=7.4

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  say "creating the wine prefix $WINEPREFIX"
  wineboot -i >"$work/wineboot.log" 2>&1
  wineserver -w
fi

stdbuf -oL "$sqlsim" tests/wine/sqlsim.json >"$work/servers.txt" 2>"$work/sqlsim.log" &
sqlsim_pid=$!
stop() {
  # No wine server outlives the test holding its output open.
  wineserver -k 2>/dev/null || true
  kill -TERM "$sqlsim_pid" 2>/dev/null || true
  wait "$sqlsim_pid" 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/u:"
}
trap stop EXIT
for _ in $(seq 100); do
  (( $(wc -l <"$work/servers.txt") >= 2 )) && break
  kill -0 "$sqlsim_pid" 2>/dev/null || { cat "$work/sqlsim.log" >&2; exit 1; }
  sleep 0.1
done
origen=$(awk '$1 == "TPV01" { print $2 }' "$work/servers.txt")
destino=$(awk '$1 == "TPV02" { print $2 }' "$work/servers.txt")
[[ -n $origen && -n $destino ]] || { say "sqlsim did not start its servers" >&2; exit 1; }
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Drive U: holds the stand-in updater; Q: stays unmapped.
mkdir -p "$work/unidad/Vexa/VexaDBUPDATE"
cp "$build/actualizador_linea.exe" "$work/unidad/Vexa/VexaDBUPDATE/VexaDBUPDATE.exe"
ln -sfn "$work/unidad" "$WINEPREFIX/dosdevices/u:"
rm -f "$WINEPREFIX/dosdevices/q:"
export ACTUALIZADOR_SALIDA='U:\Vexa\actualizador.txt'

wine reg delete 'HKCU\Software\SoporteTPV' /f >/dev/null 2>&1 || true
passed=0 failed=0
if wine "$build/soporte-config.exe" parametro 1 EsVexaMODA True >"$work/config.txt" 2>&1 &&
   wine "$build/soporte-config.exe" mostrar >>"$work/config.txt" 2>&1 &&
   grep -q 'EsVexaMODA = True' "$work/config.txt"; then
  echo "PASS soporte-config.exe writes the settings"; passed=$((passed + 1))
else
  echo "FAIL soporte-config.exe writes the settings"; cat "$work/config.txt"; failed=$((failed + 1))
fi

# A secret goes to the Credential Manager (wine keeps its credentials in its
# registry); the settings say only where it is.
if printf '%s' 'Llavero.Pw1' | wine "$build/soporte-config.exe" login Prueba --usuario prueba --clave-stdin \
     >"$work/llavero.txt" 2>&1 &&
   wine "$build/soporte-config.exe" mostrar >>"$work/llavero.txt" 2>&1 &&
   tr -d '\r' <"$work/llavero.txt" | grep -q 'prueba/Clave = (guardado en el llavero del sistema)' &&
   ! grep -q 'Llavero.Pw1' "$work/llavero.txt"; then
  echo "PASS soporte-config.exe keeps a secret in the Credential Manager"; passed=$((passed + 1))
else
  echo "FAIL soporte-config.exe keeps a secret in the Credential Manager"; cat "$work/llavero.txt"; failed=$((failed + 1))
fi

status=0
wine "$build/soporte_wine_check.exe" "$origen" "$destino" "$closed_port" \
  'U:\Vexa\VexaDBUPDATE\VexaDBUPDATE.exe' "$ACTUALIZADOR_SALIDA" >"$work/check.txt" 2>"$work/check.err" || status=$?
tr -d '\r' <"$work/check.txt" | grep -E '^(PASS|FAIL) ' || true
if summary=$(tr -d '\r' <"$work/check.txt" | grep -E '^[0-9]+ passed, [0-9]+ failed$'); then
  passed=$((passed + ${summary%% passed*}))
  rest=${summary#*, }
  failed=$((failed + ${rest%% failed*}))
else
  say "the check program ended without its summary (status $status)"; cat "$work/check.err" >&2
  failed=$((failed + 1))
fi
echo "windows: $passed passed, $failed failed"
(( failed == 0 && status == 0 ))
