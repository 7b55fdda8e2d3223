#!/usr/bin/env python3
"""A run of qx_test_run that ctest killed for its time-out (its whole process tree, at once)
leaves its folder behind; the next run's start removes it. A folder whose run still lives,
and a folder qx_test_run did not make, stay.

Usage: killed_run_folder_test.py QX_TEST_RUN
"""
import atexit
import os
import signal
import subprocess
import sys
import tempfile
import time

runner = sys.argv[1]
base = tempfile.mkdtemp(prefix="base-")
env = dict(os.environ, QX_TEST_SCRATCH=base)
# Bounds of a hang: each step is a program's start, however slow a busy machine makes it.
STEP = 120


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def folders():
    return sorted(name for name in os.listdir(base) if name.startswith("qxt-"))


def started(marker):
    """A run whose test writes its home to `marker` and then waits to be killed; the folder
    it made, once the test is running in it."""
    before = set(folders())
    run = subprocess.Popen([runner, sys.executable, "-c",
                            "import os, sys, time\n"
                            "open(sys.argv[1], 'w').write(os.environ['HOME'])\n"
                            "time.sleep(3600)\n", marker], env=env)
    end = time.monotonic() + STEP
    while not (os.path.exists(marker) and os.path.getsize(marker) > 0):
        if time.monotonic() > end or run.poll() is not None:
            fail("the test in qx_test_run did not start")
        time.sleep(0.02)
    made = sorted(set(folders()) - before)
    if len(made) != 1:
        fail("folders made by one run: %r" % made)
    return run, made[0]


def killed_tree(run):
    """As ctest ends a test out of time: the runner and its test, each with SIGKILL."""
    test_pids = subprocess.run(["pgrep", "-P", str(run.pid)], capture_output=True, text=True).stdout.split()
    for pid in [run.pid] + [int(p) for p in test_pids]:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    run.wait()


scratch = tempfile.mkdtemp(prefix="markers-")
killed, killed_folder = started(os.path.join(scratch, "killed"))
alive, alive_folder = started(os.path.join(scratch, "alive"))
# Whatever the road, the living run is told to end before this script does.
atexit.register(lambda: alive.poll() is None and (alive.send_signal(signal.SIGTERM), alive.wait(STEP)))
foreign = os.path.join(base, "qxt-foreign")
os.mkdir(foreign)
killed_tree(killed)
if killed_folder not in folders():
    fail("the killed run's folder was gone before any other run")

# The next run: a test that does nothing.
done = subprocess.run([runner, "true"], env=env, capture_output=True, text=True, timeout=STEP)
if done.returncode != 0:
    fail("qx_test_run true ended with %d: %s" % (done.returncode, done.stderr))
left = folders()
print("folders after the next run:", left, flush=True)
if killed_folder in left:
    fail("the killed run's folder %s stays after the next run" % killed_folder)
if alive_folder not in left:
    fail("the folder of a run that still lives was removed")
if "qxt-foreign" not in left:
    fail("a folder qx_test_run did not make was removed")

alive.send_signal(signal.SIGTERM)
alive.wait(STEP)
if alive_folder in folders():
    fail("the living run's folder stays after its own end")
print("PASS")
