#!/usr/bin/env python3
"""After a menu the keys are the entry line's, and the caret stands where the next letter
goes: the real qx under a window manager (openbox on Xvfb), keys and clicks by xdotool.

Without a log, Alt+F and Esc leave Ctrl+N working at once. With a log, a menu title
clicked and left with one Esc, and Alt+F followed by Esc, are followed by a call and its
zone that are stored. A text command that empties the callsign field ("21025", a
frequency) leaves the caret at the field's first column, where it stood on the empty
line: the caret is found on screen as the pixels that change when another window takes
the keyboard (the entry window draws its caret only while it has the keys).
Exit code 77 (skipped) without Xvfb, xdotool, openbox, xmessage or scrot.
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


def read_ppm(path):
    """Width, height and the RGB bytes of a binary PPM (P6) picture."""
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


class Screen:
    def __init__(self, x, work):
        self.x = x
        self.path = os.path.join(work, "screen.ppm")

    def shot(self):
        subprocess.run(["scrot", "-o", self.path], env=self.x.env, check=True, timeout=e2e.STEP)
        return read_ppm(self.path)

    def client_rect(self, window):
        values = dict(line.split("=", 1) for line in self.x.run("getwindowgeometry", "--shell", window).splitlines())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def region(self, shot, rect):
        """The rows of the lowest quarter of the client area rect in a shot: the log lines and
        the entry line, below every information window."""
        left, top, width, height = rect
        screen_width = shot[0]
        return [shot[2][(y * screen_width + left) * 3:(y * screen_width + left + width) * 3]
                for y in range(top + height * 3 // 4, top + height)]

    def settled(self, rect, unlike=None):
        """The region once it has stopped changing (alike in two shots in a row), and differs
        from unlike when that is given: on a busy machine a repaint may come seconds late."""
        end = time.monotonic() + e2e.PEER_START
        last = self.region(self.shot(), rect)
        while True:
            time.sleep(0.3)
            now = self.region(self.shot(), rect)
            if now == last and (unlike is None or now != unlike):
                return now
            if time.monotonic() > end:
                return now
            last = now

    def caret(self, window):
        """The box (left, top, width, height) of the pixels that change in the region when
        another window takes the keyboard."""
        rect = self.client_rect(window)
        left, top, width, height = rect
        shown = self.settled(rect)
        # A window of another program, away from qx's, takes the keyboard.
        other = subprocess.Popen(["xmessage", "-geometry", "-0-0", "x"], env=self.x.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            e2e.wait_for(lambda: self.x.run("getwindowfocus") != window, "xmessage did not take the keyboard",
                         e2e.PEER_START)
            # The entry window's repaint without its caret.
            hidden = self.settled(rect, unlike=shown)
        finally:
            other.terminate()
            other.wait(10)
        self.x.focus(window)
        self.settled(rect, unlike=hidden)
        xs, ys = [], []
        for row, (a, b) in enumerate(zip(shown, hidden)):
            if a == b:
                continue
            for i in range(width):
                if a[i * 3:i * 3 + 3] != b[i * 3:i * 3 + 3]:
                    xs.append(left + i)
                    ys.append(top + height * 3 // 4 + row)
        if not xs:
            e2e.fail("no caret seen in the entry window")
        box = min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        # The caret's cells as they look without it, where the client area stands.
        self.without = (box[0] - left, box[1] - top, box[2], box[3]), self.cells(shown, hidden, rect, box)[1]
        return box

    def cells(self, shown, hidden, rect, box):
        """The pixels of box (absolute) in two regions of the client area rect."""
        left, top, width, height = rect
        first = top + height * 3 // 4
        pick = []
        for region in (shown, hidden):
            pick.append([region[y - first][(box[0] - left) * 3:(box[0] - left + box[2]) * 3]
                         for y in range(box[1], box[1] + box[3])])
        return pick

    def caret_drawn(self, window):
        """Whether the cells of the caret last found, where the client area stands now, no
        longer look as they do without it: waited for while the window repaints."""
        (dx, dy, w, h), without = self.without
        end = time.monotonic() + e2e.PEER_START
        while True:
            rect = self.client_rect(window)
            box = rect[0] + dx, rect[1] + dy, w, h
            region = self.region(self.shot(), rect)
            now = self.cells(region, region, rect, box)[0]
            if now != without:
                return True
            if time.monotonic() > end:
                return False
            time.sleep(0.3)


def main():
    qx = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "openbox", "xmessage", "scrot"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/setup installs it)" % tool)
            sys.exit(77)
    work = tempfile.mkdtemp(prefix="qx-e2e-menus-")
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

        # Without a log: the File menu by its mnemonic, left with one Esc; Ctrl+N then works.
        x.key("alt+f")
        time.sleep(0.5)
        x.key("Escape")
        time.sleep(0.3)
        x.key("ctrl+n")
        dialog = x.wait_window("^Contest configuration")
        print("Ctrl+N heard after Alt+F and Esc")
        e2e.fill_cqww(x, dialog, "Return")
        new_file = x.wait_window("^New Contest File")
        x.focus(new_file)
        time.sleep(0.3)
        x.key("Return")
        main_window = x.wait_window("^QX - CQ-WW-CW_")
        logs = glob.glob(os.path.join(work, "contests", "*", "*.qx4"))
        if len(logs) != 1:
            e2e.fail("logs made: %r" % logs)

        def log_qso(call, zone, what):
            before = len(e2e.records(logs[0]))
            x.type(call)
            x.key("space")
            x.type(zone)
            x.key("Return")
            e2e.wait_for(lambda: len(e2e.records(logs[0])) == before + 1,
                         "QSO with %s was not stored: the keys did not reach the entry line %s" % (call, what))

        x.focus(main_window)
        time.sleep(0.5)
        log_qso("K1ABC", "5", "at the start")

        # A menu title clicked, the menu left with one Esc.
        x.click(main_window, 18, 10)
        time.sleep(0.5)
        x.key("Escape")
        time.sleep(0.5)
        log_qso("DL1ABC", "14", "after a clicked menu and Esc")

        # Alt+F (with a log, the QSO's date and time) left with Esc.
        x.key("alt+f")
        time.sleep(0.5)
        x.key("Escape")
        time.sleep(0.5)
        log_qso("W1AW", "5", "after Alt+F and Esc")
        print("keys on the entry line after the menus")

        # The caret on the empty line, then after a text command that empties the call.
        screen = Screen(x, work)
        empty = screen.caret(main_window)
        print("caret on the empty line", empty)
        x.type("21025")
        x.key("Return")
        # The command is carried out when qx reads the keys: until then the caret stands
        # after them; a caret left at a wrong place stays there past the bound.
        end = time.monotonic() + e2e.PEER_START
        after = screen.caret(main_window)
        while after != empty and time.monotonic() < end:
            after = screen.caret(main_window)
        print("caret after 21025", after)
        if after != empty:
            e2e.fail("the caret stands at %r after a text command, not at %r where the next letter goes" % (after, empty))
        log_qso("OH2XX", "15", "after a text command")

        # Always on top, switched by its words: the caret is drawn again where the next letter
        # goes, on the empty line and after a letter typed and taken back.
        for word in ("ONTOPON", "ONTOPOFF"):
            screen.caret(main_window)  # where it stands on this line, drawn and not
            x.type(word)
            x.key("Return")
            main_window = x.wait_window("^QX - CQ-WW-CW_")
            if not screen.caret_drawn(main_window):
                e2e.fail("no caret in the call field after %s" % word)
            x.type("G")
            x.key("BackSpace")
            if not screen.caret_drawn(main_window):
                e2e.fail("no caret in the call field after %s and a letter typed" % word)
            print("caret drawn after", word)
        log_qso("OK1XX", "15", "after Always on top")
        program.terminate()
        program.wait(e2e.STEP)
        print("PASS")
    finally:
        e2e.tear_down(program, manager, display, work)


if __name__ == "__main__":
    main()
