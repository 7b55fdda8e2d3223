#!/usr/bin/env python3
"""Checks that the includes under src/ run one way: down the programs' layers.

Every unit belongs to a group: its top folder, except that each subsystem's ui/ folders form a
group of their own ("radio/ui", "foundation/ui"), the log folder splits into the store, the
file, the index, the housekeeping, the entry line and the road (the rest of log/), and each
program's main.cpp sits on top of its program. So a folder's group, and with it its layer, is
read from its name alone.

qx's groups stand in one order, bottom up (GROUPS below); a unit includes only its own group or
groups below it. The one tie is the rules' knot: refdata, the rules, the log file and the log's
index count through each other and share a place. Apart from that tie no groups may reach each
other both ways, whatever their places.

The rotator program (src/rotators/) is a program of its own over some of qx's libraries: its
groups stand in an order of their own (ROTATOR_GROUPS) that names the qx groups it links, and
where it links only part of a group (PARTLY), the headers of that part. It includes nothing
else of qx (no main window, no app/, no ui/ folder of qx), and nothing of qx includes it.

Includes are read as the compiler reads them: any spacing ("#include", "# include", a tab, no
blank before the name), quoted names first beside the including file (so "../radio/x.h"
counts), then through the include path; names in angle brackets through the include path. The
include path is the build's own (compile_commands.json in the build folder given with --build),
so the generated headers count as their folders'. A header found outside src/ and the
generated folders is not ours and is not checked.

A new folder has no place until it is given one in GROUPS, so the check names it rather than
guessing.

With --self-test the check plants each way of reaching up (a relative name, angle brackets, no
blank, the rotator program including qx's main window, two groups including each other) into its
own copy of the tree, and must report each.
"""
import json
import os
import re
import shlex
import shutil
import sys
import tempfile

# qx, bottom up. A tuple shares one place; the rest are one group each.
GROUPS = [
    # the base: links alone (qx_base)
    "platform",
    "foundation",
    # the contest core (qx_core): the store, the operating position, the rules' knot...
    "log/store",
    "station",
    ("refdata", "rules", "log/file", "log/index"),
    "qtc",
    "log/housekeeping",
    # ...the station's devices and the keying over them...
    "ports",
    "control",
    "radio",
    "audio",
    "keying",
    # ...the log's change road and the subsystems it tells...
    "log",
    "maps",
    "cluster",
    "network",
    "windows",
    "output",
    "log/entry",
    "scripting",
    # the application object (qx_core, no Qt)
    "app",
    # the windows (qx_ui): the Qt helpers both programs share, the icons, the window bases
    # and controls every window uses, then the subsystems' windows
    "platform/ui",
    "icons",
    "foundation/ui",
    "refdata/ui",
    "radio/ui",
    "rules/ui",
    "cluster/ui",
    "ports/ui",
    "audio/ui",
    "qtc/ui",
    "keying/ui",
    "control/ui",
    "network/ui",
    "log/ui",
    "output/ui",
    "maps/ui",
    "scripting/ui",
    "windows/ui",
    "app/ui",
    "main",
]

# qxRotators, bottom up, as src/rotators/CMakeLists.txt and src/rotators/ui/CMakeLists.txt link
# it: qx_base (platform, foundation), qx_lan (part of network), ports' byte buffer compiled in,
# its own core, then for its windows the program icons and the Qt helpers both programs share.
ROTATOR_GROUPS = [
    "platform",
    "foundation",
    "network",
    "ports",
    "rotators",
    "icons",
    "platform/ui",
    "rotators/ui",
    "rotators/main",
]
PARTLY = {
    "network": {"network/lan_frame.h", "network/network_trace.h", "network/ether_network.h"},
    "ports": {"ports/byte_buffer.h"},
}
ROTATORS_OWN = {"rotators", "rotators/ui", "rotators/main"}


def places(order):
    rank = {}
    for place, entry in enumerate(order):
        for name in entry if isinstance(entry, tuple) else (entry,):
            rank[name] = place
    return rank


RANK = places(GROUPS)
ROTATOR_RANK = places(ROTATOR_GROUPS)
LOG_PARTS = ("store", "file", "index", "housekeeping", "entry")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.M)
UNIT = re.compile(r"\.(h|hh|hpp|c|cc|cpp|cxx|inl|inc|ipp)(\.in)?$")


def group(rel):
    parts = rel.split("/")
    if parts[-1] == "main.cpp" and len(parts) == 2:
        return "rotators/main" if parts[0] == "rotators" else "main"
    if "ui" in parts[:-1]:
        return parts[0] + "/ui"
    if parts[0] == "log" and len(parts) > 2 and parts[1] in LOG_PARTS:
        return "log/" + parts[1]
    return parts[0]


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def include_path(src, build):
    """The directories the compiler searches for the programs' units, as the build gives them
    (-I, -iquote), src/ first."""
    dirs = [src]
    database = os.path.join(build, "compile_commands.json") if build else None
    if database and os.path.exists(database):
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
        built_from = (src, os.path.join(build, "src"))
        for entry in entries:
            unit = os.path.join(entry.get("directory", ""), entry.get("file", ""))
            if all(os.path.relpath(unit, d).startswith("..") for d in built_from):
                continue  # a test's or a benchmark's own include path
            args = entry.get("arguments") or shlex.split(entry.get("command", ""))
            for i, arg in enumerate(args):
                for flag in ("-I", "-iquote"):
                    if arg == flag and i + 1 < len(args):
                        found = args[i + 1]
                    elif arg.startswith(flag) and len(arg) > len(flag):
                        found = arg[len(flag):]
                    else:
                        continue
                    found = os.path.normpath(os.path.join(entry.get("directory", ""), found))
                    if found not in dirs:
                        dirs.append(found)
    return dirs


def roots(src, path, build):
    """The folders laid out like src/: src/ itself and the build's folders of generated headers."""
    found = [src]
    if build:
        build = os.path.normpath(build)
        for d in path:
            inside = os.path.relpath(d, build)
            if not inside.startswith("..") and "_autogen" not in inside and d not in found:
                found.append(d)
    return found


def resolve(unit_dir, name, quoted, path):
    for d in ([unit_dir] if quoted else []) + path:
        candidate = os.path.normpath(os.path.join(d, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def ours(file, tree):
    for root in tree:
        rel = os.path.relpath(file, root)
        if not rel.startswith(".."):
            return rel
    return None


def includes(src, path, tree):
    """Yields (unit, included header) for every include of a file under src that finds one of ours."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not UNIT.search(name):
                continue
            unit = os.path.join(root, name)
            rel = os.path.relpath(unit, src)
            for quoted, angled in INCLUDE.findall(read(unit)):
                found = resolve(root, quoted or angled, bool(quoted), path)
                included = ours(found, tree) if found else None
                if included is not None:
                    yield rel, included


def knots(edges):
    """The groups that reach each other (strongly connected, more than one group)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):  # Tarjan's, small enough to recurse
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def fault(rel, own, included, other):
    """What is wrong with one include across groups, or None."""
    if own in ROTATORS_OWN:
        if other not in ROTATOR_RANK:
            return f"{rel} ({own}) includes {included} ({other}), which qxRotators does not link"
        if other in PARTLY and included not in PARTLY[other]:
            return (f"{rel} ({own}) includes {included} ({other}), a part of {other} "
                    "that qxRotators does not link")
        if ROTATOR_RANK[other] > ROTATOR_RANK[own]:
            return f"{rel} ({own}) includes {included} ({other}), a group above it"
        return None
    if other in ROTATORS_OWN:
        return f"{rel} ({own}) includes {included} ({other}), a part of the rotator program"
    if RANK[other] > RANK[own]:
        return f"{rel} ({own}) includes {included} ({other}), a group above it"
    return None


def check(src, path=None, tree=None):
    src = os.path.normpath(src)
    path = path or [src]
    tree = tree or [src]
    known = set(RANK) | ROTATORS_OWN
    faults, edges = [], set()
    for rel, included in includes(src, path, tree):
        own, other = group(rel), group(included)
        for name in (own, other):
            if name not in known:
                faults.append(f"{name} has no place in the order of groups (check_layers.py GROUPS)")
        if own == other or own not in known or other not in known:
            continue
        edges.add((own, other))
        wrong = fault(rel, own, included, other)
        if wrong:
            faults.append(wrong)
    declared = [sorted(e) for e in GROUPS if isinstance(e, tuple)]
    for knot in knots(edges):
        if knot not in declared:
            faults.append("groups that include each other: " + ", ".join(knot))
    return sorted(set(faults))


# Each way of reaching up, planted alone in its own copy: what it is, the lines planted (file,
# line; each line is one the compiler accepts) and the fault the report must hold.
ABOVE = "ports/serial.cpp (ports) includes radio/radio_manager.h (radio), a group above it"
KNOT = "groups that include each other: "
PLANTS = [
    ("a relative name", [("ports/serial.cpp", '#include "../radio/radio_manager.h"')], ABOVE),
    ("angle brackets", [("ports/serial.cpp", "#include <radio/radio_manager.h>")], ABOVE),
    ("no blank", [("ports/serial.cpp", '#include"radio/radio_manager.h"')], ABOVE),
    ("blanks and a tab", [("ports/serial.cpp", ' #  include\t"radio/radio_manager.h"')], ABOVE),
    ("the rotator program including qx's main window",
     [("rotators/ui/rot_main_dlg.cpp", '#include "app/ui/main_frame.h"')],
     "rotators/ui/rot_main_dlg.cpp (rotators/ui) includes app/ui/main_frame.h (app/ui), "
     "which qxRotators does not link"),
    ("the rotator core including a window base of qx",
     [("rotators/rot_app.cpp", '#include "foundation/ui/child_wnd.h"')],
     "rotators/rot_app.cpp (rotators) includes foundation/ui/child_wnd.h (foundation/ui), "
     "which qxRotators does not link"),
    ("two groups of windows including each other",
     [("maps/ui/world_map_wnd.cpp", '#include "radio/ui/radio_wnd.h"'),
      ("radio/ui/radio_wnd.cpp", '#include "maps/ui/world_map_wnd.h"')],
     KNOT + "maps/ui, radio/ui"),
]


def self_test(src, path, tree):
    """Plants each form in its own copy of src/; fails unless the check reports each."""
    already = set(check(src, path, tree))
    missed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for number, (what, lines, wanted) in enumerate(PLANTS):
            copy = os.path.join(tmp, f"src{number}")
            shutil.copytree(src, copy, ignore=shutil.ignore_patterns("*.txt", "*.png", "*.ico"))
            for planted, line in lines:
                with open(os.path.join(copy, planted), "a", encoding="latin-1") as f:
                    f.write("\n" + line + "\n")
            moved = [copy if d == src else d for d in path]
            faults = set(check(copy, moved, [copy if d == src else d for d in tree])) - already
            if wanted in faults:
                print(f"reported: {what}")
            else:
                missed += 1
                print(f"NOT reported: {what}; wanted {wanted!r}; the check reported:")
                for found in sorted(faults):
                    print("   ", found)
    return 1 if missed else 0


def main():
    args = sys.argv[1:]
    build = None
    if "--build" in args:
        at = args.index("--build")
        build = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    positional = [a for a in args if not a.startswith("--")]
    src = os.path.normpath(os.path.abspath(positional[0]))
    path = include_path(src, build)
    tree = roots(src, path, build)
    if "--self-test" in args:
        return self_test(src, path, tree)
    faults = check(src, path, tree)
    for fault_text in faults:
        print(fault_text)
    print(f"{len(faults)} include(s) or group(s) out of order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
