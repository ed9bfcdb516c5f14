#!/usr/bin/env bash
# Installs the Debian packages the client, its tools and its tests build against.
# Idempotent and non-interactive: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libluajit-5.1-dev lua-cjson-dev lua-lpeg-dev lua-socket-dev
  libprotobuf-dev protobuf-compiler
  nlohmann-json3-dev libpugixml-dev
  zlib1g-dev libzip-dev libdeflate-dev nettle-dev
  libcurl4-openssl-dev libssl-dev openssl
  libglm-dev libspdlog-dev libfmt-dev
  librecast-dev
  libopenal-dev libsndfile1-dev libasound2-dev
  libpng-dev libstb-dev libfreetype-dev fonts-dejavu-core libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  libcpp-httplib-dev
  sox

)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
