#!/bin/sh
# Runs the browser tests when the web build and its test tools are there;
# exit 77 (skipped) when they are not.
here=$(cd "$(dirname "$0")" && pwd)
build=${SHOOTER_WEB_BUILD_DIR:-$here/../../build-web}
if [ ! -f "$build/site/shooter.wasm" ] || [ ! -d "$build/node/node_modules/puppeteer-core" ]; then
  echo "web tests: no web build in $build (scripts/web-build makes one); skipped"
  exit 77
fi
if ! command -v chromium >/dev/null 2>&1 && [ -z "$CHROMIUM" ]; then
  echo "web tests: no chromium; skipped"
  exit 77
fi
exec node --test --test-concurrency=1 "$@"
