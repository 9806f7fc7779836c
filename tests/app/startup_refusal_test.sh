#!/usr/bin/env bash
# Starts the real program under Xvfb the ways start-up must refuse, answers the message box with Enter,
# and checks exit code 1 with no main window shown; then the ways it must start, with the one argument
# taken as the report's name exactly as given. Usage: startup_refusal_test.sh path/to/VarloXfer
set -uo pipefail

exe=$1
work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null; rm -rf "$work"' EXIT

# The executable's folder is where it looks for VarloXfer.ini, so run a copy from the test's folder.
cp "$exe" "$work/VarloXfer"
mkdir -p "$work/run" "$work/config" "$work/cwd"
# A valid configuration in the working folder must not count.
printf '[ftp]\r\nhost=x\r\n' >"$work/cwd/VarloXfer.ini"

exec 3>"$work/display"
# -noreset: a server that resets when its last client leaves can refuse the next case's program meanwhile.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM

failures=0
run_case() { # name, config contents or "-" for none, arguments...
    local name=$1 config=$2
    shift 2
    rm -f "$work/VarloXfer.ini"
    [ "$config" != "-" ] && printf '%b' "$config" >"$work/VarloXfer.ini"
    # exec: the background job is the program itself, so $! is its process id for kill and wait.
    (cd "$work/cwd" && exec "$work/VarloXfer" "$@" >/dev/null 2>&1) &
    local pid=$! box=""
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --name '^Varloxfer$' 2>/dev/null | head -1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    local main
    main=$(xdotool search --name '^Varlo Data Transfer$' 2>/dev/null | head -1)
    if [ -n "$box" ]; then
        xdotool windowfocus --sync "$box" key Return 2>/dev/null
    fi
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
        echo "FAIL $name: still running"
        failures=$((failures + 1))
        return
    fi
    local rc
    wait "$pid"
    rc=$?
    if [ -z "$box" ] || [ -n "$main" ] || [ "$rc" != 1 ]; then
        echo "FAIL $name: message box=${box:-none} main window=${main:-none} exit code=$rc"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# Waits until the file is opened, watching it with inotify (through Python's ctypes, so nothing more is needed);
# exit code 0 when it was opened within the time. The name is taken as bytes, whatever the locale.
watch_open() { # file, seconds, ready-marker
    /usr/bin/python3 - "$@" <<'PYTHON'
import ctypes, os, select, sys
libc = ctypes.CDLL(None, use_errno=True)
IN_OPEN = 0x20
fd = libc.inotify_init1(0)
if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(sys.argv[1]), IN_OPEN) < 0:
    sys.exit(2)
open(sys.argv[3], "w").close()
ready, _, _ = select.select([fd], [], [], float(sys.argv[2]))
sys.exit(0 if ready and int.from_bytes(os.read(fd, 4096)[4:8], "little") & IN_OPEN else 1)
PYTHON
}

# The one argument names a report in the working folder; that very file, byte for byte, must be opened, and the
# main window must come up.
run_started() { # name, report name
    local name=$1 report=$2
    printf '[ftp]\r\nhost=127.0.0.1\r\n' >"$work/VarloXfer.ini"
    printf 'LIMSID,123456\r\n' >"$work/cwd/$report"
    rm -f "$work/ready"
    watch_open "$work/cwd/$report" 10 "$work/ready" &
    local watcher=$!
    for _ in $(seq 50); do [ -e "$work/ready" ] && break; sleep 0.1; done
    (cd "$work/cwd" && exec "$work/VarloXfer" "$report" >/dev/null 2>&1) &
    local pid=$! opened=no main=""
    if wait "$watcher"; then
        opened=yes
    fi
    for _ in $(seq 100); do
        main=$(xdotool search --onlyvisible --name '^Varlo Data Transfer$' 2>/dev/null | head -1)
        [ -n "$main" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -f "$work/cwd/$report"
    if [ "$opened" != yes ] || [ -z "$main" ]; then
        echo "FAIL $name: report opened=$opened main window=${main:-none}"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

config='[ftp]\r\nhost=127.0.0.1\r\n[users]\r\nadmin=admin\r\n'
run_case "no argument" "$config"
run_case "two arguments" "$config" a.txt b.txt
run_case "three arguments, two of them a Qt option that Qt must not take" "$config" report.txt -style fusion
run_case "no configuration file (one in the working folder does not count)" - report.txt
run_case "empty [ftp] section" '[ftp]\r\n[users]\r\nadmin=x\r\n' report.txt
run_started "one argument that Qt would take as its own option" -reverse
run_started "a report name with a byte that is no UTF-8 (Latin-1 e acute)" "$(printf 'rapport-\351.txt')"

echo "$((7 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
