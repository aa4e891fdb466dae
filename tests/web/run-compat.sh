#!/bin/sh
# Builds a check of the browser toolchain's gap fillers (src/platform/web/
# compat) with em++ and runs it under node; exit 77 (skipped) without em++.
set -e
here=$(cd "$(dirname "$0")" && pwd)
command -v em++ >/dev/null 2>&1 || { echo "web compat: no em++; skipped"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1 em++ -std=c++20 -O1 -sSINGLE_FILE=1 \
  -isystem "$here/../../src/platform/web/compat" "$1" -o "$dir/check.js"
node "$dir/check.js"
