#!/usr/bin/env python3
"""Three real qx stations share one log over a lossy LAN, driven as users drive them.

Each station broadcasts on a UDP port of its own on the loopback, so none hears another
directly: a relay in this script copies every datagram to the two other ports and drops 5 %
of the copies at random (seeded). Three operators log 80 QSOs each in bursts of 20, each at
a screen of its own and all three at once; then all three logs must hold the same 240 QSOs,
none twice, every record equal on the fields the LAN carries, within seconds of the last
QSO (a lost copy is asked for as soon as a later number shows the gap, a lost last QSO as
soon as its station announces its own log, a fraction of a second after it). The same again
with 80 more each while one station is cut off for two rounds of bursts in the middle, until
past the last quick announcement of what was logged meanwhile: synchronisation fills every
gap.
A third round corrects logged QSOs on that LAN at 20 % loss at the first station (its own QSOs
and the others'): first while the third station is cut off, then through the loss alone; once
the cut ends every log holds every correction. (One station corrects: each station's log
holds live QSOs in the order they arrived, so two operators walking up their logs would
correct some QSOs twice, and the later correction rightly wins.)
The second argument runs one of the rounds alone on fresh stations ("lossy", "cut" or
"corrections"), so the test command can run them side by side. Uses the display and xdotool driver of the CQ WW
end-to-end test. Exit code 77 (skipped) without Xvfb/xdotool.
"""
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

SEED = int(os.environ.get("QX_LOSS_SEED", "1"))
LOSS = 0.05
# Each station's QSOs per round: four bursts, enough for dozens of lost copies at 5 % and for
# a cut that spans two rounds of bursts. The long runs are the LAN benchmark's
# (bench/network_sync/loss_bench.cpp), or QX_LOSS_QSOS=200 here.
QSOS_PER_ROUND = int(os.environ.get("QX_LOSS_QSOS", "80"))
BURST = 20
# The cut spans two rounds of bursts and lasts past the quick announcements of the QSOs
# logged during it (each station announces its own log 0.3, 1.2, 2.5, 4, 6 and 8.5 s after
# its last QSO): the stations learn of what the cut hid only from the QSOs that follow it.
# QX_LOSS_CUT makes it last at least that many seconds (60: past four announcement cycles of
# 15.6 s).
CUT_QUIET_SECONDS = 9
CUT_SECONDS = int(os.environ.get("QX_LOSS_CUT", "0"))
# Between the last QSO and equal logs: a few seconds at 5 % loss; the rest is margin for a
# loaded machine.
CONVERGE_SECONDS = 30
# The corrections round: the loss of the issue that found corrections lost, the corrections
# made at a station while another is cut off and through the loss alone, and the time their
# announcements take to reach the station that was cut off (its owner announces each log
# once per cycle of a few steps of 1.2 s and nine quiet ones), with margin for a loaded machine.
CORRECTION_LOSS = 0.20
CORRECTIONS_IN_CUT = 8
CORRECTIONS_AFTER = 20
CORRECTIONS_CONVERGE_SECONDS = 90
# Between two typed keys: qx takes the keys in order from its X queue whatever the pace.
KEY_DELAY_MS = os.environ.get("QX_LOSS_KEY_DELAY", "1")
MASTER_SCP = "/usr/share/hamradio-files/MASTER.SCP"
# The record bytes a QSO carries over the LAN: serial, band, mode, QTC number, time, call,
# reports and exchanges, precedence, frequency, station, radio and station flags, unique
# id, misc texts, location, log id and operator. Points, marks and the entry fields are
# each station's own reckoning.
WIRE_FIELDS = [(0, 4), (4, 4), (8, 4), (18, 2), (24, 8), (32, 14), (46, 4), (50, 11), (61, 10), (71, 2),
               (92, 4), (96, 11), (107, 1), (108, 1), (112, 4), (123, 26), (149, 5), (154, 2), (172, 14), (186, 8)]


class LossyRelay(threading.Thread):
    """Copies each station's datagrams to the others' ports, losing some; can cut one off."""

    def __init__(self, ports, seed):
        super().__init__(daemon=True)
        self.loss = LOSS
        self.ports = ports
        self.random = random.Random(seed)
        self.cut = None
        self.stop = False
        self.sent = self.dropped = 0
        self.out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.out.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.out.bind(("127.0.0.1", 0))
        self.own_port = self.out.getsockname()[1]
        self.listeners = []
        for port in ports:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
            s.bind(("", port))
            s.settimeout(0.1)
            self.listeners.append(s)

    def run(self):
        import selectors
        selector = selectors.DefaultSelector()
        for index, s in enumerate(self.listeners):
            selector.register(s, selectors.EVENT_READ, index)
        while not self.stop:
            for key, _ in selector.select(0.1):
                index = key.data
                try:
                    data, source = key.fileobj.recvfrom(65536)
                except OSError:
                    continue
                if source[1] == self.own_port:
                    continue  # a copy this relay made
                for other, port in enumerate(self.ports):
                    if other == index:
                        continue
                    if self.cut is not None and self.cut in (index, other):
                        continue
                    if self.random.random() < self.loss:
                        self.dropped += 1
                        continue
                    self.sent += 1
                    self.out.sendto(data, ("127.255.255.255", port))


def station_records(log_path):
    try:
        return e2e.records(log_path)
    except FileNotFoundError:
        return []


def own_count(log_path, station):
    return sum(1 for r in station_records(log_path) if e2e.text_at(r, 96, 11) == station)


# The text fields among them: the LAN carries their text, not the bytes after it (a call
# corrected to a shorter one keeps the old one's tail behind its end in the record where it
# was typed).
TEXT_FIELDS = {32, 46, 50, 61, 71, 96, 123, 149, 172, 186}


def field(record, offset, size):
    data = record[offset:offset + size]
    return data.split(b"\0")[0] if offset in TEXT_FIELDS else data


def wire_view(log_path):
    """Each QSO's LAN fields, keyed by station, log id and unique id; duplicates listed."""
    seen, twice = {}, []
    for r in station_records(log_path):
        key = (e2e.text_at(r, 96, 11), r[154:156], r[112:116])
        fields = b"|".join(field(r, a, n) for a, n in WIRE_FIELDS)
        if key in seen:
            twice.append(key)
        seen[key] = fields
    return seen, twice


def main():
    qx = os.path.abspath(sys.argv[1])
    rounds = sys.argv[2:3] or ["lossy", "cut", "corrections"]
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("SKIP: Xvfb or xdotool is not installed (scripts/setup installs them)")
        sys.exit(77)
    for needed in (e2e.CTY, MASTER_SCP):
        if not os.path.exists(needed):
            e2e.fail(needed + " is missing (scripts/setup installs hamradio-files)")

    work = tempfile.mkdtemp(prefix="qx-e2e-loss-")
    # The stations' screens start while the calls are read.
    displays, programs = [e2e.Display() for _ in range(3)], []
    relay = None
    try:
        # Distinct calls from the real master file, the same for a given seed.
        calls = sorted({line.strip() for line in open(MASTER_SCP, encoding="latin-1")
                        if line.strip() and not line.startswith("#") and "/" not in line})
        calls = random.Random(SEED).sample(calls, 6 * QSOS_PER_ROUND + 3 * BURST + CORRECTIONS_IN_CUT +
                                           CORRECTIONS_AFTER)
        names = ["STN1", "STN2", "STN3"]
        ports = [e2e.free_udp_port() for _ in names]
        relay = LossyRelay(ports, SEED)
        relay.start()

        # The three stations start together, as at a contest site, each on a screen of its
        # own: their operators fill the contest dialogs and type their bursts at the same
        # time.
        drivers, logs = [], []
        for name, port, display in zip(names, ports, displays):
            folder = os.path.join(work, name)
            root = e2e.data_root(folder, "[Options]\nSynLogsDisabled=0\n[StationInfo]\nStationName=%s\n"
                                 "[Interfaces]\nETHERNET=1 127.255.255.255 %d\n" % (name, port))
            env = dict(os.environ, DISPLAY=display.name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb")
            drivers.append(e2e.Driver(env))
            programs.append(subprocess.Popen([qx, "-a", root, name.lower()], cwd=folder, env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            logs.append(os.path.join(folder, name.lower() + ".qx4"))
        e2e.DRIVER = drivers[0]
        operators = ThreadPoolExecutor(len(names))

        def each_station(task):
            """task(station) for the three stations at once; the first failure ends the test."""
            for done in [operators.submit(task, station) for station in range(len(names))]:
                done.result()

        windows = [None] * len(names)

        def open_log(station):
            x = drivers[station]
            d = x.wait_window("^Contest configuration", timeout=e2e.STEP)
            e2e.fill_cqww(x, d, "Return")
            x.wait_gone("^Contest configuration")
            windows[station] = x.wait_window("^QX - %s.qx4" % names[station].lower())
            e2e.wait_for(lambda: os.path.exists(logs[station]), "the log of %s was not created" % names[station])

        each_station(open_log)
        stored = [0.0] * len(names)  # when each station's last burst was stored whole

        def log_burst(station, burst_calls):
            before = own_count(logs[station], names[station])
            # One xdotool run per burst, the focus given first, as key names ("\n" in typed
            # text is Linefeed, not Enter).
            keys = []
            for c in burst_calls:
                keys += list(c) + ["space", "1", "4", "Return"]
            drivers[station].run("windowfocus", "--sync", windows[station], "key", "--delay", KEY_DELAY_MS, *keys,
                                 timeout=120)
            e2e.wait_for(lambda: own_count(logs[station], names[station]) == before + len(burst_calls),
                         "%s did not store its burst of %d (%d before, %d now, %d records: %r)"
                         % (names[station], len(burst_calls), before, own_count(logs[station], names[station]),
                            len(station_records(logs[station])),
                            [e2e.text_at(r, 96, 11) for r in station_records(logs[station])][:3]),
                         timeout=e2e.STEP)
            stored[station] = time.monotonic()

        def log_bursts(round_calls, first, end):
            """Each station types its bursts first..end-1 of the round one after another, each
            stored before its next, the three stations at once."""
            def bursts(station):
                mine = round_calls[station::3]
                for b in range(first, end):
                    log_burst(station, mine[b * BURST:(b + 1) * BURST])
            each_station(bursts)
            return time.monotonic()

        def converge(total, what, seconds=CONVERGE_SECONDS):
            end = time.monotonic() + seconds
            while True:
                views = [wire_view(path) for path in logs]
                if all(len(v) == total and not t for v, t in views) and views[0][0] == views[1][0] == views[2][0]:
                    return
                if time.monotonic() > end:
                    for key, fields in views[0][0].items():
                        other = views[1][0].get(key)
                        if other is not None and other != fields:
                            print("first difference, %r:\n  %r\n  %r" % (key, fields, other))
                            break
                    e2e.fail(what + ": " + ", ".join("%s %d QSOs, %d twice" % (n, len(v), len(t))
                                                     for n, (v, t) in zip(names, views)))
                time.sleep(0.05)  # three whole logs read at each look

        bursts = QSOS_PER_ROUND // BURST
        logged = 0
        # Round 1: everyone on the lossy LAN.
        if "lossy" in rounds:
            last = log_bursts(calls[:3 * QSOS_PER_ROUND], 0, bursts)
            logged += 3 * QSOS_PER_ROUND
            converge(logged, "the three logs did not end equal")
            print("round 1: equal %.1f s after the last QSO; relay sent %d, dropped %d"
                  % (time.monotonic() - last, relay.sent, relay.dropped), flush=True)

        # Round 2: the third station is cut off for two rounds of bursts in the middle.
        if "cut" in rounds:
            round_calls = calls[3 * QSOS_PER_ROUND:]
            first_cut = bursts // 2 - 1
            log_bursts(round_calls, 0, first_cut)
            # Copies lost just before the cut have their requests lost in it too: they are
            # asked again when the QSOs after the cut show the LAN is back.
            relay.cut = 2
            cut_at = time.monotonic()
            log_bursts(round_calls, first_cut, first_cut + 2)
            # Quiet until every station's last announcement of what it logged during the cut
            # has gone.
            now = time.monotonic()
            remaining = max(CUT_SECONDS - (now - cut_at), CUT_QUIET_SECONDS - (now - max(stored)))
            if remaining > 0:
                time.sleep(remaining)
            relay.cut = None
            last = log_bursts(round_calls, first_cut + 2, bursts)
            logged += 3 * QSOS_PER_ROUND
            converge(logged, "after the cut the three logs did not end equal")
            print("round 2: equal %.1f s after the last QSO; relay sent %d, dropped %d"
                  % (time.monotonic() - last, relay.sent, relay.dropped), flush=True)

        # Round 3: corrections at 20 % loss, the first ones while the third station is cut off.
        if "corrections" in rounds:
            relay.loss = CORRECTION_LOSS
            pool = calls[6 * QSOS_PER_ROUND:]
            log_bursts(pool[:3 * BURST], 0, 1)
            logged += 3 * BURST
            converge(logged, "before the corrections the three logs did not end equal")
            fresh = iter(pool[3 * BURST:])

            def calls_of(station):
                return [e2e.text_at(r, 32, 14) for r in station_records(logs[station])]

            def correct(station, skip, count):
                """The operator walks up the log from the entry line past `skip` QSOs, retypes
                the call of each of the `count` before them (Ctrl+W empties the field), then
                goes back down: each QSO is stored as the cursor leaves it. Each batch corrects
                QSOs of its own, so that none supersedes another. Returns the calls typed."""
                new = [next(fresh) for _ in range(count)]
                keys = ["Up"] * skip
                for call in new:
                    keys += ["Up", "ctrl+w"] + list(call)
                keys += ["Down"] * (skip + count)
                drivers[station].run("windowfocus", "--sync", windows[station], "key", "--delay", KEY_DELAY_MS, *keys,
                                     timeout=120)
                e2e.wait_for(lambda: set(new) <= set(calls_of(station)),
                             lambda: "%s did not store its corrections %r; its log ends %r; the keys' focus: %s" % (
                                 names[station], sorted(set(new) - set(calls_of(station))),
                                 calls_of(station)[-(skip + count + 2):],
                                 drivers[station].run("getwindowfocus", "getwindowname")),
                             timeout=e2e.STEP)
                return new

            relay.cut = 2
            corrected = correct(0, 0, CORRECTIONS_IN_CUT)
            # Quiet past the quick announcements of the corrections: the cut station learns of
            # them from the announcements that follow the cut alone.
            time.sleep(CUT_QUIET_SECONDS)
            relay.cut = None
            corrected += correct(0, CORRECTIONS_IN_CUT, CORRECTIONS_AFTER)
            last = time.monotonic()
            converge(logged, "after the corrections the three logs did not end equal", CORRECTIONS_CONVERGE_SECONDS)
            for station, name in enumerate(names):
                missing = set(corrected) - set(calls_of(station))
                if missing:
                    e2e.fail("%s lacks the corrections %r" % (name, sorted(missing)))
            print("round 3: %d corrections equal %.1f s after the last; relay sent %d, dropped %d"
                  % (len(corrected), time.monotonic() - last, relay.sent, relay.dropped), flush=True)

        for program in programs:
            if program.poll() is not None:
                e2e.fail("a station ended early with %d" % program.returncode)
        print("PASS")
    finally:
        if relay:
            relay.stop = True
        # All told to end first, then waited for: they end side by side.
        for program in programs:
            if program.poll() is None:
                program.terminate()
        for display in displays:
            display.process.terminate()
        for program in programs:
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        for display in displays:
            display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
