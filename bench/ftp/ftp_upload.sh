#!/bin/sh
# Uploads a 100 MB file with our FTP client and with curl in active mode to the same local vsftpd, in one run, and
# prints both median times and their ratio. Arguments: [rounds (5)] [megabytes (100)].
# Needs vsftpd and curl installed; builds a Release tree in $BUILD_DIR (default build-bench).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARLO_CORE_ONLY=ON >/dev/null
cmake --build "$build" --target ftp_upload_bench -- -j2 >/dev/null
exec "$build/bench/ftp/ftp_upload_bench" "$@"
