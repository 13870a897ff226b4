#!/usr/bin/env bash
# Pictures of soporte.exe under wine and Xvfb, connected to the demo's
# servers (sqlsim, native, on the loopback) through wine's ODBC and FreeTDS:
# the menu, then the update window it opens, then a question of the repair
# window in Spanish, "Sí" and "No" (docs/capturas/menu_windows.png, actualizar_caja_windows.png,
# pregunta_windows.png). Needs scripts/windows.sh to have built
# build-win/ (SOPORTE_WIN_BUILD) and the native build's sqlsim.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# The cache lives under the home folder, which a bare environment may not name.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
build=$(cd "${SOPORTE_WIN_BUILD:-build-win}" && pwd)
export WINEPREFIX=${SOPORTE_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/soporte-win}/wine
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8 TDSVER=7.4
work=$build/captura
rm -rf "$work" && mkdir -p "$work"
tdsodbc=$(ls /usr/lib/*-linux-gnu/odbc/libtdsodbc.so | head -n1)
printf '[SQL Server]\nDriver = %s\n' "$tdsodbc" >"$work/odbcinst.ini"
: >"$work/odbc.ini"
export ODBCSYSINI=$work ODBCINSTINI=odbcinst.ini ODBCINI=$work/odbc.ini

stdbuf -oL build/tools/sqlsim/sqlsim tools/sqlsim/demo/demo.json >"$work/servers.txt" 2>"$work/sqlsim.log" &
sqlsim_pid=$!
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1024x640x24 >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=
stop() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  kill "$sqlsim_pid" "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop EXIT
# Every wine process of this session sees the display: the first one decides
# whether wine's windows have a driver at all.
wineserver -k 2>/dev/null || true
export DISPLAY=$display
for _ in $(seq 100); do grep -q '^CENTRAL ' "$work/servers.txt" && break; sleep 0.1; done
central=$(awk '$1 == "CENTRAL" { print $2 }' "$work/servers.txt")
# The tills by name, as the FreeTDS driver and the tool's reachability check look them up.
awk 'NF == 2 && $2 ~ /,/ { split($2, a, ","); printf "[%s]\n\thost = 127.0.0.1\n\tport = %s\n", $1, a[2] }' \
  "$work/servers.txt" >"$work/freetds.conf"
export FREETDSCONF=$work/freetds.conf

config() { wine "$build/soporte-config.exe" "$@" >>"$work/config.log" 2>&1; }
wine reg delete 'HKCU\Software\SoporteTPV' /f >/dev/null 2>&1 || true
# The demo's logins come from its config, as scripts/demo.sh reads them.
demo_password() {
  python3 -c 'import json, sys
c = json.load(open(sys.argv[1]))
print(next(l["password"] for s in c["servers"] if s["name"] == sys.argv[2] for l in s["logins"] if l["user"] == sys.argv[3]))' \
    tools/sqlsim/demo/demo.json "$1" "$2"
}
printf '%s' "Provider=sqloledb;Data Source=$central;Initial Catalog=VexaDis;User ID=sa;Password=$(demo_password CENTRAL sa);" |
  config aplicacion VexaGEST --base-datos VexaDis --cadena-conexion-stdin --timeout-conexion 15 --timeout-comando 30
demo_password CENTRAL vexa | tr -d '\n' | config login VexaGest --usuario vexa --clave-stdin
config parametro 1 EsVexaMODA False

# wine draws the frame and title bar in a desktop of its own (there is no window manager).
wine explorer /desktop=SoporteTPV,1024x640 "$build/soporte.exe" >"$work/soporte.log" 2>&1 &
program_pid=$!
sleep "${CAPTURA_ESPERA:-12}"
kill -0 "$program_pid" 2>/dev/null || { echo "windows-captura: soporte.exe ended early" >&2; cat "$work/soporte.log" >&2; exit 1; }
mkdir -p docs/capturas
import -window root docs/capturas/menu_windows.png
echo "windows-captura: wrote docs/capturas/menu_windows.png"
# The menu's first button has the focus: the space bar opens the update window.
xdotool key space
sleep "${CAPTURA_ESPERA_VENTANA:-10}"
import -window root docs/capturas/actualizar_caja_windows.png
echo "windows-captura: wrote docs/capturas/actualizar_caja_windows.png"
# A question in Spanish: the update window closes, the menu's second button
# opens the repair window, End picks the last till of its list, TPV04, which
# does not answer, and "Reparar" (two steps back from the list, without
# typing into the host's box) asks first.
xdotool key alt+F4
sleep 2
xdotool key Tab space
sleep "${CAPTURA_ESPERA_VENTANA:-10}"
xdotool key End
sleep "${CAPTURA_ESPERA_PING:-6}"
xdotool key shift+Tab shift+Tab space
sleep "${CAPTURA_ESPERA_PREGUNTA:-4}"
import -window root docs/capturas/pregunta_windows.png
echo "windows-captura: wrote docs/capturas/pregunta_windows.png"
