#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage from a copy of the source tree, so that the
# tree itself stays clean, and leaves it as OUTDIR/qm_VERSION_ARCH.deb.
# Usage: packaging/build-deb.sh OUTDIR
# Environment: QM_MAINTAINER ("Name <address>") replaces the unset default in debian/control
# and debian/changelog; DEB_BUILD_OPTIONS as dpkg-buildpackage knows it (nocheck skips the
# tests, DEB_BUILD_PROFILES=nocheck their build dependencies too); JOBS (default: nproc);
# QM_DEB_SOURCE=1 builds the source package as well (left in OUTDIR/debian-build/).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$out/debian-build
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=qm_${version}_${arch}.deb

rm -rf "$work"
mkdir -p "$work/qm-$version"
# Everything but the build directories (and OUTDIR, wherever it lies in the tree), git and the
# test engines npm installs.
excludes=(--exclude=./.git --exclude='./build*' --exclude=./fuzz-corpus --exclude=node_modules)
case $out/ in "$src"/*) excludes+=(--exclude="./${out#"$src"/}") ;; esac
tar -C "$src" "${excludes[@]}" -cf - . | tar -C "$work/qm-$version" -xf -

if [ -n "${QM_MAINTAINER:-}" ]; then
  case $QM_MAINTAINER in *'<'*@*'>') ;; *)
    echo "build-deb: QM_MAINTAINER must read 'Name <address>': $QM_MAINTAINER" >&2
    exit 1 ;;
  esac
  tree=$work/qm-$version/debian
  name=$(printf '%s' "$QM_MAINTAINER" | sed 's/[&|\\]/\\&/g')
  sed -i "s|^Maintainer: .*|Maintainer: $name|" "$tree/control"
  sed -i "s|^ -- .*<[^>]*>  | -- $name  |" "$tree/changelog"
fi

log=$work/dpkg-buildpackage.log
build=-b
[ "${QM_DEB_SOURCE:-}" = 1 ] && build=--build=full
if ! (cd "$work/qm-$version" && dpkg-buildpackage "$build" -us -uc -J"${JOBS:-$(nproc)}") >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
mv "$work/$deb" "$out/$deb"
rm -rf "$work/qm-$version"
echo "$out/$deb"
