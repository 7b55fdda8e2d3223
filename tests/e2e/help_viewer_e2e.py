#!/usr/bin/env python3
"""Help without a browser, in the real qx on an X display: with no desktop opener on the
program's PATH, Alt+H without a log shows the manual's first page in the program's own
viewer (not the Help menu), and Alt+H in the contest configuration dialog shows the
dialog's page there; File > Quit with the manual open ends the program. Uses the display
and xdotool driver of the CQ WW end-to-end test.
Exit code 77 (skipped) without Xvfb/xdotool.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402


def show_and_close(x, page):
    """Alt+H, then the viewer with the page's title, closed again with Escape."""
    x.key("alt+h")
    viewer = x.wait_window("^Quoxtera help - " + page)
    print("viewer", x.run("getwindowname", viewer))
    x.focus(viewer)
    x.key("Escape")
    x.wait_gone("^Quoxtera help")


def main():
    qx = os.path.abspath(sys.argv[1])
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed (scripts/setup installs them)")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="qx-e2e-viewer-")
    display = e2e.Display()
    program = None
    try:
        root = e2e.data_root(work)
        empty = os.path.join(work, "bin")  # the program's PATH: no xdg-open, no browser
        os.makedirs(empty)
        driver_env = dict(os.environ, DISPLAY=display.name)
        env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb",
                   PATH=empty)
        x = e2e.Driver(driver_env)
        e2e.DRIVER = x
        program = subprocess.Popen([qx, "-a", root, "-n"], cwd=work, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        e2e.WATCHED.append(program)
        x.focus(x.wait_window("^QX$"))
        time.sleep(0.5)
        show_and_close(x, "The Quoxtera manual")  # no log: the manual, not the Help menu
        x.focus(x.wait_window("^QX$"))
        e2e.start_new_log(x)  # the contest configuration dialog, its fields filled
        show_and_close(x, "File menu")
        x.focus(x.wait_window("^Contest configuration"))
        x.key("Escape")
        x.wait_gone("^Contest configuration")
        # The manual left open, File > Quit in the main window: the program ends, viewer and
        # all (a manual that kept it running would make a second qx at the next start).
        main_window = x.wait_window("^QX$")
        x.focus(main_window)
        x.key("alt+h")
        x.wait_window("^Quoxtera help - The Quoxtera manual")
        x.focus(main_window)
        x.key("alt+f", "q")
        try:
            program.wait(e2e.STEP)
        except subprocess.TimeoutExpired:
            e2e.fail("File > Quit with the manual open left the program running")
        if program.returncode != 0:
            e2e.fail("qx ended with %d after File > Quit" % program.returncode)
        print("PASS")
    finally:
        if program and program.poll() is None:
            program.kill()
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
