#!/usr/bin/env bash
# Installs what is missing, builds, puts the example configuration and mapping files next to the
# executable where none exist yet, starts a local FTP server for the example's Transmit, and runs the
# program on the bundled example report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
bash scripts/build.sh >/dev/null

exe_dir="$root/build/src"
# Never overwrite an operator's files: copy an example file only where none exists.
for f in VarloXfer.ini Fields.txt Fields2.txt; do
    if [ ! -e "$exe_dir/$f" ]; then
        cp "examples/$f" "$exe_dir/$f"
        echo "Set up $exe_dir/$f from examples/"
    fi
done
mkdir -p /tmp/varloxfer-archive

# The program always talks to port 21, so the example's server needs root and a free port 21.
ftp_root=/tmp/varloxfer-ftp
ftp_pid=""
stop_ftp() { [ -n "$ftp_pid" ] && kill "$ftp_pid" 2>/dev/null || true; }
trap stop_ftp EXIT
if [ "$(id -u)" -ne 0 ]; then
    echo "Not root: no local FTP server on port 21 is started; Transmit will report that it cannot connect."
elif (exec 3<>/dev/tcp/127.0.0.1/21) 2>/dev/null; then
    echo "Port 21 is already in use: no local FTP server is started; Transmit uses whatever listens there."
else
    mkdir -p "$ftp_root/files" /var/run/vsftpd/empty
    chmod 755 "$ftp_root/files"
    # Anonymous uploads may only replace a file the server's ftp user owns.
    touch "$ftp_root/files/VAA5559A.DAT"
    chown ftp "$ftp_root/files/VAA5559A.DAT" 2>/dev/null || chmod 666 "$ftp_root/files/VAA5559A.DAT"
    cat >"$ftp_root/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=21
background=NO
anonymous_enable=YES
no_anon_password=NO
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_root=$ftp_root/files
port_enable=YES
connect_from_port_20=NO
pasv_enable=NO
seccomp_sandbox=NO
secure_chroot_dir=/var/run/vsftpd/empty
log_ftp_protocol=YES
vsftpd_log_file=$ftp_root/vsftpd.log
CONF
    vsftpd "$ftp_root/vsftpd.conf" >/dev/null 2>&1 &
    ftp_pid=$!
    echo "Local FTP server (vsftpd) on 127.0.0.1:21; uploads land in $ftp_root/files/"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: run it under Xvfb, e.g. 'xvfb-run -a bash scripts/run-example.sh' (or set QT_QPA_PLATFORM=offscreen)."
    exit 1
fi

echo "Starting VarloXfer on examples/report-123456.txt (log in as operator/operator to transmit)."
status=0
"$exe_dir/VarloXfer" "$root/examples/report-123456.txt" || status=$?
if [ -n "$ftp_pid" ]; then
    echo "Uploaded transfer file: $ftp_root/files/VAA5559A.DAT; archive copies: /tmp/varloxfer-archive/"
fi
exit $status
