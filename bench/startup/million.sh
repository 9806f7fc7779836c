#!/bin/sh
# Start-up to the first drawing with a report of 1,000,000 components (39 MB) against GNU sort putting the same
# names in the same locale's order:
#   bench/startup/million.sh [-n PAIRS] path/to/VarloXfer
# Writes the report as ../shared/bench/startup-ratio.py generates its reports, times
#   LC_ALL=en_US.UTF-8 sort -t, -k1,1 -u FILE
# (median of 5 runs, output to /dev/null), then runs startup-ratio.sh --report FILE with LC_ALL=en_US.UTF-8, so
# that the program collates in the same locale, and prints the ratio of the program's median to sort's.
# The en_US.UTF-8 locale for sort is built into a temporary folder (localedef) when the system has none.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SHARED=${VARLO_SHARED_BENCH:-$HERE/../../../shared/bench}
PAIRS=10
if [ "${1:-}" = "-n" ]; then PAIRS=$2; shift 2; fi
EXE=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/million-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
python3 - "$WORK/report.txt" <<'PY'
import sys
lines = ["Varlo analysis report", "LIMSID,123456", "REPORTDATE,2024-03-05 10:00", "%OXYGEN,1.25", "COMPONENTS",
         "NAME,GROUP,WEIGHT,VOLUME"]
for i in range(1000000):
    lines.append("COMPONENT %05d,PAR.,%d.%04d,%d.%04d" % (i + 1, i % 40, (i * 37) % 10000, i % 30, (i * 91) % 10000))
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode("latin-1"))
PY
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf8'; then
    mkdir -p "$WORK/locales"
    localedef -i en_US -f UTF-8 "$WORK/locales/en_US.UTF-8"
    export LOCPATH="$WORK/locales"
fi
SORT_MS=$(python3 - "$WORK/report.txt" <<'PY'
import os, statistics, subprocess, sys, time
env = dict(os.environ, LC_ALL="en_US.UTF-8")
times = []
for _ in range(5):
    t0 = time.perf_counter()
    subprocess.run(["sort", "-t,", "-k1,1", "-u", sys.argv[1]], env=env, stdout=subprocess.DEVNULL, check=True)
    times.append((time.perf_counter() - t0) * 1e3)
print("%.1f" % statistics.median(times))
PY
)
echo "sort -t, -k1,1 -u (LC_ALL=en_US.UTF-8): median $SORT_MS ms"
OUT=$(LC_ALL=en_US.UTF-8 "$SHARED/startup-ratio.sh" -n "$PAIRS" --report "$WORK/report.txt" "$EXE")
echo "$OUT"
PROGRAM_MS=$(echo "$OUT" | sed -n 's/^program .*: median \([0-9.]*\) ms.*/\1/p')
python3 -c "print('million ratio %.2f (program %s ms, sort %s ms)' % ($PROGRAM_MS / $SORT_MS, '$PROGRAM_MS', '$SORT_MS'))"
