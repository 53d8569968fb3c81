#!/usr/bin/env bash
# Sets up and starts the program on the default installation.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/tools/scripts/deps.sh"
# only the program and the setup tool: the tests and benchmarks are test.sh's
"$top/tools/scripts/build.sh" --target vantix-imu2021 vx-setup
# Creates the default installation (settings file and folders) when there is none.
"$top/build/tools/vx-setup" --source "$top"
exec "$top/build/src/app/vantix-imu2021" "$@"
