#!/usr/bin/env python3
"""Checks that every unit under src/ includes only its own layer or lower ones.

Layers, bottom up: platform, foundation (not foundation/windows), the contest core, the
application object (src/app), the windows and dialogs. A file is a window file when it
lies in a ui/ folder or is one of the Qt units of foundation/windows (it or its header
includes Qt). The rotator program is its own program and is not checked here. qx_base
linking alone guards the two bottom layers at link time; this guards the rest.

The contest core has layers of its own, so that the road of a QSO runs one way: the log
store at the bottom; the operating position's state over it (station/: plain data every
subsystem reads, set by the subsystems that own the behaviour); refdata and the rules above it, with the log's index that counts
through them; the QTC store and the log's housekeeping (cleaning, merging, backups, notes)
above those; the log's change road (opening, recounting, the entry line and text commands)
and the other subsystems on top, calling into all of them.
"""
import os
import re
import sys

# The contest core's layers, bottom up: each is a list of folders (with the slash); a unit
# belongs to the layer of the longest folder that holds it, the top one when none does.
CORE_LAYERS = [
    ("log store", ["log/store/"]),
    ("station state", ["station/"]),
    ("refdata and rules", ["refdata/", "rules/", "log/file/", "log/index/"]),
    ("QTC store and log housekeeping", ["qtc/", "log/housekeeping/"]),
    ("log road and the other subsystems", []),
]
LAYER_NAMES = (["platform", "foundation"] + [name for name, _ in CORE_LAYERS]
               + ["application", "windows"])
APPLICATION = len(LAYER_NAMES) - 2
WINDOWS = len(LAYER_NAMES) - 1
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<Q', re.M)


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def uses_qt(src, rel):
    stem = os.path.splitext(rel)[0]
    for ext in (".h", ".cpp"):
        path = os.path.join(src, stem + ext)
        if os.path.exists(path) and QT_INCLUDE.search(read(path)):
            return True
    return False


def core_layer(rel):
    best, found = len(CORE_LAYERS) - 1, ""
    for index, (_, folders) in enumerate(CORE_LAYERS):
        for folder in folders:
            if rel.startswith(folder) and len(folder) > len(found):
                best, found = index, folder
    return 2 + best


def layer(src, rel):
    parts = rel.split("/")
    if parts[0] == "platform":
        return 0
    if parts[0] == "foundation" and (len(parts) < 2 or parts[1] != "windows"):
        return 1
    if "ui" in parts[:-1] or rel == "app/main.cpp" or uses_qt(src, rel):
        return WINDOWS
    if parts[0] == "app":
        return APPLICATION
    return core_layer(rel)


def main():
    src = os.path.abspath(sys.argv[1])
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(root, name), src)
            if rel.startswith("rotators/"):
                continue
            own = layer(src, rel)
            for included in INCLUDE.findall(read(os.path.join(src, rel))):
                if not os.path.exists(os.path.join(src, included)):
                    continue  # generated files and includes relative to the file
                other = layer(src, included)
                if other > own:
                    faults.append(f"{rel} ({LAYER_NAMES[own]}) includes {included} ({LAYER_NAMES[other]})")
    for fault in sorted(faults):
        print(fault)
    print(f"{len(faults)} include(s) reach up a layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
