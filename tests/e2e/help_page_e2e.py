#!/usr/bin/env python3
"""Alt+H in the contest configuration dialog of the real qx on an X display opens the
manual beside the program at the dialog's own page and anchor. The desktop's opener is
replaced by a recorder (an xdg-open first on PATH that writes down what it was given);
the page it names must exist in docs/en/ beside qx (or in the manual folder given after
qx: an installed copy's) and hold the anchor. Uses the display and xdotool driver of the
CQ WW end-to-end test. Exit code 77 (skipped) without Xvfb/xdotool.
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

PAGE = "menu_file_new.html"
ANCHOR = "Contest_Configuration"


def main():
    qx = os.path.abspath(sys.argv[1])
    manual = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.realpath(qx)), "docs", "en")
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed (scripts/setup installs them)")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="qx-e2e-help-")
    display = e2e.Display()
    program = None
    try:
        root = e2e.data_root(work)
        opened = os.path.join(work, "opened.txt")
        bin_folder = os.path.join(work, "bin")
        os.makedirs(bin_folder)
        opener = os.path.join(bin_folder, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % opened)
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)
        env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb",
                   PATH=bin_folder + os.pathsep + os.environ.get("PATH", ""))
        x = e2e.Driver(env)
        e2e.DRIVER = x
        program = subprocess.Popen([qx, "-a", root, "-n"], cwd=work, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        e2e.WATCHED.append(program)
        x.focus(x.wait_window("^QX$"))
        time.sleep(0.5)
        dialog = e2e.start_new_log(x)  # without a log: File > New, the contest configuration dialog
        if not x.run("search", "--onlyvisible", "--name", r"^Contest configuration \[Alt\+H for help\]"):
            e2e.fail("the dialog's caption does not offer Alt+H")
        x.key("alt+h")
        e2e.wait_for(lambda: os.path.exists(opened) and open(opened).read().strip(), "nothing was opened")
        address = open(opened).read().strip()
        print("opened", address)
        url = urllib.parse.urlsplit(address)
        page = urllib.parse.unquote(url.path)
        expected = os.path.join(manual, PAGE)
        if url.scheme != "file" or os.path.realpath(page) != os.path.realpath(expected):
            e2e.fail("opened %s, not the page %s" % (address, expected))
        if url.fragment != ANCHOR:
            e2e.fail("opened the anchor %r, not %r" % (url.fragment, ANCHOR))
        with open(page, encoding="utf-8") as f:
            if 'id="%s"' % ANCHOR not in f.read():
                e2e.fail("%s has no anchor %s" % (page, ANCHOR))
        x.key("Escape")
        x.wait_gone("^Contest configuration")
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
