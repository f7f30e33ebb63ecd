#!/usr/bin/env bash
# The Debian packages the project builds, tests and plays with. Sourced by scripts/test and
# scripts/play; installs only what is missing, so a machine that has them all is left alone.
ZELVORIA_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev libpng-dev libjpeg62-turbo-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev libhowardhinnant-date-dev libpqxx-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libfmt-dev
  default-jdk-headless
  fonts-ipafont-gothic fonts-dejavu-core libjpeg-turbo-progs
  python3 python3-cairo python3-gi python3-gi-cairo gir1.2-pango-1.0 gir1.2-freedesktop
  sox lame espeak-ng
  xvfb xauth xfonts-base x11-utils xdotool clang-format valgrind
  clang libclang-rt-dev
  postgresql chromium wrk nginx-light sqlite3
  emscripten node-acorn fonttools brotli
)

zelvoria_install_deps() {
  local missing=()
  local p
  for p in "${ZELVORIA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
