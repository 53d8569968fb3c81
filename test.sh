#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/tools/scripts/deps.sh"
"$top/tools/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$top/build"
ctest --output-on-failure -j"$(nproc)" "$@"
# the parsers of outside input, fuzzed for a bounded time
"$top/tools/scripts/fuzz.sh"
