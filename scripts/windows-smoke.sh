#!/usr/bin/env bash
# The Windows build's smoke test under wine, following the package's LEEME.txt
# from an empty wine prefix: the zip is unpacked into C:\SoporteTPV and every
# "C:\SoporteTPV> soporte-config.exe ..." step of the LEEME runs as written
# (USUARIO_SQL and the secrets it asks for come from tests/wine/sqlsim.json),
# all but installing Microsoft's driver: FreeTDS, through wine's ODBC and
# unixODBC, stands in under the names of Microsoft's drivers ("SQL Server",
# Native Client 11, ODBC Driver 17 and 18). sqlsim runs natively on the
# loopback. Then the check program, a Windows build linking the engine and
# platform layers, runs its checks (tests/wine/comprobacion.cpp), the first
# of them opening the central connection the LEEME's steps stored.
#
#   scripts/windows-smoke.sh BUILD_DIR WINEPREFIX     (run by scripts/windows.sh smoke)
#
# WINEPREFIX is emptied first.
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

[[ $WINEPREFIX == /*/* ]] || { say "not a prefix to empty: $WINEPREFIX" >&2; exit 1; }
say "creating an empty wine prefix in $WINEPREFIX"
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w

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
  (( $(wc -l <"$work/servers.txt") >= 3 )) && break
  kill -0 "$sqlsim_pid" 2>/dev/null || { cat "$work/sqlsim.log" >&2; exit 1; }
  sleep 0.1
done
central=$(awk '$1 == "CENTRAL" { print $2 }' "$work/servers.txt")
origen=$(awk '$1 == "TPV01" { print $2 }' "$work/servers.txt")
destino=$(awk '$1 == "TPV02" { print $2 }' "$work/servers.txt")
[[ -n $central && -n $origen && -n $destino ]] || { say "sqlsim did not start its servers" >&2; exit 1; }
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Drive U: holds the stand-in updater; Q: stays unmapped.
mkdir -p "$work/unidad/Vexa/VexaDBUPDATE"
cp "$build/actualizador_linea.exe" "$work/unidad/Vexa/VexaDBUPDATE/VexaDBUPDATE.exe"
ln -sfn "$work/unidad" "$WINEPREFIX/dosdevices/u:"
rm -f "$WINEPREFIX/dosdevices/q:"
export ACTUALIZADOR_SALIDA='U:\Vexa\actualizador.txt'

passed=0 failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }

# The package as a user gets it, unpacked where the LEEME puts it.
python3 -m zipfile -e "$root/dist/SoporteTPV-win64.zip" "$WINEPREFIX/drive_c"
carpeta=$WINEPREFIX/drive_c/SoporteTPV
leeme=$carpeta/LEEME.txt

login_password() {
  python3 -c 'import json, sys
c = json.load(open(sys.argv[1]))
print(next(l["password"] for s in c["servers"] if s["name"] == sys.argv[2] for l in s["logins"] if l["user"] == sys.argv[3]))' \
    tests/wine/sqlsim.json "$1" "$2"
}
cadena="Provider=sqloledb;Data Source=$central;Initial Catalog=VexaDis;User ID=sa;Password=$(login_password CENTRAL sa);"
clave=$(login_password TPV02 vexa)

# Each step of the LEEME, one command a line, its arguments apart by US (0x1F).
python3 - "$leeme" >"$work/pasos" <<'PY'
import re, shlex, sys
text = open(sys.argv[1], encoding="utf-8-sig").read().replace("\r\n", "\n")
for line in text.splitlines():
    m = re.match(r"\s*C:\\SoporteTPV> soporte-config\.exe (.*)$", line)
    if m:
        args = [a.replace("USUARIO_SQL", "vexa") for a in shlex.split(m.group(1))]
        sys.stdout.write("\x1f".join(args) + "\n")
PY
pasos=0
: >"$work/config.txt"
while IFS=$'\x1f' read -r -a args; do
  entrada=
  [[ " ${args[*]} " == *" --cadena-conexion-stdin "* ]] && entrada=$cadena
  [[ " ${args[*]} " == *" --clave-stdin "* ]] && entrada=$clave
  echo "> soporte-config.exe ${args[*]}" >>"$work/config.txt"
  if printf '%s\n' "$entrada" | wine 'C:\SoporteTPV\soporte-config.exe' "${args[@]}" >"$work/paso.txt" 2>&1; then
    pasos=$((pasos + 1))
  else
    fail "the LEEME's step soporte-config.exe ${args[*]}"; cat "$work/paso.txt"
  fi
  cat "$work/paso.txt" >>"$work/config.txt"
  case ${args[0]} in
    --version) cp "$work/paso.txt" "$work/version.txt" ;;
    mostrar) cp "$work/paso.txt" "$work/mostrar.txt" ;;
  esac
done <"$work/pasos"
if (( pasos >= 6 && pasos == $(wc -l <"$work/pasos") )) && grep -q 'EsVexaMODA = True' "$work/mostrar.txt" 2>/dev/null; then
  pass "the LEEME's $pasos soporte-config.exe steps write the settings"
else
  fail "the LEEME's soporte-config.exe steps write the settings ($pasos steps)"; cat "$work/config.txt"
fi
# Piped, its text is UTF-8 (a console gets UTF-16).
if grep -q "$(printf 'Configuraci\xc3\xb3n en')" "$work/mostrar.txt" 2>/dev/null; then
  pass "soporte-config.exe writes UTF-8 to a pipe"
else
  fail "soporte-config.exe writes UTF-8 to a pipe"; od -c "$work/mostrar.txt" | head -5
fi
version=$(sed -n 's/^project(SoporteTPV VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Both programs of the package carry it in their version resource.
for programa in soporte.exe soporte-config.exe soporte-cli.exe; do
  if python3 -c 'import re, sys
d = open(sys.argv[1], "rb").read().decode("utf-16-le", "replace")
sys.exit(0 if re.search("ProductVersion\0+" + re.escape(sys.argv[2]) + "\0", d) else 1)' "$carpeta/$programa" "$version"; then
    pass "$programa carries version $version in its version resource"
  else
    fail "$programa carries version $version in its version resource"
  fi
done
if [[ $(tr -d '\r' <"$work/version.txt" 2>/dev/null) == "soporte-config $version" ]]; then
  pass "soporte-config.exe --version prints $version"
else
  fail "soporte-config.exe --version prints $version"; cat "$work/version.txt" 2>/dev/null || true
fi

# The command line lists the central TPVS tills and whether each answers: two
# of sqlsim's, and one on a port where nothing listens.
cat >"$work/tpvs.sql" <<EOF
INSERT INTO VexaDis.dbo.TPVS (Codigo, Host, Almacen, Descripcion) VALUES (1, '$origen', 1, 'Tienda Centro')
INSERT INTO VexaDis.dbo.TPVS (Codigo, Host, Almacen, Descripcion) VALUES (2, '$destino', 1, 'Tienda Norte')
INSERT INTO VexaDis.dbo.TPVS (Codigo, Host, Almacen, Descripcion) VALUES (3, '127.0.0.1,$closed_port', 2, 'Tienda apagada')
GO
EOF
tsql -H 127.0.0.1 -p "${central#*,}" -U sa -P "$(login_password CENTRAL sa)" <"$work/tpvs.sql" >"$work/tpvs.log" 2>&1 || true
status_cli=0
wine 'C:\SoporteTPV\soporte-cli.exe' cajas >"$work/cajas.txt" 2>"$work/cajas.err" || status_cli=$?
if (( status_cli == 0 )) && tr -d '\r' <"$work/cajas.txt" | grep -qE '^1/1 +127\.0\.0\.1,[0-9]+ +Tienda Centro +Conectada$' &&
   tr -d '\r' <"$work/cajas.txt" | grep -qE '^2/3 +127\.0\.0\.1,[0-9]+ +Tienda apagada +No Conectada$'; then
  pass "soporte-cli.exe cajas lists the tills and whether each answers"
else
  fail "soporte-cli.exe cajas lists the tills and whether each answers (status $status_cli)"
  cat "$work/tpvs.log" "$work/cajas.txt" "$work/cajas.err"
fi

# A machine with no SQL Server driver at all.
mkdir -p "$work/sin-controladores" && : >"$work/sin-controladores/odbcinst.ini"
ODBCSYSINI=$work/sin-controladores wine "$build/soporte_wine_check.exe" --sin-controladores >"$work/sin.txt" 2>&1 || true
if tr -d '\r' <"$work/sin.txt" | grep -qx '1 passed, 0 failed'; then
  pass "without a SQL Server driver the failed start names the drivers it looks for"
else
  fail "without a SQL Server driver the failed start names the drivers it looks for"; cat "$work/sin.txt"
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
