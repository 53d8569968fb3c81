#!/usr/bin/env bash
# Configures and builds into ./build: everything, or the targets given
# (build.sh --target vantix-imu2021 vx-setup).
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" "$@"
