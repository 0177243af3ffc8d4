#!/usr/bin/env bash
# Start-up benchmark: the bare Qt window, Ravenfold and Corvello, each until its main window is mapped.
# Usage: bench/startup/run.sh [build-dir] [runs]
#   SLOW_SERVER_DELAY=2 bench/startup/run.sh ...  points the makers' host at a server on 127.0.0.1
#   that answers every page request only after that many seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
runs=${2:-15}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_startup bench_bare_window ravenfold corvello >/dev/null
export MAKERS_WEB_HOST=${MAKERS_WEB_HOST:-127.0.0.1:9}

if [[ -n ${SLOW_SERVER_DELAY:-} ]]; then
  work=$(mktemp -d)
  # Stops by itself after ten minutes at the latest.
  python3 - "$SLOW_SERVER_DELAY" "$work" <<'EOF' &
import http.server, os, sys, threading, time
delay, work = float(sys.argv[1]), sys.argv[2]
class Slow(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(work + "/requests", "a") as log:
            log.write(self.path + "\n")
        time.sleep(delay)
        body = b"<p>slow page</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(self, *args):
        pass  # the benchmark kills each program long before its answer comes
server = Server(("127.0.0.1", 0), Slow)
with open(work + "/port.part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(work + "/port.part", work + "/port")
threading.Timer(600, server.shutdown).start()
server.serve_forever()
EOF
  server=$!
  trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [[ -f $work/port ]] && break; sleep 0.1; done
  export MAKERS_WEB_HOST=127.0.0.1:$(cat "$work/port")
  echo "makers' host: $MAKERS_WEB_HOST, answering after ${SLOW_SERVER_DELAY} s"
fi

# As on a desktop, with a session bus: without one, the first window's accessibility start-up
# tries to launch a bus of its own (a fork of the whole program) in every program measured.
session=()
command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
xvfb-run -a -s "-screen 0 1024x768x24" "${session[@]}" "$build/bench/startup/bench_startup" "$runs" \
  "Bare window" "$build/bin/bench_bare_window" \
  "Rvf 1.4+" "$build/bin/ravenfold" \
  "Corvello 3.2+" "$build/bin/corvello"

if [[ -n ${SLOW_SERVER_DELAY:-} ]]; then
  echo "page requests the server received: $(wc -l < "$work/requests" 2>/dev/null || echo 0)"
fi
