#!/bin/sh
# Installs the TextMate engine the grammar's test runs (vscode-textmate over
# vscode-oniguruma, the versions package-lock.json pins) from the npm registry into DIR,
# unless the pinned versions are there already.
#
#   install-engine.sh DIR
set -eu
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir"
if cmp -s "$here/package-lock.json" "$dir/package-lock.json" &&
  npm ls --prefix "$dir" >/dev/null 2>&1; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error
