#!/usr/bin/env python3
"""An installed copy as a user gets it from `cmake --install`, checked from outside.

usage: install_test.py stage CMAKE BUILD STAGE  installs BUILD into STAGE/staged (DESTDIR,
                                             prefix /usr) and copies that prefix to
                                             STAGE/moved/opt/qx
       install_test.py tree STAGE SOURCE     the installed files are the programs, the manual
                                             and Lua reference of SOURCE/doc, the desktop
                                             entries, the MIME type, the icons and the manual
                                             pages, and the install manifest lists them all
       install_test.py desktop STAGE         the entries pass desktop-file-validate and name
                                             the installed program, icon and log type
       install_test.py version STAGE VERSION each program of both prefixes prints its version
                                             with no display to open
       install_test.py manpages STAGE SOURCE the pages render without a warning and give
                                             every option the README gives
       install_test.py scripts SOURCE BUILD  scripts/install for one user, again, then
                                             scripts/uninstall: the desktop's caches know the
                                             log type and then no longer, and nothing of the
                                             install stays behind but the caches
Exit code 77 (skipped) when a tool a check needs is missing.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PREFIX = "usr"
MOVED = os.path.join("moved", "opt", "qx")
PROGRAMS = ("qx", "qxRotators")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def skip(message):
    print("SKIP:", message)
    sys.exit(77)


def prefix(stage, moved=False):
    return os.path.join(stage, MOVED if moved else os.path.join("staged", PREFIX))


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, names in os.walk(root) for f in names)


def stage(cmake, build, stage):
    shutil.rmtree(stage, ignore_errors=True)
    staged = os.path.join(stage, "staged")
    # cmake --install writes its manifest into the build folder, where a user's own install
    # keeps the list the README removes it by: that one is put back.
    manifest = os.path.join(build, "install_manifest.txt")
    kept = open(manifest, "rb").read() if os.path.exists(manifest) else None
    try:
        if kept is not None:
            os.remove(manifest)  # perhaps root's, left by an install through sudo
        subprocess.run([cmake, "--install", build, "--prefix", "/" + PREFIX], check=True,
                       env=dict(os.environ, DESTDIR=staged), stdout=subprocess.DEVNULL)
        shutil.copy(manifest, os.path.join(stage, "install_manifest.txt"))
    finally:
        if kept is None:
            if os.path.exists(manifest):
                os.remove(manifest)
        else:
            with open(manifest, "wb") as f:
                f.write(kept)
    shutil.copytree(prefix(stage), prefix(stage, moved=True), symlinks=True)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail(path + " is not a PNG file")
    return struct.unpack(">II", head[16:24])


def tree(stage, source):
    p = prefix(stage)
    installed = set(files_under(p))
    expected = {"bin/qx", "bin/qxRotators", "share/quoxtera/LuaApiDoc.txt",
                "share/applications/qx.desktop", "share/applications/qxRotators.desktop",
                "share/mime/packages/quoxtera.xml", "share/man/man1/qx.1", "share/man/man1/qxRotators.1"}
    manual = os.path.join(source, "doc", "en")
    expected |= {"share/quoxtera/en/" + f for f in files_under(manual)}
    icons = {f for f in installed if f.startswith("share/icons/hicolor/")}
    missing = sorted(expected - installed)
    stray = sorted(installed - expected - icons)
    if missing or stray:
        fail("missing %s, not expected %s" % (missing, stray))
    for name in PROGRAMS:
        if not os.access(os.path.join(p, "bin", name), os.X_OK):
            fail("bin/%s is not executable" % name)
    for f in files_under(manual) + ["../LuaApiDoc.txt"]:
        with open(os.path.join(manual, f), "rb") as a, open(os.path.join(p, "share/quoxtera/en", f), "rb") as b:
            if a.read() != b.read():
                fail("the installed %s differs from the sources'" % f)
    # hicolor/<n>x<n>/apps/<program>.png for both programs at every size, 48 among them (the
    # size the theme must have).
    sizes = {}
    for f in icons:
        m = re.fullmatch(r"share/icons/hicolor/(\d+)x\1/apps/(\w+)\.png", f)
        if not m:
            fail("%s is not an icon of the theme's layout" % f)
        if png_size(os.path.join(p, f)) != (int(m.group(1)),) * 2:
            fail("%s is not %sx%s pixels" % (f, m.group(1), m.group(1)))
        sizes.setdefault(m.group(2), set()).add(int(m.group(1)))
    if set(sizes) != set(PROGRAMS) or sizes["qx"] != sizes["qxRotators"] or 48 not in sizes["qx"]:
        fail("icon sizes: %s" % sizes)
    # Removing what the manifest lists (the paths under the prefix, without DESTDIR) leaves
    # nothing behind.
    listed = {os.path.relpath(line, "/" + PREFIX) for line in open(os.path.join(stage, "install_manifest.txt")).read().split("\n")
              if line}
    if listed != installed:
        fail("the manifest misses %s" % sorted(installed - listed))
    print("PASS: %d files" % len(installed))


def desktop_entry(path):
    entry = {}
    for line in open(path, encoding="utf-8"):
        if "=" in line and not line.startswith("#"):
            key, value = line.rstrip("\n").split("=", 1)
            entry[key] = value
    return entry


def desktop(stage):
    tool = shutil.which("desktop-file-validate")
    if not tool:
        skip("desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)")
    p = prefix(stage)
    types = {}
    for xml in os.listdir(os.path.join(p, "share/mime/packages")):
        ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
        for t in ET.parse(os.path.join(p, "share/mime/packages", xml)).getroot().iter(ns + "mime-type"):
            types[t.get("type")] = [g.get("pattern") for g in t.iter(ns + "glob")]
    if types != {"application/x-quoxtera-log": ["*.qx4"]}:
        fail("MIME types: %s" % types)
    for name in PROGRAMS:
        path = os.path.join(p, "share/applications", name + ".desktop")
        result = subprocess.run([tool, path], capture_output=True, text=True)
        if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
            fail("%s: %s%s" % (path, result.stdout, result.stderr))
        entry = desktop_entry(path)
        program = entry["Exec"].split()[0]
        if not os.access(os.path.join(p, "bin", program), os.X_OK):
            fail("%s starts %s, which is not installed" % (path, program))
        if not os.path.exists(os.path.join(p, "share/icons/hicolor/48x48/apps", entry["Icon"] + ".png")):
            fail("%s shows icon %s, which is not installed" % (path, entry["Icon"]))
        if "HamRadio" not in entry["Categories"].split(";"):
            fail("%s is not in HamRadio" % path)
    logger = desktop_entry(os.path.join(p, "share/applications/qx.desktop"))
    if logger["Exec"] != "qx %f" or logger["MimeType"].rstrip(";").split(";") != list(types):
        fail("qx.desktop does not open a log given to it: %s" % logger)
    print("PASS")


def version(stage, number):
    # No display at all: a program that opened a window would end on the missing display.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    with tempfile.TemporaryDirectory() as home:
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=home)
        for moved in (False, True):
            for name in PROGRAMS:
                program = os.path.join(prefix(stage, moved), "bin", name)
                result = subprocess.run([program, "--version"], env=env, capture_output=True, text=True, timeout=20)
                if result.returncode != 0 or result.stdout != "%s (Quoxtera) %s\n" % (name, number) or result.stderr:
                    fail("%s --version: exit %d, %r, %r" % (program, result.returncode, result.stdout, result.stderr))
        if os.path.exists(os.path.join(home, "data")):
            fail("--version made the data root")
    print("PASS")


def manpages(stage, source):
    if not shutil.which("man"):
        skip("man is not installed")
    readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    synopsis = re.search(r"^`qx (\[.*\])`$", readme, re.M)
    if not synopsis:
        fail("the README gives no qx command line")
    options = re.findall(r"--?[a-z-]+", synopsis.group(1))
    for name in PROGRAMS:
        page = os.path.join(prefix(stage), "share/man/man1", name + ".1")
        result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                                env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat"))
        if result.returncode != 0 or result.stderr.strip():
            fail("%s: %s" % (page, result.stderr))
        text = result.stdout
        for heading in ("NAME", "SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT"):
            if not re.search(r"^%s$" % heading, text, re.M):
                fail("%s has no %s" % (page, heading))
        for option in (options if name == "qx" else []) + ["--version"]:
            if option not in text:
                fail("%s does not give %s" % (page, option))
    print("PASS")


MIME_CACHES = {"globs", "globs2", "magic", "aliases", "subclasses", "types", "icons", "generic-icons",
               "XMLnamespaces", "mime.cache", "treemagic", "version"}


def log_type_known(local):
    """Whether the caches under the prefix give .qx4 files their type and qx as the program."""
    def text(path):
        path = os.path.join(local, path)
        return open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    globbed = "application/x-quoxtera-log:*.qx4" in text("share/mime/globs2")
    opened = "application/x-quoxtera-log=qx.desktop;" in text("share/applications/mimeinfo.cache")
    return globbed, opened


def scripts(source, build):
    for tool in ("update-mime-database", "update-desktop-database", "gtk-update-icon-cache"):
        if not shutil.which(tool):
            skip("%s is not installed (scripts/setup installs it)" % tool)
    build = os.path.abspath(build)
    # A list an install of the README's former road left in the build folder is the user's:
    # it is put back.
    former = os.path.join(build, "install_manifest.txt")
    kept = open(former, "rb").read() if os.path.exists(former) else None
    try:
        scripts_roads(source, build)
    finally:
        if kept is not None:
            with open(former, "wb") as f:
                f.write(kept)


def scripts_roads(source, build):
    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=home, QX_BUILD_DIR=build)

        def run(script, path=env["PATH"]):
            result = subprocess.run([os.path.join(source, "scripts", script)], env=dict(env, PATH=path),
                                    capture_output=True, text=True, timeout=300)
            if result.returncode != 0:
                fail("scripts/%s: exit %d: %s%s" % (script, result.returncode, result.stdout, result.stderr))
            if os.path.exists(os.path.join(build, "install_manifest.txt")):
                fail("scripts/%s left install_manifest.txt in the build folder" % script)
            # Each line is read alone: a parenthesis closed on the next one leaves that line
            # saying something else.
            for line in result.stdout.splitlines():
                if line.count("(") != line.count(")"):
                    fail("scripts/%s: a line with an unclosed parenthesis: %r" % (script, line))
            return result.stdout

        local = os.path.join(home, ".local")
        manifest = os.path.join(local, "share/quoxtera/install_manifest.txt")
        # ~/.local/bin is on the PATH only from the next login on: the first install says so,
        # one from a session that has it does not.
        later = "%s/bin joins your PATH at your next login" % local
        said = run("install")
        if later not in said:
            fail("the first install does not say when its folder joins the PATH: %r" % said)
        # Nor does man find its page in this shell: the install names the page itself.
        if "man %s/share/man/man1/qx.1" % local not in said:
            fail("the first install does not say how to read the manual page now: %r" % said)
        said = run("install", path=os.path.join(local, "bin") + os.pathsep + env["PATH"])  # as after a new build
        if "PATH" in said:
            fail("an install already on the PATH speaks of it: %r" % said)
        listed = [line for line in open(manifest).read().split("\n") if line]
        missing = [f for f in listed if not os.path.isfile(f)]
        if missing or os.path.join(local, "bin/qx") not in listed:
            fail("installed %d files, missing %s" % (len(listed), missing))
        if log_type_known(local) != (True, True):
            fail("after the install the caches give .qx4 (type, program): %s" % (log_type_known(local),))
        if not os.path.exists(os.path.join(local, "share/icons/hicolor/icon-theme.cache")):
            fail("the icon cache was not made")

        run("uninstall")
        still = [f for f in listed + [manifest] if os.path.lexists(f)]
        if still:
            fail("left after scripts/uninstall: %s" % still)
        if log_type_known(local) != (False, False):
            fail("after the removal the caches still give .qx4 (type, program): %s" % (log_type_known(local),))
        left = files_under(local)
        unexpected = [f for f in left if not (f.startswith("share/mime/") and os.path.basename(f) in MIME_CACHES)
                      and f not in ("share/applications/mimeinfo.cache", "share/icons/hicolor/icon-theme.cache")]
        if unexpected:
            fail("left after scripts/uninstall beside the caches: %s" % unexpected)
        print("PASS: %d files installed and removed; the caches stay: %s" % (len(listed), " ".join(left)))


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    {"stage": stage, "tree": tree, "desktop": desktop, "version": version, "manpages": manpages,
     "scripts": scripts}[mode](*args)


if __name__ == "__main__":
    main()
