#!/usr/bin/env python3
"""ARCHIVE through the real qx on an X display: a CQ WW log with its notes beside it is
opened from the command line, ARCHIVE typed into the callsign field brings up the archive
dialog, Enter takes the remembered file types, and the dated ZIP file appears in the log
folder with the log, its QTC file and the notes under the log's name; its path is on the X clipboard
(read with xclip while qx owns it) and unzip accepts the archive. Uses the display and
xdotool driver of the CQ WW end-to-end test. Exit code 77 (skipped) without
Xvfb/xdotool/xclip/unzip.
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402


def cqww_log():
    """A CQ WW CW header written at the offsets of the log format, and no QSO."""
    header = bytearray(e2e.HEADER_SIZE)

    def put(offset, data):
        header[offset:offset + len(data)] = data

    put(0, b"4.60.0")
    put(10, b"F5XYZ")
    put(24, b"JN18EU")
    put(380, struct.pack("<iii", 0, 1, 200))  # CW, single operator, CQ WW DX
    put(2263, b"CQ TEST")
    put(9040, struct.pack("<i", 30))
    put(9076, b"STN1")
    return bytes(header)


def main():
    qx = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "xclip", "unzip"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/setup installs it)" % tool)
            sys.exit(77)
    work = tempfile.mkdtemp(prefix="qx-e2e-archive-")
    display = e2e.Display()
    program = None
    try:
        root = os.path.join(work, "root")
        os.makedirs(os.path.join(root, "countryFiles"))
        os.makedirs(os.path.join(root, "cfg"))
        shutil.copy(e2e.CTY, os.path.join(root, "countryFiles", "cty.dat"))
        with open(os.path.join(root, "cfg", "qx.ini"), "w") as ini:
            ini.write("[DataFiles]\nCtyFile=0\n")
        contest = os.path.join(work, "contest")
        os.makedirs(contest)
        log = os.path.join(contest, "CQWW.qx4")
        with open(log, "wb") as f:
            f.write(cqww_log())
        with open(os.path.join(contest, "CQWW.not"), "w") as f:
            f.write("a note\n")
        env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb")
        x = e2e.Driver(env)
        e2e.DRIVER = x
        program = subprocess.Popen([qx, "-a", root, log], cwd=work, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        e2e.WATCHED.append(program)
        main_window = x.wait_window("^QX - CQWW")
        x.focus(main_window)
        time.sleep(0.5)
        x.type("ARCHIVE")
        x.key("Return")
        dialog = x.wait_window("^Archive")
        x.focus(dialog)
        time.sleep(0.3)
        x.key("Return")  # the remembered types: log, notes and the rest of the default
        x.wait_gone("^Archive")

        def made():
            return glob.glob(os.path.join(contest, "CQWW_20*.zip"))

        e2e.wait_for(lambda: len(made()) == 1, "no archive in %r" % os.listdir(contest))
        archive = made()[0]

        def clipboard():
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env,
                                    capture_output=True, text=True, timeout=e2e.STEP)
            return result.stdout

        e2e.wait_for(lambda: clipboard() == archive, "the clipboard holds %r" % clipboard())
        test = subprocess.run(["unzip", "-t", archive], capture_output=True, text=True)
        listing = subprocess.run(["unzip", "-Z1", archive], capture_output=True, text=True).stdout.split()
        print(test.stdout)
        if test.returncode != 0 or sorted(listing) != ["CQWW/CQWW.not", "CQWW/CQWW.qx4", "CQWW/CQWW.qx4.qtc"]:
            e2e.fail("the archive: %r" % listing)
        program.terminate()
        program.wait(e2e.STEP)
        print("PASS")
    finally:
        # What qx said, for a road that stopped on the way.
        if program and program.poll() is None:
            program.kill()
            program.wait()
        if program and program.stdout:
            print(program.stdout.read())
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
