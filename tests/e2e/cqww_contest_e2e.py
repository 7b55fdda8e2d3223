#!/usr/bin/env python3
"""One contest through the real qx on an X display, driven as a user drives it.

Starts qx with a new log name in a data folder of its own (-a), fills the contest
configuration dialog for CQ WW CW, logs three QSOs (the second a dupe), changing band by
typing "40M" before the third, creates the Cabrillo file from the File menu and quits; then checks the
records of the .qx4 file and the QSO lines of the Cabrillo file. Exit code 77 (skipped)
when Xvfb or xdotool is not installed.
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HEADER_SIZE = 13944
RECORD_SIZE = 544
CTY = "/usr/share/hamradio-files/cty.dat"


DRIVER = None
# Between two looks at the windows (each an xdotool run) and at a file.
WINDOW_POLL = 0.05
FILE_POLL = 0.02
# How long one step may take: a program's start (qx, the window manager, a peer), a window
# shown or gone, a file written, a program's end. Every step is the machine's as much as the
# program's: with every core shared by ten busy processes or more, one that takes a second on
# a quiet machine took most of a minute. Each wait ends as soon as its step is done; this
# bounds a hang, never a speed.
STEP = 120
PEER_START = STEP


# The programs a test started, said at a failure: a program that ended, or one still running
# and what it wrote, tells a window that never came from a program that never showed it.
WATCHED = []


def describe_programs():
    for program in WATCHED:
        code = program.poll()
        name = os.path.basename(str(program.args[0]))
        print("%s: %s" % (name, "still running" if code is None else "ended with %d" % code))
        if program.stdout:
            fd = program.stdout.fileno()
            os.set_blocking(fd, False)
            written = b""
            try:
                while len(written) < 1 << 20:
                    chunk = os.read(fd, 65536)
                    if not chunk:
                        break
                    written += chunk
            except (BlockingIOError, OSError):
                pass
            for line in written.decode(errors="replace").splitlines()[-40:]:
                print("%s wrote: %s" % (name, line))


# The X servers a test started, said at a failure too: a server that ended, or one that runs
# and turns clients away, tells a display that went from a program that never showed a window.
DISPLAYS = []


def describe_displays():
    for display in DISPLAYS:
        name = ":" + display.number if display.number else "(before it named its display)"
        code = display.process.poll()
        if display.number is None:
            state = "not started" if code is None else "ended with %d" % code
        elif code is None:
            try:
                answer = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display.name),
                                        capture_output=True, text=True, timeout=STEP)
                state = "running, " + ("answers (%s)" % answer.stdout.strip() if answer.returncode == 0
                                       else "does not answer: " + answer.stderr.strip())
            except subprocess.TimeoutExpired:
                state = "running, no answer within %d s" % STEP
        else:
            state = "ended with %d" % code
        print("Xvfb %s: %s" % (name, state))
        display.log.seek(0)
        for line in display.log.read().decode(errors="replace").splitlines()[-20:]:
            print("Xvfb %s wrote: %s" % (name, line))


def fail(message):
    describe_programs()
    describe_displays()
    if DRIVER:
        # The windows on the screen tell where the road stopped.
        for window in DRIVER.run("search", "--onlyvisible", "--name", ".").splitlines():
            print("window shown: " + DRIVER.run("getwindowname", window))
    print("FAIL: " + message, flush=True)
    sys.exit(1)


class Display:
    """An Xvfb server on a free display number. Started at once and waited for at the first
    use of its name, so that several start side by side. Its keys do not repeat (-r): a key
    held down stays one key press however long the machine keeps xdotool between a key's
    press and its release. It does not reset when its last client leaves (-noreset), as a
    desktop's server does not: a reset closes every connection the server has accepted but
    not yet set up, so a program starting just as an xdotool look-up ends would be turned
    away ("could not connect to display") by a server that runs on."""

    def __init__(self, size="1280x1024"):
        read, write = os.pipe()
        # What the server says goes to a file without a name: said at a failure, gone after.
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-nolisten", "tcp", "-r", "-noreset"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write)
        self.pipe = os.fdopen(read, "rb")
        self.number = None
        DISPLAYS.append(self)

    @property
    def name(self):
        if self.number is None:
            number = b""
            with self.pipe:
                while not number.endswith(b"\n"):
                    chunk = self.pipe.read(1)
                    if not chunk:
                        break
                    number += chunk
            if not number.strip():
                self.process.kill()
                self.process.wait()
                fail("Xvfb did not start")
            self.number = number.decode().strip()
        return ":" + self.number

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Driver:
    def __init__(self, env):
        self.env = env

    def run(self, *args, timeout=STEP):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=timeout)
        return result.stdout.strip()

    def wait_window(self, title, timeout=STEP, pid=None):
        """The id of the first visible window whose title matches, of the process pid when
        given, waiting for it. A search can end empty-handed when a window it walks goes
        away under it (windows opening and closing at a log's opening): it is asked again
        until the time is up. Asked in a loop of its own rather than with xdotool's --sync,
        which looks again only every half second."""
        end = time.monotonic() + timeout
        owner = ["--all", "--pid", str(pid)] if pid else []
        while True:
            left = end - time.monotonic()
            try:
                out = self.run("search", "--onlyvisible", *owner, "--name", title, timeout=max(left, 1))
            except subprocess.TimeoutExpired:
                out = ""
            if out:
                return out.splitlines()[0]
            if time.monotonic() >= end:
                fail("no window " + repr(title) + " within %d s" % timeout)
            time.sleep(WINDOW_POLL)

    def wait_gone(self, title, timeout=STEP, pid=None):
        end = time.monotonic() + timeout
        owner = ["--all", "--pid", str(pid)] if pid else []
        while time.monotonic() < end:
            if not self.run("search", "--onlyvisible", *owner, "--name", title):
                return
            time.sleep(WINDOW_POLL)
        fail("window " + repr(title) + " still shown after %d s" % timeout)

    def focus(self, window):
        self.run("windowfocus", "--sync", window)

    def type(self, text):
        self.run("type", "--delay", "30", text)

    def key(self, *keys, delay=60):
        self.run("key", "--delay", str(delay), *keys)

    def click(self, window, x, y):
        self.run("mousemove", "--window", window, str(x), str(y))
        self.run("click", "1")


def require_tools(*tools):
    """Ends the run as skipped (77) when a program the test drives is not installed."""
    for tool in tools:
        if not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/setup installs it)" % tool)
            sys.exit(77)


# How often openbox is started before the test gives up on it, when it ends before it has
# taken the screen.
MANAGER_STARTS = 3


def manager_said(manager):
    """What the window manager wrote to its output, or that it wrote nothing."""
    try:
        with open(manager.output_path, errors="replace") as output:
            text = output.read().strip()
    except OSError:
        text = ""
    return text or "(nothing)"


def under_openbox(display, work):
    """The environment of a qx on the display with openbox managing it (home and runtime
    folders in work), the driver, and the window manager's process, once it has taken
    the screen. An openbox that ends before that is started again; what it said is shown."""
    global DRIVER
    env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb")
    x = Driver(env)
    DRIVER = x
    for start in range(1, MANAGER_STARTS + 1):
        output_path = os.path.join(work, "openbox-%d.out" % start)
        with open(output_path, "w") as output:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=output, stderr=subprocess.STDOUT)
        manager.output_path = output_path
        # The manager has taken the screen once it shows its desktops on the root window.
        end = time.monotonic() + PEER_START
        while manager.poll() is None and time.monotonic() < end:
            if x.run("get_num_desktops") not in ("", "0"):
                return env, x, manager
            time.sleep(FILE_POLL)
        if manager.poll() is None:
            manager.kill()
            manager.wait()
            fail("openbox ran for %d s without taking the screen; it said: %s" % (PEER_START, manager_said(manager)))
        print("openbox ended with status %d before it took the screen (start %d of %d); it said: %s"
              % (manager.returncode, start, MANAGER_STARTS, manager_said(manager)), flush=True)
    fail("openbox ended %d times before it took the screen" % MANAGER_STARTS)


def tear_down(program, manager, display, work):
    """Whatever the road: qx killed if it still runs (its output shown), the window
    manager and the display stopped, the work folder removed."""
    if program and program.poll() is None:
        program.kill()
        program.wait()
    if program and program.stdout:
        print(program.stdout.read())
    if manager and manager.poll() is None:
        manager.terminate()
        manager.wait(10)
    elif manager:
        print("openbox had ended with status %d; it said: %s" % (manager.returncode, manager_said(manager)))
    display.close()
    shutil.rmtree(work, ignore_errors=True)


def free_udp_port():
    """A UDP port of the loopback free now: a station's LAN port of its own."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def data_root(work, settings=""):
    """A data root under work with the real country file and qx.ini holding the plain
    cty.dat choice and the given further settings."""
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "countryFiles"))
    os.makedirs(os.path.join(root, "cfg"))
    shutil.copy(CTY, os.path.join(root, "countryFiles", "cty.dat"))
    with open(os.path.join(root, "cfg", "qx.ini"), "w") as ini:
        ini.write("[DataFiles]\nCtyFile=0\n" + settings)
    return root


def fill_cqww(x, dialog, *then):
    """The contest configuration dialog filled for CQ WW CW (F5XYZ, zone 14), left open
    with the focus unless the keys then given close it. One xdotool run: qx takes the keys
    in order from its X queue whatever the pace."""
    x.focus(dialog)
    time.sleep(0.3)  # the dialog's first paint and focus
    # "CQ": the first CQ contest of the list, CQ World Wide DX (a blank would open the list).
    x.key(*"F5XYZ", "alt+t", *"CQ", "alt+m", *"CW", "alt+x", *"14", *then, delay=20)


def start_new_log(x):
    """Without a log, Ctrl+N and the contest configuration dialog filled for CQ WW CW;
    the dialog is returned."""
    x.key("ctrl+n")
    dialog = x.wait_window("^Contest configuration")
    fill_cqww(x, dialog)
    return dialog


def wait_for(condition, what, timeout=STEP):
    """Waits until condition() holds; else fails with what (a text, or a function that says
    what is found when the time is up)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(FILE_POLL)
    fail(what() if callable(what) else what)


def records(log_path):
    data = open(log_path, "rb").read()
    return [data[i:i + RECORD_SIZE] for i in range(HEADER_SIZE, len(data) - RECORD_SIZE + 1, RECORD_SIZE)]


def text_at(record, offset, size):
    return record[offset:offset + size].split(b"\0")[0].decode("latin-1")


def main():
    if len(sys.argv) != 2:
        fail("usage: cqww_contest_e2e.py QX")
    qx = os.path.abspath(sys.argv[1])
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed (scripts/setup installs them)")
        sys.exit(77)
    if not os.path.exists(CTY):
        fail(CTY + " is missing (scripts/setup installs hamradio-files)")

    work = tempfile.mkdtemp(prefix="qx-e2e-")
    display = Display()
    program = None
    try:
        # The user's choices: the plain cty.dat the folder holds, and Cabrillo among the
        # files "Create log files..." writes (the dialog remembers it from the last time).
        root = data_root(work, "[Files]\nLogCabrillo=1\n")
        env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work)
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        x = Driver(env)
        global DRIVER
        DRIVER = x

        log_path = os.path.join(work, "test.qx4")
        program = subprocess.Popen([qx, "-a", root, "test"], cwd=work, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        WATCHED.append(program)

        # A new log: the contest configuration dialog comes first.
        fill_cqww(x, x.wait_window("^Contest configuration"), "Return")
        x.wait_gone("^Contest configuration")

        main_window = x.wait_window("^QX - test.qx4")
        x.focus(main_window)
        wait_for(lambda: os.path.exists(log_path), "the log file was not created")
        time.sleep(0.5)

        def log_qso(call, zone):
            before = len(records(log_path))
            x.type(call)
            x.key("space")
            x.type(zone)
            x.key("Return")
            wait_for(lambda: len(records(log_path)) == before + 1, "QSO with %s was not stored" % call)

        log_qso("DL1ABC", "14")
        log_qso("DL1ABC", "14")  # a dupe: logged, worth nothing
        x.type("40M")  # the band, with no radio attached
        x.key("Return")
        time.sleep(0.3)
        log_qso("K1ABC", "5")  # the guessed "05" is typed over, not into

        # File > Create log files..., opened with the mouse on the menu bar: below New...,
        # Open..., Close and the Import and Export submenus.
        x.click(main_window, 18, 10)
        time.sleep(0.5)
        x.key("Down", "Down", "Down", "Down", "Down", "Down", "Return")
        output = x.wait_window("^Log file creation options")
        x.focus(output)
        time.sleep(0.3)
        x.key("Return")
        cabrillo_path = os.path.join(work, "test.log")
        wait_for(lambda: os.path.exists(cabrillo_path) and "END-OF-LOG" in open(cabrillo_path, encoding="latin-1").read(),
                 "the Cabrillo file was not written")
        # The closing box names the files written and their folder.
        written = x.wait_window("^Quoxtera$")
        x.focus(written)
        time.sleep(0.3)
        x.key("Return")
        x.wait_gone("^Quoxtera$")

        # File > Quit.
        x.focus(main_window)
        x.click(main_window, 18, 10)
        time.sleep(0.5)
        x.key("q")
        try:
            program.wait(STEP)
        except subprocess.TimeoutExpired:
            fail("qx did not exit")
        if program.returncode != 0:
            fail("qx exited with %d" % program.returncode)

        # The records: calls, exchanges, bands, mode and the log id of this opening.
        qsos = records(log_path)
        if len(qsos) != 3:
            fail("%d records instead of 3" % len(qsos))
        calls = [text_at(q, 32, 14) for q in qsos]
        received = [text_at(q, 50, 11) for q in qsos]
        bands = [struct.unpack_from("<i", q, 4)[0] for q in qsos]
        modes = [struct.unpack_from("<i", q, 8)[0] for q in qsos]
        log_ids = {struct.unpack_from("<H", q, 154)[0] for q in qsos}
        print("records", calls, received, bands, modes, log_ids)
        if calls != ["DL1ABC", "DL1ABC", "K1ABC"]:
            fail("calls %r" % calls)
        if received != ["59914", "59914", "59905"]:
            fail("received exchanges %r" % received)
        if bands[0] != bands[1] or bands[2] == bands[0]:
            fail("bands %r: the third QSO is not on the band typed" % bands)
        if modes != [0, 0, 0]:
            fail("modes %r instead of CW" % modes)
        if len(log_ids) != 1:
            fail("log ids %r" % log_ids)

        lines = [l for l in open(cabrillo_path, encoding="latin-1").read().splitlines() if l.startswith("QSO:")]
        print("\n".join(lines))
        if len(lines) != 3:
            fail("%d Cabrillo QSO lines instead of 3" % len(lines))
        for line, call, rcvd, band in zip(lines, calls, ["14", "14", "05"], ["14", "14", "7"]):
            fields = line.split()
            # QSO: freq mo date time sent-call rst exch rcvd-call rst exch
            if len(fields) < 11 or fields[2] != "CW" or not fields[1].startswith(band):
                fail("Cabrillo line %r" % line)
            if fields[5:7] != ["F5XYZ", "599"] or int(fields[7]) != 14 or fields[8:10] != [call, "599"] \
                    or int(fields[10]) != int(rcvd):
                fail("Cabrillo line %r" % line)
        print("PASS")
    finally:
        if program and program.poll() is None:
            program.kill()
            program.wait()
        if program and program.stdout:
            print(program.stdout.read())
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
