#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demonstration need, if missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libpng-dev
  clang libclang-rt-14-dev
  xvfb xauth libxtst-dev unifont
  dpkg-dev
  debhelper lintian locales gettext bash-completion groff man-db
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
