#!/usr/bin/env bash
# Start-up benchmark: the bare Qt window, Ravenfold and Corvello, each until its main window is mapped.
# Usage: bench/startup/run.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
runs=${2:-15}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_startup bench_bare_window ravenfold corvello >/dev/null
export MAKERS_WEB_HOST=${MAKERS_WEB_HOST:-127.0.0.1:9}
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/startup/bench_startup" "$runs" \
  "Bare window" "$build/bin/bench_bare_window" \
  "Rvf 1.4+" "$build/bin/ravenfold" \
  "Corvello 3.2+" "$build/bin/corvello"
