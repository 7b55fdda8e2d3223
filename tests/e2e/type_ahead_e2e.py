#!/usr/bin/env python3
"""Keys typed ahead of a busy qx keep the Shift they were typed with.

qx runs under openbox on an X display of its own, its LAN on a loopback port. The operator
logs a QSO; a far station's QSO arrives over the LAN behind it. qx is then held still (a
stop signal: a program busy for a moment) while the operator presses Up and then holds
Shift for the capitals that follow, as a fast typist does; once qx runs again it takes the
Up from its queue while Shift is down on the keyboard. Up must still be a plain Up: the
letters go onto the far station's QSO, the row above the entry line, not onto the
operator's own QSO (Shift+Up, "in my log"). A real Shift+Up then goes onto the own QSO. Last,
WIPELOGNOW's Enter typed ahead of Shift keeps the dated copy of the log that only Shift+Enter
leaves out. Exit code 77 (skipped) without Xvfb, xdotool or openbox.
"""
import glob
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402
from time_frames_e2e import seal  # noqa: E402


def far_qso(call, when):
    """A QSO of station FAR (log id 5, number 1) on 20 m CW at the UTC time given."""
    return ('ADDQSO: "FAR" "" "FAR" %d 140250 0 5 0 0 0 1 1 "%s" "599" "59933" "" "" "" 0 "" "" "OP1" 5'
            % (when, call))


def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "openbox")
    work = tempfile.mkdtemp(prefix="qx-e2e-ahead-")
    display = e2e.Display()
    program = manager = None
    try:
        port = e2e.free_udp_port()
        root = e2e.data_root(work, "[Options]\nSynLogsDisabled=0\n[StationInfo]\nStationName=STN1\n"
                             "[Interfaces]\nETHERNET=1 127.255.255.255 %d\n" % port)
        env, x, manager = e2e.under_openbox(display, work)
        log_path = os.path.join(work, "stn1.qx4")
        program = subprocess.Popen([qx, "-a", root, "stn1"], cwd=work, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        e2e.WATCHED.append(program)
        e2e.fill_cqww(x, x.wait_window("^Contest configuration"), "Return")
        x.wait_gone("^Contest configuration")
        main_window = x.wait_window("^QX - stn1.qx4")
        e2e.wait_for(lambda: os.path.exists(log_path), "the log file was not created")

        def rows():
            return [(e2e.text_at(r, 96, 11), e2e.text_at(r, 32, 14)) for r in e2e.records(log_path)]

        x.focus(main_window)
        x.key(*"dl1aaa", "space", "1", "4", "Return")
        e2e.wait_for(lambda: rows() == [("STN1", "DL1AAA")], lambda: "the own QSO was not stored: %r" % rows())
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            sender.bind(("127.0.0.1", 0))
            sender.sendto(seal(far_qso("EA8XX", int(time.time()))), ("127.255.255.255", port))
        e2e.wait_for(lambda: rows() == [("STN1", "DL1AAA"), ("FAR", "EA8XX")],
                     lambda: "the far station's QSO did not come in behind the own one: %r" % rows())

        def typed_ahead(keys_before_shift):
            """The keys reach qx's queue while it is held still; then Shift goes down."""
            program.send_signal(signal.SIGSTOP)
            try:
                x.key(*keys_before_shift)
                x.run("keydown", "Shift_L")
            finally:
                program.send_signal(signal.SIGCONT)

        def row_with(letters):
            return [row for row in rows() if letters in row[1]]

        # Up typed ahead, then X Y Z typed with Shift held: onto the far QSO above the entry.
        x.focus(main_window)
        typed_ahead(["Up"])
        x.key("x", "y", "z")
        x.run("keyup", "Shift_L")
        x.key("Return")
        e2e.wait_for(lambda: row_with("XYZ"), lambda: "the letters typed after Up were not stored: %r" % rows())
        if row_with("XYZ")[0][0] != "FAR":
            e2e.fail("Up taken ahead of a held Shift went to %r, not to the row above the entry line (%r)"
                     % (row_with("XYZ"), rows()))

        # Shift+Up itself goes to the operator's own QSO, past the far one.
        x.key("ctrl+End")
        x.run("keydown", "Shift_L")
        x.key("Up", "q", "r", "s")
        x.run("keyup", "Shift_L")
        x.key("Return")
        e2e.wait_for(lambda: row_with("QRS"), lambda: "the letters typed after Shift+Up were not stored: %r" % rows())
        if row_with("QRS")[0][0] != "STN1":
            e2e.fail("Shift+Up went to %r, not to the own QSO (%r)" % (row_with("QRS"), rows()))

        # WIPELOGNOW's Enter typed ahead of Shift: the log is emptied after a dated copy.
        x.key("ctrl+End")
        x.key(*"wipelognow")
        before = set(glob.glob(os.path.join(work, "*.qx4")))
        typed_ahead(["Return"])
        x.run("keyup", "Shift_L")
        e2e.wait_for(lambda: not rows(), lambda: "WIPELOGNOW did not empty the log: %r" % rows())
        copies = set(glob.glob(os.path.join(work, "*.qx4"))) - before
        if len(copies) != 1:
            e2e.fail("WIPELOGNOW's Enter typed ahead of Shift left %d dated copies: %r" % (len(copies), copies))
        kept = [(e2e.text_at(r, 96, 11), e2e.text_at(r, 32, 14)) for r in e2e.records(copies.pop())]
        if len(kept) != 2:
            e2e.fail("the dated copy holds %r, not the two QSOs" % kept)
        if program.poll() is not None:
            e2e.fail("qx ended (%d)" % program.returncode)
        print("PASS: Up and Enter typed ahead of Shift kept their own Shift; Shift+Up went to the own QSO")
    finally:
        e2e.tear_down(program, manager, display, work)


if __name__ == "__main__":
    main()
