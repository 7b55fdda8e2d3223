#!/usr/bin/env python3
"""Checks that the includes under src/ run one way: down the program's layers.

Every unit belongs to a group: its top folder, except that each subsystem's ui/ folders form a
group of their own ("radio/ui"), the log folder splits into the store, the file, the index, the
housekeeping, the entry line and the road (the rest of log/), foundation/windows (the Qt
controls every window uses) is a group apart from the rest of foundation, and main.cpp sits on
top of everything. The groups stand in one order, bottom up (GROUPS below); a unit includes only
its own group or groups below it. The one tie is the rules' knot: refdata, the rules, the log
file and the log's index count through each other and share a place. The rotator program is its
own program and is not checked here.

A new folder has no place until it is given one in GROUPS, so the check names it rather than
guessing.

With --self-test the check plants an upward include into a copy of the tree and must fail on it.
"""
import os
import re
import shutil
import sys
import tempfile

# Bottom up. A tuple shares one place; the rest are one group each.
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
    # the windows (qx_ui)
    "icons",
    "foundation/windows",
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
RANK = {}
for place, entry in enumerate(GROUPS):
    for name in entry if isinstance(entry, tuple) else (entry,):
        RANK[name] = place
LOG_PARTS = ("store", "file", "index", "housekeeping", "entry")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def group(rel):
    parts = rel.split("/")
    if parts[-1] == "main.cpp":
        return "main"
    if "ui" in parts[:-1]:
        return parts[0] + "/ui"
    if parts[0] == "log" and len(parts) > 2 and parts[1] in LOG_PARTS:
        return "log/" + parts[1]
    if parts[0] == "foundation" and len(parts) > 2 and parts[1] == "windows":
        return "foundation/windows"
    return parts[0]


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def includes(src):
    """Yields (unit, included header) for every include of a file under src."""
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(root, name), src)
            if rel.startswith("rotators/"):
                continue
            for included in INCLUDE.findall(read(os.path.join(src, rel))):
                if os.path.exists(os.path.join(src, included)):  # not generated, not relative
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


def check(src):
    faults, edges = [], set()
    for rel, included in includes(src):
        own, other = group(rel), group(included)
        for name in (own, other):
            if name not in RANK:
                faults.append(f"{name} has no place in the order of groups (check_layers.py GROUPS)")
        if own == other or own not in RANK or other not in RANK:
            continue
        edges.add((own, other))
        if RANK[other] > RANK[own]:
            faults.append(f"{rel} ({own}) includes {included} ({other}), a group above it")
    declared = [sorted(e) for e in GROUPS if isinstance(e, tuple)]
    for knot in knots(edges):
        if knot not in declared:
            faults.append("groups that include each other: " + ", ".join(knot))
    return sorted(set(faults))


def self_test(src):
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "src")
        shutil.copytree(src, copy, ignore=shutil.ignore_patterns("*.txt", "*.in", "*.png", "*.ico"))
        planted = os.path.join(copy, "ports", "serial.cpp")
        with open(planted, "a", encoding="latin-1") as f:
            f.write('\n#include "scripting/lua_engine.h"\n')
        faults = check(copy)
    wanted = "ports/serial.cpp (ports) includes scripting/lua_engine.h (scripting), a group above it"
    if wanted not in faults:
        print("a planted upward include was not reported; the check reported:")
        for fault in faults:
            print(" ", fault)
        return 1
    print("the planted upward include was reported")
    return 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = os.path.abspath(args[0])
    if "--self-test" in sys.argv:
        return self_test(src)
    faults = check(src)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) or group(s) out of order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
