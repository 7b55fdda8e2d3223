#!/usr/bin/env python3
"""A new user's first start on Debian: an empty data root (no country file, no master file,
no settings), `qx -a ROOT test` under Xvfb sets up a CQ WW CW log without a single message
box, resolves calls with hamradio-files' cty.dat read in place (the zone is proposed from
it), copies nothing into the data root, and says nothing on stderr with no sound card in
use. Uses the display and xdotool driver of the CQ WW end-to-end test. Exit code 77
(skipped) without Xvfb/xdotool.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

BOX_TITLE = "^Quoxtera$"  # every message box of the program has this caption


def no_box(x, when):
    shown = x.run("search", "--onlyvisible", "--name", BOX_TITLE)
    if shown:
        e2e.fail("a message box is shown " + when)


def main():
    qx = os.path.abspath(sys.argv[1])
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed (scripts/setup installs them)")
        sys.exit(77)
    if not os.path.exists(e2e.CTY):
        e2e.fail(e2e.CTY + " is missing (scripts/setup installs hamradio-files)")
    work = tempfile.mkdtemp(prefix="qx-e2e-first-")
    display = e2e.Display()
    program = None
    stderr_path = os.path.join(work, "stderr.txt")
    try:
        root = os.path.join(work, "root")  # not even made: the program makes it
        env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb")
        x = e2e.Driver(env)
        e2e.DRIVER = x
        log_path = os.path.join(work, "test.qx4")
        with open(stderr_path, "w") as err:
            program = subprocess.Popen([qx, "-a", root, "test"], cwd=work, env=env,
                                       stdout=subprocess.DEVNULL, stderr=err)
        dialog = x.wait_window("^Contest configuration")
        no_box(x, "before the contest configuration")
        e2e.fill_cqww(x, dialog)
        x.key("Return")
        x.wait_gone("^Contest configuration")

        main_window = x.wait_window("^QX - test.qx4")
        e2e.wait_for(lambda: os.path.exists(log_path), "the log file was not created")
        time.sleep(1.0)  # a box would come with the opening
        no_box(x, "after the log opened")
        x.focus(main_window)
        time.sleep(0.3)
        # The zone comes from the country file: typed nothing after the call.
        for call in ("DL1ABC", "JA1XYZ"):
            before = len(e2e.records(log_path))
            x.type(call)
            x.key("space")
            x.key("Return")
            e2e.wait_for(lambda: len(e2e.records(log_path)) == before + 1, "QSO with %s was not stored" % call)
        no_box(x, "after logging")
        qsos = e2e.records(log_path)
        received = [e2e.text_at(q, 50, 11) for q in qsos]
        print("received", received)
        if received != ["59914", "59925"]:
            e2e.fail("the zones proposed from the installed cty.dat: %r" % received)

        x.focus(main_window)
        x.click(main_window, 18, 10)
        time.sleep(0.5)
        x.key("q")
        try:
            program.wait(e2e.STEP)
        except subprocess.TimeoutExpired:
            e2e.fail("qx did not exit")

        copied = [os.path.join(folder, name)
                  for folder in ("countryFiles", "databases") if os.path.isdir(os.path.join(root, folder))
                  for name in os.listdir(os.path.join(root, folder))]
        if copied:
            e2e.fail("files were put into the data root: %r" % copied)
        said = open(stderr_path, encoding="utf-8", errors="replace").read()
        if said.strip():
            print(said)
            e2e.fail("qx wrote to stderr")
        print("PASS")
    finally:
        # A program that ended on its own before the test was done says how, and what it wrote.
        if program and program.poll() not in (None, 0):
            print("qx ended with %d; stderr: %s" % (program.returncode,
                  open(stderr_path, encoding="utf-8", errors="replace").read()[-2000:]), flush=True)
        if program and program.poll() is None:
            program.kill()
            program.wait()
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
