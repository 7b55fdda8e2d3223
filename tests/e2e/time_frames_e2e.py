#!/usr/bin/env python3
"""A stream of TIME: frames reaches a real qx that may not set the clock.

qx runs without the right to set the clock (setpriv takes CAP_SYS_TIME out of its bounding
set; the test stops before sending anything unless qx's capabilities show it gone), under
openbox on an X display of its own, its LAN on a loopback port. A sender in this script
announces itself as the time distributor (HELLO: with "MASTER") and sends 100 TIME: frames
with the current time, 100 a second: qx asks once whether to quit or to ignore the time,
one box however many frames came while it was up; after No it stays up, 100 more frames
ask nothing, and a QSO typed on the entry line is stored. Exit code 77 (skipped) without
Xvfb, xdotool, openbox or setpriv.
"""
import os
import socket
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

CAP_SYS_TIME = 25
BOX = "^Quoxtera$"


def seal(text):
    """A LAN frame: 7-bit bytes, a checksum byte with bit 7 set, a NUL."""
    body = bytearray()
    for b in text.encode("latin-1"):
        if b >= 0x7F:
            body += bytes([0x7F, b & 0x7F])
        else:
            body.append(b)
    return bytes(body) + bytes([(sum(body) & 0xFF) | 0x80, 0])


def capabilities(pid, field):
    for line in open("/proc/%d/status" % pid):
        if line.startswith(field + ":"):
            return int(line.split()[1], 16)
    e2e.fail("no %s in /proc/%d/status" % (field, pid))


def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "openbox", "setpriv")
    work = tempfile.mkdtemp(prefix="qx-e2e-time-")
    display = e2e.Display()
    program = manager = None
    try:
        port = e2e.free_udp_port()
        root = e2e.data_root(work, "[StationInfo]\nStationName=STN1\n[Interfaces]\nETHERNET=1 127.255.255.255 %d\n"
                             % port)
        env, x, manager = e2e.under_openbox(display, work)
        log_path = os.path.join(work, "stn1.qx4")
        program = subprocess.Popen(["setpriv", "--bounding-set", "-sys_time", "--inh-caps", "-sys_time", qx, "-a", root,
                                    "stn1"], cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True)
        # setpriv runs qx in its own process: its capabilities are qx's.
        e2e.wait_for(lambda: os.path.exists("/proc/%d/exe" % program.pid)
                     and os.path.basename(os.readlink("/proc/%d/exe" % program.pid)) == os.path.basename(qx),
                     "qx did not start under setpriv")
        for field in ("CapEff", "CapPrm", "CapAmb"):
            if capabilities(program.pid, field) & (1 << CAP_SYS_TIME):
                e2e.fail("qx may set the clock (%s): this test would not send it a time" % field)
        # A normal user may not drop from the bounding set (setpriv then leaves it as it is);
        # there it only matters for a program with file capabilities, which qx is not.
        if capabilities(program.pid, "CapBnd") & (1 << CAP_SYS_TIME):
            try:
                os.getxattr(qx, "security.capability")
                e2e.fail("qx carries file capabilities: this test would not send it a time")
            except OSError:
                pass
            if os.stat(qx).st_mode & stat.S_ISUID:
                e2e.fail("qx is set-user-id: this test would not send it a time")

        e2e.fill_cqww(x, x.wait_window("^Contest configuration"), "Return")
        x.wait_gone("^Contest configuration")
        main_window = x.wait_window("^QX - stn1.qx4")
        e2e.wait_for(lambda: os.path.exists(log_path), "the log file was not created")
        time.sleep(1)

        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        sender.bind(("127.0.0.1", 0))

        def send(text):
            sender.sendto(seal(text), ("127.255.255.255", port))

        def stream(count):
            for _ in range(count):
                send('TIME: "DIST" "" %d' % int(time.time()))
                time.sleep(0.01)

        send('HELLO: "DIST" "" 4321 131 "MASTER" 0 0 0')
        time.sleep(0.3)
        stream(100)
        box = x.wait_window(BOX, pid=program.pid)
        time.sleep(1)  # what the frames still queued would open
        boxes = x.run("search", "--onlyvisible", "--all", "--pid", str(program.pid), "--name", BOX).splitlines()
        if len(boxes) != 1:
            e2e.fail("%d boxes for a stream of TIME: frames" % len(boxes))
        x.focus(box)
        time.sleep(0.3)
        x.key("n")  # No: ignore the time from now on
        x.wait_gone(BOX, pid=program.pid)

        stream(100)
        time.sleep(1.5)
        if x.run("search", "--onlyvisible", "--all", "--pid", str(program.pid), "--name", BOX):
            e2e.fail("asked again after No")
        if program.poll() is not None:
            e2e.fail("qx ended (%d)" % program.returncode)

        x.focus(main_window)
        time.sleep(0.3)
        x.type("DL1ABC")
        x.key("space")
        x.type("14")
        x.key("Return")
        e2e.wait_for(lambda: [e2e.text_at(r, 32, 14) for r in e2e.records(log_path)] == ["DL1ABC"],
                     "the QSO typed after the question was not stored")
        print("PASS: one question for 200 TIME: frames; the entry line took a QSO after it")
    finally:
        e2e.tear_down(program, manager, display, work)


if __name__ == "__main__":
    main()
