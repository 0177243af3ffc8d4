#!/bin/sh
# Builds the text-load benchmark (release) and prints its table, with FeatherPad opening the same
# file alongside. Arguments go to the benchmark, e.g. `run.sh --mb 50`.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_textload -j"$(nproc)" >/dev/null

if ! command -v featherpad >/dev/null 2>&1; then
    echo "installing FeatherPad to compare with..." >&2
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends featherpad >/dev/null
    else
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends featherpad >/dev/null
    fi
fi

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
bench="$build/bench/bench_textload"

# Both programs draw on the same virtual screen; without one, both fall back to offscreen.
if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" --featherpad "$@"
else
    QT_QPA_PLATFORM=offscreen "$bench" --featherpad "$@"
fi
