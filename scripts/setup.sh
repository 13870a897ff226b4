#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Installs only what is missing and prints nothing when all is there.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev qt6-translations-l10n
  fonts-dejavu-core
  unixodbc unixodbc-dev tdsodbc freetds-bin
  libsodium-dev libsqlite3-dev qtkeychain-qt6-dev libgnutls28-dev
  libgtest-dev nlohmann-json3-dev
  nodejs python3-tds
  default-jdk-headless libjtds-java golang-go golang-github-denisenkom-go-mssqldb-dev
  faketime tzdata
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done
# npm installs the tests' JavaScript client; a Node.js from elsewhere may bring its own.
command -v npm >/dev/null 2>&1 || missing+=(npm)
(( ${#missing[@]} == 0 )) && exit 0

if (( EUID == 0 )); then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup.sh: missing packages (${missing[*]}); run as root or install sudo" >&2
  exit 1
fi

echo "setup.sh: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
