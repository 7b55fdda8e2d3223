#!/usr/bin/env python3
"""A new user's first minutes under a window manager (openbox on Xvfb): File > New on a
fresh data root opens the log, and after a dialog
(Alt+N, a note) and a menu (File, opened with the mouse) are closed the keys go to the
entry line again: the QSOs typed right after are stored, nothing clicked in between.
Exit code 77 (skipped) without Xvfb, xdotool or openbox.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "openbox")
    work = tempfile.mkdtemp(prefix="qx-e2e-focus-")
    display = e2e.Display()
    program = None
    manager = None
    try:
        root = e2e.data_root(work, "[Files]\nLogDefaultDirectory=%s/contests\n" % work)
        env, x, manager = e2e.under_openbox(display, work)
        program = subprocess.Popen([qx, "-a", root, "-n"], cwd=work, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        e2e.WATCHED.append(program)
        x.focus(x.wait_window("^QX$"))
        time.sleep(0.5)
        dialog = e2e.start_new_log(x)  # without a log: File > New
        x.key("Return")
        new_file = x.wait_window("^New Contest File")
        x.focus(new_file)
        time.sleep(0.3)
        x.key("Return")

        main_window = x.wait_window("^QX - CQ-WW-CW_")
        logs = glob.glob(os.path.join(work, "contests", "*", "*.qx4"))
        if len(logs) != 1:
            e2e.fail("logs made: %r" % logs)

        def log_qso(call, zone):
            before = len(e2e.records(logs[0]))
            x.type(call)
            x.key("space")
            x.type(zone)
            x.key("Return")
            e2e.wait_for(lambda: len(e2e.records(logs[0])) == before + 1,
                         "QSO with %s was not stored: the keys did not reach the entry line" % call)

        x.focus(main_window)
        time.sleep(0.5)
        log_qso("K1ABC", "5")

        # A dialog opened by its hot key and closed with Esc.
        x.key("alt+n")
        x.wait_window("^Write a note")
        time.sleep(0.3)
        x.key("Escape")
        x.wait_gone("^Write a note")
        time.sleep(0.5)
        log_qso("DL1ABC", "14")
        print("focus back after a dialog")

        # The File menu opened with the mouse and left with Esc.
        x.click(main_window, 18, 10)
        time.sleep(0.5)
        x.key("Escape")
        time.sleep(0.2)
        x.key("Escape")
        time.sleep(0.5)
        log_qso("W1AW", "5")
        print("focus back after a menu")
        program.terminate()
        program.wait(e2e.STEP)
        print("PASS")
    finally:
        if program and program.poll() is None:
            program.kill()
        if manager and manager.poll() is None:
            manager.terminate()
            manager.wait(10)
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
