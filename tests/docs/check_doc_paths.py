#!/usr/bin/env python3
"""Keeps the README and the architecture page true to the tree.

Every repository path they name in backquotes must exist (a <name> part or a * matches any
name), the architecture page's folder table must list exactly the folders under src/, and the
README must stay short enough to read: at most 250 lines, none over 300 characters.
"""
import glob
import os
import re
import sys

TOP = ("src/", "tests/", "bench/", "fuzz/", "doc/", "scripts/", "cmake/", "data/", ".ci/")
QUOTED = re.compile(r"`([^`\s]+)`")
FOLDER_ROW = re.compile(r"^\|\s*`(src/[^`]*)`\s*\|", re.M)


def named_paths(text):
    for token in QUOTED.findall(text):
        token = token.rstrip(".,;:")
        if token.startswith(TOP):
            yield token


def exists(root, path):
    pattern = re.sub(r"<[^>]*>", "*", path)
    return bool(glob.glob(os.path.join(root, pattern.rstrip("/"))))


def main(root):
    faults = []
    documents = {name: open(os.path.join(root, name), encoding="utf-8").read()
                 for name in ("README.md", "doc/ARCHITECTURE.md")}
    for name, text in documents.items():
        for path in named_paths(text):
            if not exists(root, path):
                faults.append(f"{name} names {path}, which does not exist")

    listed = {p.rstrip("/") for p in FOLDER_ROW.findall(documents["doc/ARCHITECTURE.md"])}
    actual = {os.path.relpath(d, root) for d, _, _ in os.walk(os.path.join(root, "src"))}
    actual.discard("src")
    actual = {d for d in actual if "__pycache__" not in d}
    for folder in sorted(actual - listed):
        faults.append(f"doc/ARCHITECTURE.md does not list {folder}/")
    for folder in sorted(listed - actual):
        faults.append(f"doc/ARCHITECTURE.md lists {folder}/, which is not under src/")

    readme = documents["README.md"].split("\n")
    if len(readme) > 250:
        faults.append(f"README.md has {len(readme)} lines (at most 250)")
    for number, line in enumerate(readme, 1):
        if len(line) > 300:
            faults.append(f"README.md line {number} has {len(line)} characters (at most 300)")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
