#!/usr/bin/env python3
"""qx -h and qx --help print the usage on standard output and end at once, with no display
and no data folder touched; the usage line is the one the README gives."""
import os
import re
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def main():
    qx = os.path.abspath(sys.argv[1])
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme = re.search(r"^`(qx \[-a[^`]*)`$", f.read(), re.M)
    if not readme:
        fail("the README gives no usage line")
    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=home)
        for option in ("-h", "--help"):
            result = subprocess.run([qx, option], env=env, capture_output=True, text=True, timeout=20)
            print(option, "->", result.returncode, repr(result.stdout[:80]))
            if result.returncode != 0:
                fail("%s ended with %d: %s" % (option, result.returncode, result.stderr))
            if not result.stdout.startswith("Usage:") or readme.group(1) not in result.stdout:
                fail("%s printed %r, not the README's usage %r" % (option, result.stdout, readme.group(1)))
        if os.path.exists(os.path.join(home, "data")):
            fail("the data root was made")
    print("PASS")


if __name__ == "__main__":
    main()
