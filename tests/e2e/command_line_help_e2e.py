#!/usr/bin/env python3
"""The command lines of qx and qxRotators as a user types them, with no display at all:
-h and --help print the usage on standard output and end at once (the usage line of qx is
the one the README gives); --version prints the version; an option the program does not
know, or one without its value, prints the usage on standard error and ends with status 2,
making no data folder and no log. Each program's usage and manual page list the same options.

Arguments: the built qx, the built qxRotators, the folder of the built manual pages.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cqww_contest_e2e as e2e  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def run(program, args, env, cwd):
    result = subprocess.run([program] + args, env=env, cwd=cwd, capture_output=True, text=True, timeout=e2e.STEP)
    print(os.path.basename(program), " ".join(args), "->", result.returncode, repr(result.stdout[:60]),
          repr(result.stderr[:60]))
    return result


def manual_options(folder, name):
    page = os.path.join(folder, name + ".1")
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat")
    result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True, env=env)
    if result.returncode != 0 or result.stderr.strip():
        fail("%s: %s" % (page, result.stderr))
    options = re.search(r"^OPTIONS$(.*?)^\S", result.stdout, re.M | re.S)
    if not options:
        fail("%s has no OPTIONS" % page)
    return set(OPTION.findall(options.group(1)))


def main():
    qx, rotators, manuals = (os.path.abspath(a) for a in sys.argv[1:4])
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        readme = re.search(r"^`(qx \[-a[^`]*)`$", f.read(), re.M)
    if not readme:
        fail("the README gives no usage line")
    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=home)
        work = os.path.join(home, "work")
        os.mkdir(work)
        usages = {}
        for program in (qx, rotators):
            name = os.path.basename(program)
            for option in ("-h", "--help"):
                result = run(program, [option], env, work)
                if result.returncode != 0 or result.stderr:
                    fail("%s %s ended with %d: %s" % (name, option, result.returncode, result.stderr))
                if not result.stdout.startswith("Usage:"):
                    fail("%s %s printed %r" % (name, option, result.stdout))
                usages[name] = result.stdout
            for option in ("-h", "--help", "--version"):
                if not re.search(r"(?<![\w-])%s(?![\w-])" % option, usages[name]):
                    fail("the usage of %s does not give %s: %r" % (name, option, usages[name]))
            result = run(program, ["--version"], env, work)
            if result.returncode != 0 or not re.fullmatch(r"%s \(Quoxtera\) \S+\n" % name, result.stdout):
                fail("%s --version: %d %r %r" % (name, result.returncode, result.stdout, result.stderr))
            if shutil.which("man"):
                listed = manual_options(manuals, name)
                given = set(OPTION.findall(usages[name]))
                if listed != given:
                    fail("%s: the manual page gives %s, the usage %s" % (name, sorted(listed), sorted(given)))
        if readme.group(1) not in usages["qx"]:
            fail("qx -h printed %r, not the README's usage %r" % (usages["qx"], readme.group(1)))

        for program, args, fault in ((qx, ["--bogus"], "unknown option --bogus"),
                                     (qx, ["-n", "-x", "cqww"], "unknown option -x"),
                                     (qx, ["-a"], "option -a needs a value"),
                                     (rotators, ["--bogus"], "unknown option --bogus"),
                                     (rotators, ["-a", "root", "-n"], "unknown option -n"),
                                     (rotators, ["-i"], "option -i needs a value")):
            name = os.path.basename(program)
            result = run(program, args, env, work)
            if result.returncode != 2 or result.stdout:
                fail("%s %s ended with %d, printing %r" % (name, " ".join(args), result.returncode, result.stdout))
            if not result.stderr.startswith("%s: %s\n" % (name, fault)) or usages[name] not in result.stderr:
                fail("%s %s said %r, not %r and the usage" % (name, " ".join(args), result.stderr, fault))
        if os.listdir(work):
            fail("the options made %s in the current folder" % os.listdir(work))
        if os.path.exists(os.path.join(home, "data")):
            fail("the data root was made")
    print("PASS")


if __name__ == "__main__":
    main()
