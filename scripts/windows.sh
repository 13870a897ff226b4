#!/usr/bin/env bash
# Cross-builds soporte.exe, soporte-config.exe and soporte-cli.exe for 64-bit Windows on Debian
# and packs them into dist/SoporteTPV-win64.zip.
#
#   scripts/windows.sh             installs, builds the toolchain cache if missing, builds, packs
#   scripts/windows.sh toolchain   only installs and builds the cache (static Qt, libsodium, QtKeychain)
#   scripts/windows.sh smoke       as the default, then runs the Windows smoke test under wine
#   scripts/windows.sh syntax      only checks every product source with the MinGW compiler
#                                  (-fsyntax-only; the cached Qt headers, else the system's)
#
# The static Qt, libsodium and QtKeychain built for MinGW are kept in SOPORTE_WIN_CACHE
# (default ${XDG_CACHE_HOME:-$HOME/.cache}/soporte-win) and rebuilt only when
# missing. SOPORTE_WIN_JOBS sets the build's parallelism (default: all cores, at most 6);
# SOPORTE_WIN_BUILD the cross-build's folder (default build-win).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
# The cache lives under the home folder, which a bare environment may not name.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME

step=${1:-build}
cache=${SOPORTE_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/soporte-win}
jobs=${SOPORTE_WIN_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
qt_version=6.4.2
prefix=$cache/mingw64
build=${SOPORTE_WIN_BUILD:-$root/build-win}
mingw=x86_64-w64-mingw32

say() { echo "windows.sh: $*"; }

as_root=()
if (( EUID != 0 )); then
  command -v sudo >/dev/null 2>&1 || { say "run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi

install_packages() {
  local packages=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
                  wine wine64 dpkg-dev ninja-build cmake zip xvfb xdotool imagemagick autoconf automake libtool freetds-bin
                  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n tdsodbc unixodbc)
  local missing=() package status
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
  done
  (( ${#missing[@]} == 0 )) && return 0
  say "installing ${missing[*]}"
  local log
  log=$(mktemp)
  if ! { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  rm -f "$log"
}

# apt-get source needs the source lists; Debian's images ship binary ones only.
# The list added for it goes again once the sources are unpacked.
sources_list=/etc/apt/sources.list.d/soporte-deb-src.sources
enable_sources() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
    return 0
  fi
  local list=$sources_list
  say "enabling Debian's source packages in $list"
  "${as_root[@]}" tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# Unpacks a Debian source package into $cache/src and prints its folder.
source_package() {
  local name=$1 dir
  mkdir -p "$cache/src"
  dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2" | head -n1)
  if [[ -z $dir ]]; then
    enable_sources >&2
    if ! (cd "$cache/src" && apt-get source -qq "$name") >"$cache/src/$name.log" 2>&1; then
      cat "$cache/src/$name.log" >&2
      exit 1
    fi
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2" | head -n1)
  fi
  echo "$dir"
}

build_qt() {
  [[ -f $prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake ]] && return 0
  local src qtbuild=$cache/build/qtbase
  src=$(source_package qt6-base "qt6-base-$qt_version*")
  say "building static Qt $qt_version for MinGW (log: $cache/qt-build.log)"
  rm -rf "$qtbuild"
  if ! { SOPORTE_WIN_PREFIX=$prefix nice cmake -S "$src" -B "$qtbuild" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
      -DQT_BUILD_BENCHMARKS=OFF \
      -DFEATURE_gui=ON -DFEATURE_widgets=ON \
      -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
      -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
      -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_tabletevent=OFF \
      -DFEATURE_directwrite3=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
      -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
      && nice cmake --build "$qtbuild" -j"$jobs" \
      && cmake --install "$qtbuild"; } >"$cache/qt-build.log" 2>&1; then
    tail -n 40 "$cache/qt-build.log" >&2
    exit 1
  fi
  rm -rf "$qtbuild"
}

build_sodium() {
  [[ -f $prefix/lib/libsodium.a ]] && return 0
  local src sodiumbuild=$cache/build/libsodium
  src=$(source_package libsodium 'libsodium-1.*')
  say "building libsodium for MinGW (log: $cache/sodium-build.log)"
  rm -rf "$sodiumbuild" && mkdir -p "$cache/build" && cp -a "$src" "$sodiumbuild"
  if ! { cd "$sodiumbuild" && ./autogen.sh -s \
      && nice ./configure --host=$mingw --prefix="$prefix" --disable-shared --enable-static \
           CC=$mingw-gcc-posix CFLAGS=-O2 \
      && nice make -j"$jobs" && make install; } >"$cache/sodium-build.log" 2>&1; then
    tail -n 40 "$cache/sodium-build.log" >&2
    exit 1
  fi
  cd "$root"
  rm -rf "$sodiumbuild"
}

remove_sources() {
  [[ -f $sources_list ]] || return 0
  say "removing $sources_list"
  "${as_root[@]}" rm -f "$sources_list"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
}

# QtKeychain, static, over the Credential Manager (the secrets' store on Windows).
build_qtkeychain() {
  [[ -f $prefix/lib/cmake/Qt6Keychain/Qt6KeychainConfig.cmake ]] && return 0
  local src keychainbuild=$cache/build/qtkeychain
  src=$(source_package qtkeychain 'qtkeychain-0.*')
  say "building QtKeychain for MinGW (log: $cache/qtkeychain-build.log)"
  rm -rf "$keychainbuild"
  if ! { SOPORTE_WIN_PREFIX=$prefix nice cmake -S "$src" -B "$keychainbuild" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DBUILD_WITH_QT6=ON -DBUILD_SHARED_LIBS=OFF -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF \
      -DUSE_CREDENTIAL_STORE=ON \
      && nice cmake --build "$keychainbuild" -j"$jobs" \
      && cmake --install "$keychainbuild"; } >"$cache/qtkeychain-build.log" 2>&1; then
    tail -n 40 "$cache/qtkeychain-build.log" >&2
    exit 1
  fi
  rm -rf "$keychainbuild"
}

toolchain() {
  install_packages
  mkdir -p "$cache"
  trap remove_sources EXIT
  build_sodium
  build_qt
  build_qtkeychain
  remove_sources
  trap - EXIT
}

# Every source of the tool compiled for Windows as far as its syntax: the
# quick check that runs where the full build is not.
syntax_check() {
  command -v $mingw-g++-posix >/dev/null 2>&1 || install_packages
  local qt_include flags=() sources=() uic=/usr/lib/qt6/libexec/uic generated
  if [[ -f $prefix/include/QtCore/QtCore ]]; then
    qt_include=$prefix/include
    flags+=(-isystem "$prefix/include/QtCore/6.4.2")
  else
    qt_include=$(ls -d /usr/include/*-linux-gnu/qt6 | head -n1)
  fi
  generated=$(mktemp -d)
  local ui
  for ui in $(git ls-files '*.ui'); do
    "$uic" "$ui" -o "$generated/ui_$(basename "${ui%.ui}").h"
  done
  # The version header CMake writes from cmake/version.h.in.
  sed "s/@PROJECT_VERSION@/$(sed -n 's/^project(SoporteTPV VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)/" \
    cmake/version.h.in >"$generated/soporte_version.h"
  flags+=(-std=c++20 -fsyntax-only -Wall -Wextra -DUNICODE -D_UNICODE -DQT_NO_DEBUG
          -I"$root" -I"$generated" -isystem "$qt_include"
          -isystem "$qt_include/QtCore" -isystem "$qt_include/QtGui" -isystem "$qt_include/QtWidgets"
          -include cstdint)
  # libsodium's headers: the cached ones, else Debian's, alone (not all of /usr/include).
  if [[ -f $prefix/include/sodium.h ]]; then
    flags+=(-isystem "$prefix/include")
  elif [[ -f /usr/include/sodium.h ]]; then
    mkdir -p "$generated/sodium-include"
    ln -s /usr/include/sodium.h /usr/include/sodium "$generated/sodium-include/"
    flags+=(-isystem "$generated/sodium-include")
  fi
  mapfile -t sources < <(git ls-files 'apps/*.cpp' 'platform/*.cpp' 'startup/*.cpp' 'util/*.cpp' \
                           'engine/*.cpp' 'menu/*.cpp' 'windows/*.cpp' 'tests/wine/*.cpp')
  # Files not yet committed count too.
  mapfile -t -O "${#sources[@]}" sources < <(git ls-files --others --exclude-standard 'apps/*.cpp' 'platform/*.cpp' \
                           'startup/*.cpp' 'util/*.cpp' 'engine/*.cpp' 'menu/*.cpp' 'windows/*.cpp')
  say "syntax of ${#sources[@]} sources for Windows (Qt headers: $qt_include)"
  local status=0
  printf '%s\0' "${sources[@]}" |
    nice xargs -0 -n 4 -P "$jobs" $mingw-g++-posix "${flags[@]}" || status=$?
  rm -rf "$generated"
  return $status
}

if [[ $step == syntax ]]; then
  syntax_check
  exit
fi

toolchain
[[ $step == toolchain ]] && exit 0

build_programs() {
  say "cross-building (log: $build/build.log)"
  mkdir -p "$build"
  if ! { SOPORTE_WIN_PREFIX=$prefix PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig \
         cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
           -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_PREFIX_PATH="$prefix" \
           -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
         && nice cmake --build "$build" -j"$jobs"; } >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log" >&2
    exit 1
  fi
}

# What a clean Windows machine needs beside the ODBC driver it already has:
# both programs are static (Qt, libsodium, QtKeychain, the C++ runtime), so they are all.
make_zip() {
  local staging=$build/zip/SoporteTPV
  rm -rf "$build/zip" && mkdir -p "$staging"
  cmake --install "$build" --prefix "$staging" --strip >/dev/null
  mv "$staging"/bin/*.exe "$staging/" && rmdir "$staging/bin"
  # The LEEME for Windows: UTF-8 with its mark and CR LF, as Notepad reads it.
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/' docs/windows/LEEME.txt; } >"$staging/LEEME.txt"
  mkdir -p dist
  rm -f dist/SoporteTPV-win64.zip
  (cd "$build/zip" && zip -qr -9 "$root/dist/SoporteTPV-win64.zip" SoporteTPV)
  say "wrote dist/SoporteTPV-win64.zip ($(du -h dist/SoporteTPV-win64.zip | cut -f1))"
}

build_programs
make_zip
[[ $step == build ]] && exit 0

exec bash "$root/scripts/windows-smoke.sh" "$build" "$build/smoke-wine"
