#!/bin/sh
# Peak memory of the program with its window shown against the bare Qt window of the start-up ratio:
#   bench/startup/peak-memory.sh [--components N] [-n RUNS] [-v] path/to/VarloXfer
# (default 100,000 components, 5 runs each). The anchor is the one ../shared/bench/startup-ratio.sh builds
# (${TMPDIR:-/tmp}/startup-anchor-build/startup_anchor); it is built here the same way when it is missing.
# Needs Xvfb, GNU time (/usr/bin/time) and a python3 with Xlib (python3-xlib).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
SHARED=${VARLO_SHARED_BENCH:-$HERE/../../../shared/bench}
ANCHOR_BUILD=${TMPDIR:-/tmp}/startup-anchor-build
ANCHOR=$ANCHOR_BUILD/startup_anchor
if [ ! -x "$ANCHOR" ]; then
    cmake -S "$SHARED/startup-anchor" -B "$ANCHOR_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        cmake --build "$ANCHOR_BUILD" >/dev/null ||
        { echo "could not build the anchor from $SHARED/startup-anchor" >&2; exit 2; }
fi
[ -x /usr/bin/time ] || { echo "need GNU time (apt-get install time)" >&2; exit 2; }
PY=${PYTHON:-}
if [ -z "$PY" ]; then
    OLDIFS=$IFS; IFS=:
    for dir in $PATH; do
        c="$dir/python3"
        if [ -x "$c" ] && "$c" -c 'import Xlib.ext.damage' 2>/dev/null; then PY=$c; break; fi
    done
    IFS=$OLDIFS
fi
[ -n "$PY" ] || { echo "need a python3 with Xlib (apt-get install python3-xlib)" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "need Xvfb (apt-get install xvfb)" >&2; exit 2; }
exec "$PY" "$HERE/peak_memory.py" --anchor "$ANCHOR" "$@"
