#!/usr/bin/env bash
# The demo: starts the simulated SQL Servers of tools/sqlsim/demo/demo.json,
# writes a freetds.conf that names them and the tool's settings for them, then
# runs the tool. Without a display it keeps the servers running until Ctrl-C.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

config=tools/sqlsim/demo/demo.json
demo_dir=build/demo
servers_file=$demo_dir/servers.txt
freetds_conf=$PWD/$demo_dir/freetds.conf
build_log=$demo_dir/build.log
settings_dir=$PWD/$demo_dir/settings

bash scripts/setup.sh
mkdir -p "$demo_dir"

echo "Building sqlsim and the tool (log: $build_log); the first time takes about a minute and a half on a fast machine ..."
# Each target as it is built, with the build's progress; the rest goes to the log.
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build_log" 2>&1 &&
       cmake --build build --target sqlsim soporte soporte-config soporte-cli actualizador_falso -j"$(nproc)" 2>&1 |
         tee -a "$build_log" | { grep --line-buffered -E '^\[ *[0-9]+%\] Built target ' || true; }; }; then
  tail -n 40 "$build_log" >&2
  echo "demo.sh: the build failed; the whole log is in $build_log" >&2
  exit 1
fi

# Server names and versions, in the order the config lists them. The config
# is ours and keeps every key and string on one line, so grep is enough.
declare -A version_of=()
expected=0
current=
while IFS= read -r pair; do
  key=${pair%%\"*}
  value=${pair#*\"}
  if [[ $key == name ]]; then
    current=$value
    version_of[$current]=
    expected=$((expected + 1))
  elif [[ $key == version && -n $current ]]; then
    version_of[$current]=$value
  fi
done < <(grep -oE '"(name|version)"[[:space:]]*:[[:space:]]*"[^"]*"' "$config" |
         sed -E 's/^"([a-z]+)"[[:space:]]*:[[:space:]]*"([^"]*)"$/\1"\2/')

# The password of a login on a server of the config (same one-line layout).
demo_password() {
  awk -v server="$1" -v user="$2" '
    /"name"[[:space:]]*:/ { inside = ($0 ~ "\"name\"[[:space:]]*:[[:space:]]*\"" server "\"") }
    inside && $0 ~ "\"user\"[[:space:]]*:[[:space:]]*\"" user "\"" {
      if (match($0, /"password"[[:space:]]*:[[:space:]]*"[^"]*"/)) {
        found = substr($0, RSTART, RLENGTH)
        sub(/^"password"[[:space:]]*:[[:space:]]*"/, "", found)
        sub(/"$/, "", found)
        print found
        exit
      }
    }' "$config"
}

tds_version_for() {
  # SQL Server 2000 speaks TDS 7.1 at most.
  if [[ $1 =~ SQL\ Server[[:space:]]+2000 ]]; then echo 7.1; else echo 7.4; fi
}

: >"$servers_file"
# sqlsim's stdout is a file here; stdbuf keeps C stdio from holding the lines.
stdbuf -oL build/tools/sqlsim/sqlsim "$config" >"$servers_file" &
sqlsim_pid=$!

# shellcheck disable=SC2317  # run from the EXIT trap
stop_sqlsim() {
  if kill -0 "$sqlsim_pid" 2>/dev/null; then
    kill -TERM "$sqlsim_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$sqlsim_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$sqlsim_pid" 2>/dev/null || true
  fi
  wait "$sqlsim_pid" 2>/dev/null || true
}
trap stop_sqlsim EXIT
trap 'echo; echo "Stopping the servers."; exit 0' INT TERM

server_line='^[^ ]+ 127\.0\.0\.1,[0-9]+$'
deadline=$((SECONDS + 60))
while (( $(grep -cE "$server_line" "$servers_file" || true) < expected )); do
  if ! kill -0 "$sqlsim_pid" 2>/dev/null; then
    status=0
    wait "$sqlsim_pid" || status=$?
    echo "demo.sh: sqlsim stopped (status $status) before all servers listened" >&2
    exit 1
  fi
  if (( SECONDS >= deadline )); then
    echo "demo.sh: sqlsim did not report its $expected servers within 60 s" >&2
    exit 1
  fi
  sleep 0.1
done

{
  echo "# Written by scripts/demo.sh for the servers it started; the ports change on every run."
  while read -r name address; do
    [[ "$name $address" =~ $server_line ]] || continue
    echo
    echo "[$name]"
    echo "	host = 127.0.0.1"
    echo "	port = ${address#*,}"
    echo "	tds version = $(tds_version_for "${version_of[$name]:-}")"
  done <"$servers_file"
  # TPV04, a till of TPVS that is switched off: nothing listens on its port.
  echo
  echo "[TPV04]"
  echo "	host = 127.0.0.1"
  echo "	port = $(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  echo "	tds version = 7.4"
} >"$freetds_conf"

# The tool's settings, in a folder of the demo's own: the central connection
# (through the CENTRAL section of freetds.conf), the engine's login and the
# company parameter. Secrets go in on stdin, never on a command line.
rm -rf "$settings_dir"
mkdir -p "$settings_dir"
# Drive D: of the demo holds a stand-in for the schema updater, which records
# how it was started (actualizador.txt beside it) and does nothing else.
drives_dir=$PWD/$demo_dir/unidades
updater_dir=$drives_dir/d/Vexa/VexaGest/Comun/VexaDBUPDATE/VexaDBUPDATE_2000
rm -rf "$drives_dir"
mkdir -p "$updater_dir"
cp build/tests/actualizador_falso "$updater_dir/VexaDBUPDATE.exe"
central_sa=$(demo_password CENTRAL sa)
vexa_password=$(demo_password CENTRAL vexa)
if [[ -z $central_sa || -z $vexa_password ]]; then
  echo "demo.sh: $config has no sa or vexa password for CENTRAL" >&2
  exit 1
fi
config_tool=build/soporte-config
if ! { printf '%s' "Provider=sqloledb;Data Source=CENTRAL;Initial Catalog=VexaDis;User ID=sa;Password=$central_sa;" |
         "$config_tool" --dir "$settings_dir" aplicacion VexaGEST --base-datos VexaDis \
           --cadena-conexion-stdin --timeout-conexion 15 --timeout-comando 30 &&
       printf '%s' "$vexa_password" |
         "$config_tool" --dir "$settings_dir" login VexaGest --usuario vexa --clave-stdin &&
       "$config_tool" --dir "$settings_dir" parametro 1 EsVexaMODA False &&
       "$config_tool" --dir "$settings_dir" unidades "$drives_dir"; } >>"$build_log" 2>&1; then
  tail -n 20 "$build_log" >&2
  echo "demo.sh: writing the settings failed; see $build_log" >&2
  exit 1
fi
unset central_sa vexa_password

export FREETDSCONF=$freetds_conf
export SOPORTE_SETTINGS_DIR=$settings_dir

echo
echo "Simulated SQL Servers (from $config):"
while read -r name address; do
  [[ "$name $address" =~ $server_line ]] || continue
  printf '  %-8s %-17s %s\n' "$name" "$address" "${version_of[$name]:-}"
done <"$servers_file"
echo
echo "FreeTDS configuration for them: $freetds_conf"
echo "The tool's settings: $settings_dir"
echo "To connect from another terminal:"
echo
echo "  export FREETDSCONF=$freetds_conf"
echo "  tsql -S CENTRAL -U sa"
echo
echo "tsql asks for the password. The demo logins (sa on each server, and vexa)"
echo "and their passwords are in $config."
echo
echo "The command line, with the same settings (see the README):"
echo
echo "  export FREETDSCONF=$freetds_conf SOPORTE_SETTINGS_DIR=$settings_dir"
echo "  build/soporte-cli cajas"
echo

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "demo: no display; the servers run, start build/soporte from a desktop session with" \
       "FREETDSCONF=$freetds_conf SOPORTE_SETTINGS_DIR=$settings_dir. Ctrl-C stops the servers."
  status=0
  wait "$sqlsim_pid" || status=$?
  echo "demo.sh: sqlsim stopped by itself (status $status)" >&2
  exit "$status"
fi

echo "Starting build/soporte; closing its last window stops the servers."
status=0
build/soporte || status=$?
echo "demo.sh: build/soporte ended (status $status); stopping the servers."
exit "$status"
