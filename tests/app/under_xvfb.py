#!/usr/bin/env python3
"""Runs a UI test executable on an X server of its own: an Xvfb on a free display number,
the program on Qt's xcb platform. Exit code 77 (skipped) without Xvfb.

usage: under_xvfb.py PROGRAM [ARGUMENTS...]
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import cqww_contest_e2e as e2e  # noqa: E402


def main():
    if not shutil.which("Xvfb"):
        print("SKIP: Xvfb is not installed (scripts/setup installs it)")
        sys.exit(77)
    display = e2e.Display()
    try:
        env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
        sys.exit(subprocess.run(sys.argv[1:], env=env).returncode)
    finally:
        display.close()


if __name__ == "__main__":
    main()
