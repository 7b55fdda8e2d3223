#!/usr/bin/env python3
"""The X server of an end-to-end test serves a client that comes as another leaves: it does
not reset when its last client is gone (a reset closes the connections accepted and not yet
set up: a qx starting as an xdotool look-up ended found "no display" on a server that ran on).
Exit code 77 (skipped) without Xvfb or xprop. The argument (qx) is not used.
"""
import os
import socket
import struct
import subprocess

import cqww_contest_e2e as e2e

# Connection setups, each right after another client's setup and leave: with a reset at each
# leave, one in ten or more was closed on an idle machine.
PAIRS = 300
# X connection setup, little-endian, protocol 11.0, no authorization.
SETUP = b"l\0" + struct.pack("<HHHHxx", 11, 0, 0, 0)


def set_up(display):
    """One client's connection setup on the display's socket, then its leave: None when the
    server accepted it, else what happened."""
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.settimeout(e2e.STEP)
    try:
        client.connect("/tmp/.X11-unix/X" + display.number)
        client.sendall(SETUP)
        answer = client.recv(1)
        if answer != b"\1":
            return "closed before its setup" if not answer else "setup refused (%r)" % answer
        return None
    except socket.timeout:
        return "no setup answer within %d s" % e2e.STEP
    except OSError as error:
        return "connection failed: %s" % error
    finally:
        client.close()


def xprop(display, *args):
    return subprocess.run(["xprop", "-root", *args], env=dict(os.environ, DISPLAY=display.name),
                          capture_output=True, text=True, timeout=e2e.STEP)


def main():
    e2e.require_tools("Xvfb", "xprop")
    display = e2e.Display()
    try:
        display.name  # waits for the server to say its number

        # What one client leaves on the root window is there for the next: no reset between.
        xprop(display, "-f", "_QX_PROBE", "8s", "-set", "_QX_PROBE", "kept")
        read = xprop(display, "_QX_PROBE").stdout.strip()
        if read != '_QX_PROBE(STRING) = "kept"':
            e2e.fail("the root window property set by the last client is gone: %r (the server reset)" % read)

        # A client coming as another leaves is set up, every time.
        for pair in range(PAIRS):
            for which in ("leaving", "coming"):
                trouble = set_up(display)
                if trouble:
                    e2e.fail("pair %d, the %s client: %s" % (pair + 1, which, trouble))
        print("PASS")
    finally:
        display.close()


if __name__ == "__main__":
    main()
