#!/usr/bin/env python3
"""File > New through the real qx on an X display: started without a log, Ctrl+N sets up a
CQ WW CW log in the contest configuration dialog, the new-file dialog's proposed name and
folder are taken with Enter, and the log opens there and stores a QSO. Uses the display and
xdotool driver of the CQ WW end-to-end test. Exit code 77 (skipped) without Xvfb/xdotool.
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
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed (scripts/setup installs them)")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="qx-e2e-new-")
    display = e2e.Display()
    program = None
    try:
        root = os.path.join(work, "root")
        os.makedirs(os.path.join(root, "countryFiles"))
        os.makedirs(os.path.join(root, "cfg"))
        shutil.copy(e2e.CTY, os.path.join(root, "countryFiles", "cty.dat"))
        with open(os.path.join(root, "cfg", "qx.ini"), "w") as ini:
            ini.write("[DataFiles]\nCtyFile=0\n[Files]\nLogDefaultDirectory=%s/contests\n" % work)
        env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb")
        x = e2e.Driver(env)
        e2e.DRIVER = x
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
        x.key("Return")  # the proposed name and folder

        main_window = x.wait_window("^QX - CQ-WW-CW_")
        logs = glob.glob(os.path.join(work, "contests", "CQ-WW-CW_*@F5XYZ", "CQ-WW-CW_*_STN1@F5XYZ.qx4"))
        if len(logs) != 1:
            e2e.fail("logs made: %r" % glob.glob(os.path.join(work, "contests", "*", "*")))
        x.focus(main_window)
        time.sleep(0.5)
        x.type("K1ABC")
        x.key("space")
        x.type("5")
        x.key("Return")
        e2e.wait_for(lambda: len(e2e.records(logs[0])) == 1, "the QSO was not stored in the new log")
        qso = e2e.records(logs[0])[0]
        print("record", e2e.text_at(qso, 32, 14), e2e.text_at(qso, 50, 11))
        if (e2e.text_at(qso, 32, 14), e2e.text_at(qso, 50, 11)) != ("K1ABC", "59905"):
            e2e.fail("the stored QSO")
        program.terminate()
        program.wait(e2e.STEP)
        print("PASS")
    finally:
        if program and program.poll() is None:
            program.kill()
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
