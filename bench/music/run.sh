#!/usr/bin/env bash
# Music benchmarks, with the idle Corvello program measured under an X server.
# Usage: bench/music/run.sh [build-dir] [benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
shift || true
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_music >/dev/null
export MAKERS_WEB_HOST=${MAKERS_WEB_HOST:-127.0.0.1:9}
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/music/bench_music" "$@"
