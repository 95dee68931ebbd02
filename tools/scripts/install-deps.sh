#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demonstration need, if missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libpng-dev
  clang libclang-rt-14-dev
  xvfb xauth libxtst-dev unifont e2fsprogs
  ibus ibus-hangul libibus-1.0-dev xdotool dbus openbox
  dpkg-dev
  debhelper lintian locales gettext bash-completion groff man-db
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin libfile-mimeinfo-perl
  vim libxml2-utils gir1.2-gtksource-4 gir1.2-gtksource-5 python3-gi nodejs
  emscripten chromium
  python3-pcbasic tmux
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs (which then conflict with Debian's npm package).
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The web page's browser tests drive Chromium with playwright-core, at the version
# tests/web/package-lock.json pins, into tests/web/node_modules.
web="$(cd "$(dirname "$0")/../.." && pwd)/tests/web"
want=$(sed -n 's/.*"playwright-core": "\(.*\)".*/\1/p' "$web/package.json")
have=$(sed -n 's/^  "version": "\(.*\)".*/\1/p' "$web/node_modules/playwright-core/package.json" 2>/dev/null || true)
if [ "$have" != "$want" ]; then
  echo "installing: playwright-core $want (npm)"
  npm ci --prefix "$web" --no-audit --no-fund --ignore-scripts --loglevel=error
fi
# The TextMate engine the editor tests run the VS Code grammar with (npm, pinned versions).
"$(dirname "$0")/../../tools/editorgen/tests/install-engine.sh"
