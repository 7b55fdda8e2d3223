#!/usr/bin/env python3
"""The window layout of a log survives a crash: under openbox on Xvfb, a CQ WW log showing
Rate, Check partials, Summary and Clock is opened again and again and ended each time
without File > Quit: killed (SIGKILL, as a crash or a power cut leaves it), its X
connection cut (the window killed), and stopped with SIGTERM. After each ending the log's
header holds those four windows in an unbroken activation order, and a last opening ended
with File > Quit, which writes what is on the screen, still shows the four.
Exit code 77 (skipped) without Xvfb, xdotool or openbox.
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

# Rate, Check partials, Summary, Clock: their window indexes.
SHOWN = {6, 2, 0, 4}
SLOTS_AT = 688
SLOT_SIZE = 20
WINDOW_COUNT = 31
# How long an opening runs before it is ended: the program is then busy with nothing but
# its windows. A right program keeps a right layout on the disk at every moment, so this
# only gives a wrong one the time to show itself.
RUN = 2.5


def layout(log_path):
    """The windows the header on the disk has in the activation order: index -> position."""
    data = open(log_path, "rb").read(e2e.HEADER_SIZE)
    order = {}
    for index in range(WINDOW_COUNT):
        top, bottom, left, right, position = struct.unpack_from("<5i", data, SLOTS_AT + index * SLOT_SIZE)
        if position > 0:
            order[index] = position - 1
    return order


def check(log_path, when):
    order = layout(log_path)
    if set(order) != SHOWN or sorted(order.values()) != list(range(len(SHOWN))):
        e2e.fail("after %s the header holds the windows %r (index: activation position), not %r"
                 % (when, order, sorted(SHOWN)))
    print("after %s: %r" % (when, order))


def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "openbox")
    work = tempfile.mkdtemp(prefix="qx-e2e-layout-")
    display = e2e.Display()
    program = None
    manager = None
    try:
        root = e2e.data_root(work, "[Options]\nDefaultOpenedChildWnds=6 2 0 4\n")
        env, x, manager = e2e.under_openbox(display, work)
        log_path = os.path.join(work, "layout.qx4")

        def start():
            process = subprocess.Popen([qx, "-a", root, log_path], cwd=work, env=env,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            e2e.WATCHED.append(process)
            return process

        def quit_by_menu(main_window):
            # File > Quit with the mouse, as a user does.
            x.focus(main_window)
            x.click(main_window, 18, 10)
            time.sleep(0.5)
            x.key("q")

        def ended(process, how):
            try:
                process.wait(e2e.STEP)
            except subprocess.TimeoutExpired:
                e2e.fail("qx still runs %d s after %s" % (e2e.STEP, how))

        # The new log: its contest dialog filled, the four default windows shown; File > Quit.
        program = start()
        e2e.fill_cqww(x, x.wait_window("^Contest configuration", pid=program.pid), "Return")
        main_window = x.wait_window("^QX - layout.qx4", pid=program.pid)
        time.sleep(RUN)
        quit_by_menu(main_window)
        ended(program, "File > Quit")
        check(log_path, "the first opening's File > Quit")

        endings = [("SIGKILL", lambda p, w: p.kill())] * 4 + [
            ("its window killed", lambda p, w: x.run("windowkill", w)),
            ("SIGKILL", lambda p, w: p.kill()),
            ("SIGTERM", lambda p, w: p.send_signal(signal.SIGTERM)),
            ("SIGKILL", lambda p, w: p.kill()),
        ]
        for round_number, (how, end) in enumerate(endings, 1):
            program = start()
            main_window = x.wait_window("^QX - layout.qx4", pid=program.pid)
            time.sleep(RUN)
            end(program, main_window)
            ended(program, how)
            program.stdout.read()
            check(log_path, "opening %d ended by %s" % (round_number, how))

        # What the screen shows now, written by File > Quit.
        program = start()
        main_window = x.wait_window("^QX - layout.qx4", pid=program.pid)
        time.sleep(RUN)
        quit_by_menu(main_window)
        ended(program, "File > Quit")
        check(log_path, "the last opening's File > Quit")
        program = None
        print("PASS")
    finally:
        e2e.tear_down(program, manager, display, work)


if __name__ == "__main__":
    main()
