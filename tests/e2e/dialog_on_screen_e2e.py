#!/usr/bin/env python3
"""On a 1920 x 1080 screen at scale 2 (QT_SCALE_FACTOR=2: 960 x 540 to the program), under
openbox on Xvfb, the contest configuration dialog of a new log stands inside the screen
with its title bar: the frame openbox puts around it (its _NET_FRAME_EXTENTS) starts at
the screen's top or below, and it ends inside the screen.
Exit code 77 (skipped) without Xvfb, xdotool, xprop, xwininfo or openbox.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

WIDTH, HEIGHT = 1920, 1080


def frame_of(x, window):
    """The window's outer rectangle on the screen (left, top, right, bottom), its frame
    included, once the window manager has framed it; None before."""
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=x.env, capture_output=True,
                             text=True).stdout
    if "=" not in extents:
        return None
    left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
    # The client window's place on the root window, whatever window holds it.
    info = subprocess.run(["xwininfo", "-id", window], env=x.env, capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
    cx, cy = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    cw, ch = int(values["Width"]), int(values["Height"])
    return cx - left, cy - top, cx + cw + right, cy + ch + bottom


def main():
    qx = os.path.abspath(sys.argv[1])
    e2e.require_tools("Xvfb", "xdotool", "xprop", "xwininfo", "openbox")
    work = tempfile.mkdtemp(prefix="qx-e2e-dialog-")
    display = e2e.Display("%dx%d" % (WIDTH, HEIGHT))
    program = None
    manager = None
    try:
        root = e2e.data_root(work)
        env, x, manager = e2e.under_openbox(display, work)
        env["QT_SCALE_FACTOR"] = "2"
        program = subprocess.Popen([qx, "-a", root, os.path.join(work, "new.qx4")], cwd=work, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        e2e.WATCHED.append(program)
        dialog = x.wait_window("^Contest configuration", pid=program.pid)
        # Framed, and placed again once the frame is known: the rectangle stops changing.
        last, seen = None, 0
        end = time.monotonic() + 20
        while time.monotonic() < end and seen < 5:
            now = frame_of(x, dialog)
            seen = seen + 1 if now and now == last else 0
            last = now
            time.sleep(0.1)
        if not last:
            e2e.fail("openbox gave the dialog no frame")
        left, top, right, bottom = last
        print("the dialog's frame: %d,%d to %d,%d" % last)
        subprocess.run(["scrot", "-o", os.path.join(os.getcwd(), "e2e_contest_dialog_1920x1080_2x.png")], env=env)
        if left < 0 or top < 0 or right > WIDTH or bottom > HEIGHT:
            e2e.fail("the dialog's frame %d,%d to %d,%d runs out of the %dx%d screen" % (left, top, right, bottom,
                                                                                       WIDTH, HEIGHT))
        print("PASS")
    finally:
        e2e.tear_down(program, manager, display, work)


if __name__ == "__main__":
    main()
