#!/usr/bin/env python3
"""A stop signal (SIGTERM, as a desktop logging out or a service stop sends it) ends the
real qx as File > Exit does, whatever dialog is up, and leaves no half-written file: under
openbox on Xvfb. How soon is the machine's (printed); the bound is a hang's.

1. `qx NEW` with the contest dialog of the new log up: the process ends, and the log file
   is either not there or one that opens.
2. The same log made for real (the dialog filled, one QSO typed) and SIGTERM with no
   dialog up: the QSO is in the file.
3. That log with its QSO's band damaged: qx asks whether to repair it; SIGTERM on the
   question leaves the file as it was, with no repaired copy or other file beside it.
Exit code 77 (skipped) without Xvfb, xdotool or openbox.
"""
import glob
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402


def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "openbox")
    work = tempfile.mkdtemp(prefix="qx-e2e-stop-")
    display = e2e.Display()
    program = None
    manager = None
    try:
        root = e2e.data_root(work)
        env, x, manager = e2e.under_openbox(display, work)
        log_path = os.path.join(work, "new.qx4")

        def start():
            return subprocess.Popen([qx, "-a", root, log_path], cwd=work, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

        def stop(process, when):
            sent = time.monotonic()
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(e2e.STEP)
            except subprocess.TimeoutExpired:
                e2e.fail("qx still runs %d s after SIGTERM %s" % (e2e.STEP, when))
            print("ended by SIGTERM %s with %d after %.1f s" % (when, process.returncode, time.monotonic() - sent))
            if process.returncode != 0:
                e2e.fail("qx ended with %d after SIGTERM %s" % (process.returncode, when))

        # 1. The contest dialog of a new log.
        program = start()
        x.wait_window("^Contest configuration")
        time.sleep(0.5)
        stop(program, "with the contest dialog up")
        if os.path.exists(log_path):
            size = os.path.getsize(log_path)
            if size < e2e.HEADER_SIZE or (size - e2e.HEADER_SIZE) % e2e.RECORD_SIZE:
                e2e.fail("a log of %d bytes was left" % size)

        # 2. The log made, a QSO typed, SIGTERM with nothing but the main window up.
        program = start()
        e2e.fill_cqww(x, x.wait_window("^Contest configuration"), "Return")
        main_window = x.wait_window("^QX - new.qx4")
        x.focus(main_window)
        time.sleep(0.5)
        x.type("DL1ABC")
        x.key("space")
        x.type("14")
        x.key("Return")
        e2e.wait_for(lambda: len(e2e.records(log_path)) == 1, "the QSO was not stored")
        stop(program, "with the main window alone")
        records = e2e.records(log_path)
        if len(records) != 1 or e2e.text_at(records[0], 32, 14) != "DL1ABC":
            e2e.fail("the log holds %r" % [e2e.text_at(r, 32, 14) for r in records])

        # 3. Its QSO damaged (a band no contest has): the repair question.
        data = bytearray(open(log_path, "rb").read())
        struct.pack_into("<i", data, e2e.HEADER_SIZE + 4, 99)
        open(log_path, "wb").write(data)
        beside = sorted(glob.glob(os.path.join(work, "new*")))
        program = start()
        x.wait_window("^Quoxtera$")
        time.sleep(0.5)
        stop(program, "with the repair question up")
        if open(log_path, "rb").read() != bytes(data):
            e2e.fail("the damaged log was changed")
        left = sorted(glob.glob(os.path.join(work, "new*")))
        if left != beside:
            e2e.fail("files beside the log: %r, before the question %r" % (left, beside))
        program = None
        print("PASS")
    finally:
        e2e.tear_down(program, manager, display, work)


if __name__ == "__main__":
    main()
