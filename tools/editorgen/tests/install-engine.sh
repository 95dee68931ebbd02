#!/bin/sh
# Installs the TextMate engine the grammar's tests run (vscode-textmate over
# vscode-oniguruma, the versions package-lock.json pins) from the npm registry into
# node_modules beside this script (ignored by git, left out of the Debian source), unless the
# pinned versions are there already. tools/scripts/install-deps.sh runs it; so does the
# tests' fixture, for a tree whose dependencies were installed before the engine was one.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# npm ls fails when a package is missing or of another version than package.json pins.
npm ls --prefix "$here" >/dev/null 2>&1 && exit 0
echo "installing: vscode-textmate and vscode-oniguruma (npm)"
npm ci --prefix "$here" --no-audit --no-fund --ignore-scripts --loglevel=error
