#!/usr/bin/env python3
"""What an operator sees when things go wrong, in the real qx under a window manager
(openbox on Xvfb): after kill -9 the program comes back with the windows it showed; a
script that never ends (bound to a text command) is stopped by Esc, and closing the
window (Alt+F4 of openbox) while a script loops ends the program with its log closed.
Exit code 77 (skipped) without Xvfb, xdotool or openbox.
"""
import glob
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

# The information windows a new log opens with (Summary, Check partial, Clock, VU meter, Rate),
# and where the log header keeps their layout: 75 slots of top, bottom, left, right and
# activation order + 1.
DEFAULT_WINDOWS = {0, 2, 4, 5, 6}
WINDOW_SLOTS_AT = 688

SCRIPTS = {
    "spin": "while true do end\n",
    "pump": "while true do qxApp:ProcessMessages() end\n",
}
# How long qx is given for what it does by itself (a start, a log opened, a close).
PROGRAM_STEP = e2e.STEP

BINDINGS = ("[ScriptKeys]\nKey0=0 0\nArgument0=\nScript0=spin\nTextCmd0=SPIN\n"
            "Key1=0 0\nArgument1=\nScript1=pump\nTextCmd1=PUMP\n")


def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "openbox")
    work = tempfile.mkdtemp(prefix="qx-e2e-stop-")
    display = e2e.Display()
    programs = []
    manager = None
    try:
        root = e2e.data_root(work, "[Files]\nLogDefaultDirectory=%s/contests\n" % work + BINDINGS)
        os.makedirs(os.path.join(root, "scripts"))
        for name, text in SCRIPTS.items():
            with open(os.path.join(root, "scripts", name + ".qxs"), "w") as f:
                f.write(text)
        env, x, manager = e2e.under_openbox(display, work)

        def start(*arguments):
            program = subprocess.Popen([qx, "-a", root, *arguments], cwd=work, env=env,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            e2e.WATCHED.append(program)
            programs.append(program)
            return program

        # A new log: its default windows, then the program killed as a crash would.
        program = start("-n")
        x.focus(x.wait_window("^QX$"))
        time.sleep(0.5)
        e2e.start_new_log(x)
        x.key("Return")
        x.focus(x.wait_window("^New Contest File"))
        time.sleep(0.3)
        x.key("Return")
        x.wait_window("^QX - CQ-WW-CW_", timeout=PROGRAM_STEP)

        # The program saves the layout a moment after the windows last changed: wait until the
        # header lists them and no change is being written (the log's journal holds the old
        # bytes while one is), however long a loaded machine takes, then kill it as a crash would.
        def listed_windows():
            logs = glob.glob(os.path.join(work, "contests", "*", "*.qx4"))
            if len(logs) != 1:
                return None
            header = open(logs[0], "rb").read(e2e.HEADER_SIZE)
            if len(header) < e2e.HEADER_SIZE:
                return None
            return {i for i in range(31) if struct.unpack_from("<5i", header, WINDOW_SLOTS_AT + 20 * i)[4] > 0}

        def journal_bytes():
            journals = glob.glob(os.path.join(work, "contests", "*", "*.qx4-journal"))
            return sum(os.path.getsize(j) for j in journals if os.path.exists(j))

        e2e.wait_for(lambda: listed_windows() == DEFAULT_WINDOWS and journal_bytes() == 0,
                     "the log never listed the windows %r" % sorted(DEFAULT_WINDOWS),
                     timeout=PROGRAM_STEP)
        program.send_signal(signal.SIGKILL)
        program.wait(timeout=PROGRAM_STEP)
        logs = glob.glob(os.path.join(work, "contests", "*", "*.qx4"))
        # The windows still settling on a loaded machine can have begun another save as the kill
        # came: then the next start undoes that change and says so before the log opens, and
        # the operator answers it. No other box may come.
        interrupted = journal_bytes() > 0
        program = start(logs[0])  # the same log opens again
        shown = x.wait_window("^QX - CQ-WW-CW_|^Quoxtera$", timeout=PROGRAM_STEP, pid=program.pid)
        if x.run("getwindowname", shown).startswith("Quoxtera"):
            if not interrupted:
                e2e.fail("a box came at the start after kill -9, with no change interrupted")
            print("the kill interrupted a change: the start undid it and said so")
            x.focus(shown)
            x.key("Return")
        main_window = x.wait_window("^QX - CQ-WW-CW_", timeout=PROGRAM_STEP, pid=program.pid)
        # What the start shows: the windows the header lists in the activation order.
        if listed_windows() != DEFAULT_WINDOWS:
            e2e.fail("after kill -9 the log lists the windows %r, not %r" % (sorted(listed_windows() or []),
                                                                              sorted(DEFAULT_WINDOWS)))
        print("the windows' layout was in the log after kill -9")

        # A loop without end, stopped by Esc: the program answers again and logs.
        x.focus(main_window)
        time.sleep(0.5)
        x.type("SPIN")
        x.key("Return")
        time.sleep(1.5)
        x.key("Escape")
        before = len(e2e.records(logs[0]))
        x.focus(main_window)
        x.type("K1ABC")
        x.key("space")
        x.type("5")
        x.key("Return")
        e2e.wait_for(lambda: len(e2e.records(logs[0])) == before + 1,
                     "after Esc the QSO typed was not stored: the script still holds the program",
                     timeout=PROGRAM_STEP)
        print("Esc stopped the script")

        # Each loop closed with the window manager's close: the program ends, its log closed.
        journal = logs[0] + "-journal"
        for command in ("PUMP", "SPIN"):
            x.focus(main_window)
            time.sleep(0.3)
            x.type(command)
            x.key("Return")
            time.sleep(1.5)
            x.key("alt+F4")
            try:
                program.wait(timeout=PROGRAM_STEP)
            except subprocess.TimeoutExpired:
                e2e.fail("%s: Alt+F4 did not end the program" % command)
            if os.path.exists(journal):
                e2e.fail("%s: the log's journal is still there: the log was not closed" % command)
            print("%s: Alt+F4 ended the program with the log closed" % command)
            if command == "PUMP":
                program = start(logs[0])
                main_window = x.wait_window("^QX - CQ-WW-CW_", timeout=PROGRAM_STEP, pid=program.pid)
    finally:
        for program in programs:
            if program.poll() is None:
                program.kill()
        if manager:
            manager.kill()
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
