#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers into ./build-fuzz and runs each
# for a bounded time (VX_FUZZ_SECONDS, default 20) on its seed corpus, with a fixed seed
# (VX_FUZZ_SEED) so that a run repeats. A crash fails.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
secondi="${VX_FUZZ_SECONDS:-20}"
cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DVX_BUILD_FUZZ=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$top/build-fuzz" -j"$(nproc)" --target fuzz_all
lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for eseguibile in "$top"/build-fuzz/tests/fuzz/fuzz_*; do
  [ -f "$eseguibile" ] && [ -x "$eseguibile" ] || continue
  nome="${eseguibile##*/fuzz_}"
  semi="$top/tests/fuzz/corpus/$nome"
  mkdir -p "$lavoro/$nome"
  # new inputs go to the scratch folder; the kept corpus is only read
  "$eseguibile" -seed="${VX_FUZZ_SEED:-1}" -max_total_time="$secondi" -print_final_stats=1 -artifact_prefix="$lavoro/" \
      "$lavoro/$nome" "$semi" >"$lavoro/$nome.log" 2>&1 || { tail -50 "$lavoro/$nome.log"; exit 1; }
  echo "fuzz $nome: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$lavoro/$nome.log" | grep -o '[0-9]*$') runs in ${secondi} s"
done
