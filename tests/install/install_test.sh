#!/usr/bin/env bash
# Installs the built program the two ways an administrator would, without touching the system: `cmake
# --install` into a temporary DESTDIR, and the Debian package built by CPack, looked at with dpkg-deb.
# Checks the installed tree, the desktop entry, icon and MIME type, and that the installed program starts
# on the example report without refusing.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR SYSTEM_PREFIX
set -uo pipefail

build=$1
source=$2
system=${3%/}
prefix=/opt/varloxfer
# A strict umask, as on hardened systems: installed folders must still be open to operators.
umask 077
work=$(mktemp -d)
root=$work/root
trap 'kill "${xvfb_pid:-}" 2>/dev/null; rm -rf "$work"' EXIT

passed=0
failed=0
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
# check DESCRIPTION COMMAND...: passes when the command succeeds; its output is shown when it does not.
check() {
    local what=$1
    shift
    if "$@" >"$work/check.out" 2>&1; then
        pass "$what"
    else
        fail "$what"
        sed 's/^/     /' "$work/check.out"
    fi
}
# check_mode PATH MODE: the file exists with exactly these permissions.
check_mode() {
    local actual name=${1#"$root"}
    name=${name#"$work/"}
    actual=$(stat -c '%A' "$1" 2>/dev/null || echo missing)
    [ "$actual" = "$2" ] && pass "$name is $2" || fail "$name is $2 (found $actual)"
}

# --- cmake --install into a DESTDIR -------------------------------------------------------------------
check "cmake --install into a DESTDIR" env DESTDIR="$root" cmake --install "$build" --prefix "$prefix"

dir=$root$prefix
sys=$root$system
expected_files="$prefix/Fields.txt
$prefix/Fields2.txt
$prefix/VarloXfer
$prefix/VarloXfer.ini
$prefix/examples/Fields.txt
$prefix/examples/Fields2.txt
$prefix/examples/VarloXfer.ini
$prefix/examples/report-123456.txt
$system/bin/varloxfer
$system/share/applications/varloxfer.desktop
$system/share/icons/hicolor/scalable/apps/varloxfer.svg
$system/share/man/man1/varloxfer.1
$system/share/mime/packages/varloxfer.xml"
actual_files=$(cd "$root" && find . -type f -o -type l | sed 's/^\.//' | LC_ALL=C sort)
expected_sorted=$(echo "$expected_files" | LC_ALL=C sort)
check "installed tree holds exactly the expected files" diff <(echo "$expected_sorted") <(echo "$actual_files")

check_mode "$dir/VarloXfer" -rwxr-xr-x
made_folders=$(cd "$root" && find . -mindepth 1 -type d ! -perm 755 | sed 's/^\.//')
[ -z "$made_folders" ] && pass "every folder the install made is rwxr-xr-x" ||
    fail "every folder the install made is rwxr-xr-x; not: $made_folders"
check "the executable is an ELF program" bash -c "file -b '$dir/VarloXfer' | grep -q '^ELF .*executable'"
for f in VarloXfer.ini Fields.txt Fields2.txt report-123456.txt; do
    check_mode "$dir/examples/$f" -rw-r--r--
    check "examples/$f is the bundled example" cmp "$source/examples/$f" "$dir/examples/$f"
done
# The first install sets up the configuration and mapping files from the examples.
for f in VarloXfer.ini Fields.txt Fields2.txt; do
    check "$f set up from the example" cmp "$source/examples/$f" "$dir/$f"
done
check_mode "$dir/VarloXfer.ini" -rw-r-----
check_mode "$dir/Fields.txt" -rw-r--r--
for f in share/applications/varloxfer.desktop share/icons/hicolor/scalable/apps/varloxfer.svg \
    share/mime/packages/varloxfer.xml share/man/man1/varloxfer.1; do
    check_mode "$sys/$f" -rw-r--r--
done

link=$sys/bin/varloxfer
target=$(readlink "$link")
check "bin/varloxfer is a relative link ($target)" test -L "$link" -a "${target:0:1}" != /
check "bin/varloxfer resolves to the installed executable" \
    test "$(readlink -f "$link")" = "$(readlink -f "$dir/VarloXfer")"

# A second install never replaces the operator's files, and sets up one that has gone missing.
printf '[ftp]\r\nhost=operator.example\r\n' >"$dir/VarloXfer.ini"
printf 'BENZENE\tBZ\r\n' >"$dir/Fields.txt"
cp "$dir/VarloXfer.ini" "$work/ini.mine"
cp "$dir/Fields.txt" "$work/fields.mine"
rm "$dir/Fields2.txt"
chmod 2775 "$dir" # as an administrator sets it up for the operators' group
check "cmake --install again over the installed tree" \
    env DESTDIR="$root" cmake --install "$build" --prefix "$prefix"
check "an existing VarloXfer.ini is kept" cmp "$work/ini.mine" "$dir/VarloXfer.ini"
check "an existing Fields.txt is kept" cmp "$work/fields.mine" "$dir/Fields.txt"
check "a missing Fields2.txt is set up again" cmp "$source/examples/Fields2.txt" "$dir/Fields2.txt"
check_mode "$dir" drwxrwsr-x
check "the link is still right after the second install" \
    test "$(readlink -f "$link")" = "$(readlink -f "$dir/VarloXfer")"
cp "$source/examples/VarloXfer.ini" "$dir/VarloXfer.ini"
cp "$source/examples/Fields.txt" "$dir/Fields.txt"

# --- Desktop entry, icon and MIME type ---------------------------------------------------------------
desktop=$sys/share/applications/varloxfer.desktop
mime=$sys/share/mime/packages/varloxfer.xml
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "the desktop entry starts the command link" grep -qx 'Exec=varloxfer %f' "$desktop"
check "the desktop entry offers the program for reports and plain text" \
    grep -qx 'MimeType=text/x-varlo-report;text/plain;' "$desktop"
# Debian ships the freedesktop document type definition inside its own MIME package file.
sed -n '/<!DOCTYPE mime-info \[/,/^\]>/p' /usr/share/mime/packages/freedesktop.org.xml | sed '1d;$d' \
    >"$work/shared-mime-info.dtd"
check "the MIME file is valid against the shared-mime-info DTD" \
    xmllint --noout --dtdvalid "$work/shared-mime-info.dtd" "$mime"
check "the icon is well-formed SVG" xmllint --noout "$sys/share/icons/hicolor/scalable/apps/varloxfer.svg"

# What a file manager concludes: a MIME database and an application index built from the installed files.
share=$work/share
mkdir -p "$share/mime/packages" "$share/applications" "$work/files"
cp "$mime" "$share/mime/packages/"
cp "$desktop" "$share/applications/"
check "update-mime-database accepts the MIME file" update-mime-database "$share/mime"
check "update-desktop-database accepts the desktop entry" update-desktop-database "$share/applications"
report=$source/examples/report-123456.txt
cp "$report" "$work/files/report-123456"
tr 'A-Z' 'a-z' <"$report" >"$work/files/lower-case"
printf 'LIMSID=4711\r\nREPORTDATE,2026-12-01\r\n' >"$work/files/first-line"
printf 'Notes\nThe LIMSID, that is the sample number, goes first.\n' >"$work/files/mention"
printf 'LIMSIDS,1,2\n' >"$work/files/other-keyword"
cp "$report" "$work/files/report-123456.txt"
content_type() {
    XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
}
while read -r file expected; do
    actual=$(content_type "$work/files/$file")
    [ "$actual" = "$expected" ] && pass "$file is $expected" || fail "$file is $expected (found '$actual')"
done <<'CASES'
report-123456 text/x-varlo-report
lower-case text/x-varlo-report
first-line text/x-varlo-report
mention text/plain
other-keyword text/plain
report-123456.txt text/plain
CASES
# GIO lists an application only when its command is on the PATH.
for type in text/x-varlo-report text/plain; do
    offered=$(PATH=$sys/bin:$PATH XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share gio mime "$type" 2>&1)
    grep -q varloxfer.desktop <<<"$offered" && pass "Open with VarloXfer is offered for $type" ||
        fail "Open with VarloXfer is offered for $type: $offered"
done

# --- The installed program starts on the example report ---------------------------------------------
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Offscreen: still running after 3 s (the event loop) and nothing on stderr.
QT_QPA_PLATFORM=offscreen timeout 3 "$link" "$dir/examples/report-123456.txt" >"$work/offscreen.out" 2>&1
status=$?
[ "$status" = 124 ] && [ ! -s "$work/offscreen.out" ] &&
    pass "offscreen through the link: still running after 3 s, nothing printed" ||
    fail "offscreen through the link: exit code $status (124 = still running), output: $(cat "$work/offscreen.out")"

# A refusal is a message box that also waits, so only a real display tells them apart: under Xvfb the
# main window must come up and no "Varloxfer" box.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM
# look EXE REPORT: prints "main" when the main window came up, "refused" for a message box instead.
look() {
    "$1" "$2" >"$work/look.out" 2>&1 &
    local pid=$! seen=none
    for _ in $(seq 100); do
        if xdotool search --onlyvisible --name '^Varloxfer$' >/dev/null 2>&1; then
            seen=refused
            break
        fi
        if xdotool search --onlyvisible --name '^Varlo Data Transfer$' >/dev/null 2>&1; then
            seen=main
            break
        fi
        kill -0 "$pid" 2>/dev/null || { seen=exited; break; }
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$seen"
}
seen=$(look "$link" "$dir/examples/report-123456.txt")
[ "$seen" = main ] && pass "through the link under Xvfb: the main window, no refusal" ||
    fail "through the link under Xvfb: expected the main window, saw: $seen; output: $(cat "$work/look.out")"
mv "$dir/VarloXfer.ini" "$work/ini.saved"
seen=$(look "$link" "$dir/examples/report-123456.txt")
[ "$seen" = refused ] && pass "without VarloXfer.ini next to the real executable: refused" ||
    fail "without VarloXfer.ini next to the real executable: expected a refusal, saw: $seen"
mv "$work/ini.saved" "$dir/VarloXfer.ini"

# --- The Debian package ------------------------------------------------------------------------------
check "cpack -G DEB builds the package" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg"
deb=$(ls "$work"/pkg/varloxfer_*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
    fail "no varloxfer_*.deb"
else
    field() { dpkg-deb -f "$deb" "$1"; }
    version=$(sed -n '1s/^varloxfer (\([^)]*\)).*/\1/p' "$source/packaging/debian/changelog")
    check "Package: varloxfer" test "$(field Package)" = varloxfer
    check "Version: $version, as in the changelog" test "$(field Version)" = "$version"
    check "Architecture: $(dpkg --print-architecture)" test "$(field Architecture)" = "$(dpkg --print-architecture)"
    check "the file is named varloxfer_VERSION_ARCH.deb" \
        test "$(basename "$deb")" = "varloxfer_${version}_$(dpkg --print-architecture).deb"
    depends=$(field Depends)
    echo "     Depends: $depends"
    for package in 'libqt6widgets6' 'libqt6gui6' 'libqt6core6' 'libicu[0-9]+' 'libfontconfig1' 'libnettle[0-9]+' 'libstdc\+\+6' 'adduser'; do
        tr ',' '\n' <<<"$depends" | grep -Eq "^ *$package( |\$)" && pass "Depends names $package" ||
            fail "Depends names $package"
    done
    grep -q -- '-dev' <<<"$depends" && fail "Depends names a -dev package" || pass "Depends names no -dev package"

    # Every file and link with its permissions, owner and target.
    listing=$(dpkg-deb -c "$deb" | grep -v '^d' |
        awk '{ line = $1 " " $2 " " $6; for (i = 7; i <= NF; i++) line = line " " $i; print line }' | LC_ALL=C sort -k3)
    expected_listing=$(LC_ALL=C sort -k3 <<'LIST'
-rwxr-xr-x root/root ./opt/varloxfer/VarloXfer
-rw-r--r-- root/root ./opt/varloxfer/examples/Fields.txt
-rw-r--r-- root/root ./opt/varloxfer/examples/Fields2.txt
-rw-r--r-- root/root ./opt/varloxfer/examples/VarloXfer.ini
-rw-r--r-- root/root ./opt/varloxfer/examples/report-123456.txt
lrwxrwxrwx root/root ./usr/bin/varloxfer -> /opt/varloxfer/VarloXfer
-rw-r--r-- root/root ./usr/share/applications/varloxfer.desktop
-rw-r--r-- root/root ./usr/share/doc/varloxfer/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/varloxfer/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/varloxfer.svg
-rw-r--r-- root/root ./usr/share/lintian/overrides/varloxfer
-rw-r--r-- root/root ./usr/share/man/man1/varloxfer.1.gz
-rw-r--r-- root/root ./usr/share/mime/packages/varloxfer.xml
LIST
)
    # The configuration and mapping files are not the package's: an upgrade would replace them.
    check "package file list (modes, owners, link target)" diff <(echo "$expected_listing") <(echo "$listing")
    check "folders in the package are rwxr-xr-x root/root" \
        bash -c "! dpkg-deb -c '$deb' | grep '^d' | grep -v '^drwxr-xr-x root/root '"

    mkdir -p "$work/control" "$work/unpacked"
    dpkg-deb -e "$deb" "$work/control"
    dpkg-deb -x "$deb" "$work/unpacked"
    for script in postinst postrm; do
        check_mode "$work/control/$script" -rwxr-xr-x
        check "$script is valid sh" sh -n "$work/control/$script"
    done
    check "postinst creates the group and makes the folder group-writable" \
        bash -c "grep -q 'addgroup --system' '$work/control/postinst' &&
                 grep -q 'dpkg-statoverride --update --add root \"\$group\" 2775' '$work/control/postinst'"
    check "the packaged executable is stripped" \
        bash -c "file -b '$work/unpacked/opt/varloxfer/VarloXfer' | grep -q ', stripped'"
    check "the Debian changelog names the package's version" \
        bash -c "zcat '$work/unpacked/usr/share/doc/varloxfer/changelog.gz' | head -1 | grep -qF '($version)'"
    check "the packaged desktop entry and MIME file are the validated ones" bash -c \
        "cmp '$desktop' '$work/unpacked/usr/share/applications/varloxfer.desktop' &&
         cmp '$mime' '$work/unpacked/usr/share/mime/packages/varloxfer.xml'"

    # The packaged program starts once postinst's files are there.
    unpacked=$work/unpacked/opt/varloxfer
    for f in VarloXfer.ini Fields.txt Fields2.txt; do cp "$unpacked/examples/$f" "$unpacked/$f"; done
    seen=$(look "$unpacked/VarloXfer" "$unpacked/examples/report-123456.txt")
    [ "$seen" = main ] && pass "the packaged executable shows the main window on the example report" ||
        fail "the packaged executable: expected the main window, saw: $seen; output: $(cat "$work/look.out")"

    lintian --fail-on error "$deb" >"$work/lintian.out" 2>&1 &&
        ! grep -q '^E:' "$work/lintian.out" && pass "lintian reports no errors" ||
        { fail "lintian reports no errors"; sed 's/^/     /' "$work/lintian.out"; }
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
