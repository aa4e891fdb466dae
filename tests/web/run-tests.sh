#!/bin/sh
# Runs the browser tests when the web build and its test tools are there;
# exit 77 (skipped) when they are not, unless SHOOTER_REQUIRE_WEB=1 (CI,
# which has built them: a missing piece there is a failure, not a skip).
missing=77
[ "${SHOOTER_REQUIRE_WEB:-0}" = 1 ] && missing=1
here=$(cd "$(dirname "$0")" && pwd)
build=${SHOOTER_WEB_BUILD_DIR:-$here/../../build-web}
if [ ! -f "$build/site/shooter.wasm" ] || [ ! -d "$build/node/node_modules/puppeteer-core" ]; then
  echo "web tests: no web build in $build (scripts/web-build makes one); skipped"
  exit $missing
fi
if ! command -v chromium >/dev/null 2>&1 && [ -z "$CHROMIUM" ]; then
  echo "web tests: no chromium; skipped"
  exit $missing
fi
exec node --test --test-concurrency=1 "$@"
