#!/usr/bin/env python3
"""Peak memory of the program with its window shown, against the bare Qt window of the start-up ratio
(startup-anchor) quitting at its first paint; both as GNU time's %M (maximum resident set, KB), under one Xvfb.
Run it through peak-memory.sh, which picks a python3 with Xlib.

The program gets a generated report of N components (every third one mapped, as startup-ratio.py makes them)
in a temporary folder with its own VarloXfer.ini, HOME and XDG_CONFIG_HOME. It is measured from its start to its
exit: the window is closed (WM_DELETE_WINDOW) once it has been mapped and drawn into. The anchor runs as
"startup_anchor N --quit=paint". Runs alternate, program then anchor; the last line is the ratio of the medians:
    peak memory ratio 0.45 (program 58.2 MB, bare 129.6 MB, 5 runs each)
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import damage
from Xlib.protocol import event as xevent

PROGRAM_TITLE = "Varlo Data Transfer"


class Failure(Exception):
    pass


def report_text(components):
    lines = ["Varlo analysis report", "LIMSID,123456", "REPORTDATE,2024-03-05 10:00",
             "%OXYGEN,1.25", "COMPONENTS", "NAME,GROUP,WEIGHT,VOLUME"]
    for i in range(components):
        lines.append("COMPONENT %05d,PAR.,%d.%04d,%d.%04d" % (i + 1, i % 40, (i * 37) % 10000,
                                                               i % 30, (i * 91) % 10000))
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def fields_text(components):
    return "".join("COMPONENT %05d\tC%03d\r\n" % (i + 1, i % 1000)
                   for i in range(0, components, 3)).encode("latin-1")


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    num = b""
    end = time.time() + 15
    while not num.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], max(0.0, end - time.time()))
        ch = os.read(r, 16) if ready else b""
        if not ch:
            proc.kill()
            proc.wait()
            raise Failure("Xvfb did not start")
        num += ch
    os.close(r)
    return proc, ":" + num.decode().strip()


def peak_kb(path):
    with open(path) as f:
        lines = [line for line in f.read().split() if line.isdigit()]
    if not lines:
        raise Failure("no peak in %s" % path)
    return int(lines[-1])


class Watcher:
    def __init__(self, name):
        self.d = display.Display(name)
        self.d.damage_query_version()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.damage = self.root.damage_create(damage.DamageReportRawRectangles)
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.d.sync()

    def title(self, win):
        try:
            p = win.get_full_property(self.net_wm_name, self.utf8)
            return p.value.decode("utf-8", "replace") if p is not None else win.get_wm_name()
        except Exception:
            return None

    def run_until_drawn_then_close(self, cmd, env, cwd, limit):
        """Runs cmd, waits for the first drawing into its window titled PROGRAM_TITLE, closes it, waits."""
        self.d.sync()
        while self.d.pending_events():
            self.d.next_event()
        proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        win = None
        drawn = False
        end = time.time() + limit
        while not drawn:
            if time.time() > end:
                proc.kill()
                raise Failure("no window drawn within %.0f s" % limit)
            if proc.poll() is not None:
                raise Failure("the program exited with code %s before its window was drawn" % proc.returncode)
            if not self.d.pending_events():
                select.select([self.d], [], [], 0.05)
            while self.d.pending_events():
                ev = self.d.next_event()
                if ev.type == X.MapNotify and win is None and self.title(ev.window) == PROGRAM_TITLE:
                    win = ev.window
                elif win is not None and type(ev).__name__ == "DamageNotify":
                    drawn = True
                    break
        msg = xevent.ClientMessage(window=win, client_type=self.wm_protocols,
                                   data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(msg, event_mask=X.NoEventMask)
        self.d.flush()
        try:
            proc.wait(30)
        except subprocess.TimeoutExpired:
            proc.kill()
            raise Failure("the program did not exit after its window was closed")


def main():
    ap = argparse.ArgumentParser(description="peak memory: program with its window shown vs bare Qt window")
    ap.add_argument("exe")
    ap.add_argument("--anchor", required=True)
    ap.add_argument("--components", type=int, default=100000)
    ap.add_argument("-n", "--runs", type=int, default=5)
    ap.add_argument("--limit", type=float, default=120.0)
    ap.add_argument("-v", "--verbose", action="store_true")
    a = ap.parse_args()

    tmp = tempfile.mkdtemp(prefix="peak-memory-")
    xvfb = None
    try:
        app, work, home = (os.path.join(tmp, d) for d in ("app", "work", "home"))
        rundir = os.path.join(tmp, "xdg")
        for d in (app, work, home):
            os.makedirs(d)
        os.makedirs(rundir, mode=0o700)
        exe = os.path.join(app, os.path.basename(a.exe))
        shutil.copy2(a.exe, exe)
        with open(os.path.join(app, "VarloXfer.ini"), "wb") as f:
            f.write(b"[ftp]\r\nhost=127.0.0.1\r\nusername=varlo\r\npassword=xfer\r\n"
                    b"filename=VAA5559A.DAT\r\ncopyto=\r\n\r\n[users]\r\nadmin=adm1n\r\nop=pw\r\n")
        report = os.path.join(work, "report.txt")
        with open(report, "wb") as f:
            f.write(report_text(a.components))
        with open(os.path.join(app, "Fields.txt"), "wb") as f:
            f.write(fields_text(a.components))
        xvfb, name = start_xvfb()
        env = dict(os.environ, DISPLAY=name, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=rundir, QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS="disabled:",
                   LANG=os.environ.get("LANG", "C.UTF-8"))
        env.pop("WAYLAND_DISPLAY", None)
        watcher = Watcher(name)
        out = os.path.join(tmp, "time.txt")
        program, bare = [], []
        for i in range(a.runs):
            watcher.run_until_drawn_then_close(["/usr/bin/time", "-f", "%M", "-o", out, exe, report],
                                               env, work, a.limit)
            program.append(peak_kb(out))
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out, a.anchor, str(a.components), "--quit=paint"],
                           env=env, cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=True, timeout=a.limit)
            bare.append(peak_kb(out))
            if a.verbose:
                print("run %d: program %d KB, bare %d KB" % (i + 1, program[-1], bare[-1]))
        mp, mb = statistics.median(program), statistics.median(bare)
        print("program %s (%d components, window shown): median %.1f MB, min %.1f, max %.1f"
              % (os.path.basename(a.exe), a.components, mp / 1024, min(program) / 1024, max(program) / 1024))
        print("bare    startup_anchor (%d rows, --quit=paint): median %.1f MB, min %.1f, max %.1f"
              % (a.components, mb / 1024, min(bare) / 1024, max(bare) / 1024))
        print("peak memory ratio %.2f (program %.1f MB, bare %.1f MB, %d runs each)"
              % (mp / mb, mp / 1024, mb / 1024, a.runs))
        watcher.d.close()
        return 0
    except Failure as e:
        print("peak-memory: %s" % e, file=sys.stderr)
        return 1
    finally:
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(5)
            except subprocess.TimeoutExpired:
                xvfb.kill()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
