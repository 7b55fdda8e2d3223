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
where it links only part of a group (PARTLY), the headers of that part. Nothing it compiles
reaches anything else of qx (no main window, no app/, no ui/ folder of qx), however deep: a
header of qx it links is held to the same as its own files. Nothing of qx includes it.

The includes are the ones the compiler follows, not the text: the check runs the build's own
preprocessor with -H, which lists every file it opens, nested under the file that included it,
with each source's flags from compile_commands.json in the build folder given with --build (a
unity batch's sources each with the batch's flags). So an include through a macro, a line
splice, a comment or a digraph counts, one inside a comment, an "#if 0" or a raw string does
not, and an include is charged to the file that wrote it. A header no source includes, and any
file of src/ no command compiles, is preprocessed too, with the flags of the sources beside it.
A file found outside src/ and the build's folders of generated headers is not ours and is not
checked. A header a source's own flags force in (-include, joined to its name or not) is
charged to that source.

Two ways to reach up pass the preprocessor by: a header only moc includes (Q_MOC_INCLUDE, which
the compiler reads as nothing), and a name of another unit declared by hand (extern) instead of
through its header, which the program links all the same. The check reads each file's text for
both: a Q_MOC_INCLUDE is an include of the file that wrote it, and an extern declaration of a
name another file of ours declares or defines is charged as an include of that file (its header
where one declares it).

What reaches up only at link time is read from the build's object files (nm), as the compiler
wrote them: every function declaration is extern, whether it says so or not, at file scope or
inside a function. A file whose object needs a name that only a group above it defines calls up,
however it declared the name; and a header that declares a function or variable of the global
scope that a group above it defines leaves every caller in its group reaching up. The self-test
compiles the sources its link plants change.

One run of the preprocessor costs more in starting and in reading the standard and Qt headers
than in reading ours, so the files go in batches, one run per group and set of flags, lowest
first (see preprocess for why an include the batch hides cannot be one that reaches up). The
precompiled header is left out (DROP). A macro a file defines reaches the files after it in
its batch, as in the unity build but not in a build of one source at a time: so a file whose
directives name a macro another source of the batch defines is preprocessed again alone, where
an include such a macro hid (or made) is what a build of that source alone sees.

A new folder has no place until it is given one in GROUPS, so the check names it rather than
guessing.

With --self-test the check plants each form an include can take into a scratch copy of the
tree of its own, the plants side by side, and preprocesses again what each plant touches (of the
groups the plants write in and reach): every form that reaches up must be reported, and an
include the compiler ignores must not be.
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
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
    "network": {"network/lan_frame.h", "network/lan_kinds.h", "network/network_trace.h", "network/ether_network.h"},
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
UNIT = re.compile(r"\.(h|hh|hpp|c|cc|cpp|cxx|inl|inc|ipp)$")
SOURCE = re.compile(r"\.(c|cc|cpp|cxx)$")
OPENED = re.compile(r"^(\.+) (\S.*)$")  # a line of -H: one dot per level of nesting
BATCH = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"\n]+)"', re.M)  # CMake's unity batch file
# What a compile command says beyond the preprocessor's business: the output, the depfile, the
# compile step, and warnings as errors (the preprocessor's warnings are silenced instead). The
# precompiled header CMake makes of the standard and Qt headers (QX_PCH) is left out too: it holds
# none of ours, the sources compile without it (QX_PCH=OFF), and loading it for each run costs
# more than reading the headers a source includes itself.
DROP_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROP = {"-c", "-MD", "-MMD", "-Werror", "-Winvalid-pch"}
PCH = re.compile(r"/cmake_pch\.hxx$")
# A compiler's diagnostic (not a line of -H naming a header such as <system_error>).
DIAGNOSTIC = re.compile(r"(^|: )(fatal )?error: ")
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
DIRECTIVE = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(\w+)(.*)$", re.M)
DEFINE = re.compile(r"^[ \t]*(?:#|%:)[ \t]*define[ \t]+(\w+)", re.M)
WORD = re.compile(r"\b[A-Za-z_]\w*\b")
MOC_INCLUDE = re.compile(r'\bQ_MOC_INCLUDE\s*\(\s*[<"]([^">]+)[">]\s*\)')
# An extern declaration of a function or a variable (not a linkage block: extern "C" {): the
# name declared is the last word before its parameters, its array bounds, its value or its end.
EXTERN = re.compile(r'\bextern\s+(?:"C"\s+)?(?!"|template\b)([^;{}()]*?)\b([A-Za-z_]\w*)\s*(?:\(|\[|=|;)')


def group(rel):
    parts = rel.split("/")
    if parts[-1] == "main.cpp" and len(parts) == 2:
        return "rotators/main" if parts[0] == "rotators" else "main"
    if "ui" in parts[:-1]:
        return parts[0] + "/ui"
    if parts[0] == "log" and len(parts) > 2 and parts[1] in LOG_PARTS:
        return "log/" + parts[1]
    return parts[0]


def inside(path, root):
    rel = os.path.relpath(path, root)
    return None if rel == ".." or rel.startswith("../") else rel


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def rotator_unit(rel):
    """Whether qxRotators compiles this file or a file that includes it as its own: its own
    folders, the groups it links whole, and the parts it links of the others."""
    own = group(rel)
    if own in ROTATORS_OWN:
        return True
    if own not in ROTATOR_RANK:
        return False
    return own not in PARTLY or re.sub(r"\.[^./]+$", ".h", rel) in PARTLY[own]


class Build:
    """The programs' sources with the build's flags for each, and the folders of headers that are
    ours (src/ and the build's generated ones)."""

    def __init__(self, src, build):
        self.src = src
        self.build = build
        database = os.path.join(build, "compile_commands.json")
        if not os.path.exists(database):
            raise SystemExit(f"{database} is missing: configure the build first "
                             "(CMAKE_EXPORT_COMPILE_COMMANDS)")
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
        self.flagsets = []  # (directory, flags), each once
        self.sources = set()  # (rel, number of its flags); a source two targets compile, twice
        self.objects = []  # (object file, the sources of ours it compiles)
        self.roots = [src]
        for entry in entries:
            directory = entry.get("directory", "")
            file = os.path.normpath(os.path.join(directory, entry["file"]))
            if inside(file, src) is not None:
                sources = [file]
            elif inside(file, build) is not None and "/Unity/" in file:
                sources = [os.path.normpath(s) for s in BATCH.findall(read(file))]
            else:
                continue  # a test's, a benchmark's or a generated source
            sources = [s for s in sources if inside(s, src) is not None]
            if not sources:
                continue
            args = entry.get("arguments") or shlex.split(entry["command"])
            command = (directory, self.flags(args, directory, file))
            if command not in self.flagsets:
                self.flagsets.append(command)
            for source in sources:
                self.sources.add((inside(source, src), self.flagsets.index(command)))
            output = entry.get("output") or self.output(args)
            if output:
                self.objects.append((os.path.normpath(os.path.join(directory, output)),
                                     tuple(inside(source, src) for source in sources)))
            for found in self.include_dirs(command[1], directory):
                generated = inside(found, build)
                if generated is not None and "_autogen" not in generated and found not in self.roots:
                    self.roots.append(found)

    @staticmethod
    def output(args):
        for at, arg in enumerate(args[:-1]):
            if arg == "-o":
                return args[at + 1]
        return None

    @staticmethod
    def flags(args, directory, file):
        kept, skip = [], False
        for at, arg in enumerate(args):
            if skip:
                skip = False
            elif arg in DROP_WITH_VALUE:
                skip = True
            elif arg == "-include" and at + 1 < len(args) and PCH.search(args[at + 1]):
                skip = True
            elif arg in DROP or arg.startswith("-Werror="):
                pass
            elif not arg.startswith("-") and os.path.normpath(os.path.join(directory, arg)) == file:
                pass
            else:
                kept.append(arg)
        return kept

    @staticmethod
    def include_dirs(flags, directory):
        for i, arg in enumerate(flags):
            for flag in ("-I", "-iquote", "-isystem"):
                if arg == flag and i + 1 < len(flags):
                    yield os.path.normpath(os.path.join(directory, flags[i + 1]))
                elif arg.startswith(flag) and len(arg) > len(flag):
                    yield os.path.normpath(os.path.join(directory, arg[len(flag):]))


class Text:
    """A file's code (see Tree.code) and, found the first time they are asked for, what
    text_includes reads in it: its Q_MOC_INCLUDEs, the names it declares extern, its words, and
    whether it declares or defines a name otherwise."""

    def __init__(self, code):
        self.code = code
        self._moc = self._externs = self._words = None
        self._rest = ""
        self._declares = {}

    def moc_includes(self):
        if self._moc is None:
            self._moc = MOC_INCLUDE.findall(self.code)
        return self._moc

    def externs(self):
        if self._externs is None:
            self._externs = [match.group(2) for match in EXTERN.finditer(self.code)]
        return self._externs

    def words(self):
        if self._words is None:
            self._rest = EXTERN.sub(" ", self.code)
            self._words = set(WORD.findall(self._rest))
        return self._words

    def declares(self, name):
        """Whether the code outside its extern declarations declares or defines name (a type,
        then the name, then its parameters, bounds, value or end)."""
        if name not in self.words():
            return False
        if name not in self._declares:
            shape = re.compile(r"(\w+)[\s\*&>]+" + name + r"\s*[\(\[;=]")
            self._declares[name] = any(m.group(1) not in KEYWORDS for m in shape.finditer(self._rest))
        return self._declares[name]


class Tree:
    """One tree of sources laid out like src/ (src/ itself, or the self-test's copy of it),
    preprocessed with the build's flags."""

    def __init__(self, build, top=None, groups=None):
        """groups, when given, are the only groups surveyed; the other files are still there to
        be included and read."""
        self.build = build
        self.top = top or build.src
        self.groups = groups
        self.roots = [self.top if r == build.src else r for r in build.roots]
        self.flagsets = [(directory, self.move(flags)) for directory, flags in build.flagsets]
        self.sources = {s for s in build.sources if groups is None or group(s[0]) in groups}
        self.objects = list(build.objects)  # (object file, its sources), as link_faults reads them
        self.names = {}
        self.texts = {}

    def compile(self, rel, folder):
        """Compiles a changed source of this tree with its own flags into an object of its own in
        folder, which link_faults reads in place of the build's (the build's object of a unity
        batch stays for the batch's other sources)."""
        for source, number in sorted(e for e in self.sources if e[0] == rel):
            directory, flags = self.flagsets[number]
            output = os.path.join(folder, f"{len(self.objects)}.o")
            done = subprocess.run(list(flags) + ["-c", "-w", "-o", output, "-x", "c++", self.path(rel)],
                                  cwd=directory, capture_output=True, text=True, errors="replace")
            if done.returncode != 0:
                raise SystemExit(f"{rel} does not compile:\n{done.stderr}")
            self.objects = [(path, tuple(m for m in members if m != rel)) for path, members in self.objects]
            self.objects.append((output, (rel,)))

    def force(self, rel, extra):
        """Compiles one source with more flags (the self-test's planted options): a set of flags
        of its own, as CMake gives a source with options of its own."""
        for entry in [e for e in self.sources if e[0] == rel]:
            directory, flags = self.flagsets[entry[1]]
            self.flagsets.append((directory, flags + extra))
            self.sources.discard(entry)
            self.sources.add((rel, len(self.flagsets) - 1))

    def code(self, rel):
        """A file's text as the compiler reads it for names: line splices joined, comments
        blanked (string literals kept); "" for a file that is not there."""
        return self.read_once(rel).code

    def read_once(self, rel):
        """What the check reads from a file's text (its code, and what text_includes looks for),
        read once for each version of the file: a judge after a plant reads again only the
        files the plant changed."""
        path = self.path(rel)
        if path is None:
            return Text("")
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        text = self.texts.get(key)
        if text is None:
            code = read(path).replace("\\\n", "")
            text = Text(COMMENTS.sub(lambda m: " " if m.group(0).startswith("/") else m.group(0), code))
            self.texts[key] = text
        return text

    def directive_words(self, rel):
        return {w for _, rest in DIRECTIVE.findall(self.code(rel)) for w in WORD.findall(rest)}

    def defined_macros(self, rel):
        return set(DEFINE.findall(self.code(rel)))

    def move(self, flags):
        """The flags with the original src/ read as this tree's top."""
        if self.top == self.build.src:
            return list(flags)
        src = self.build.src
        moved = []
        for arg in flags:
            for prefix in ("", "-I", "-iquote", "-isystem", "-idirafter", "-include"):
                if arg == prefix + src or arg.startswith(prefix + src + "/"):
                    arg = prefix + self.top + arg[len(prefix) + len(src):]
                    break
            moved.append(arg)
        return moved

    def ours(self, path):
        """The name a file is included by (its path under src/ or a generated folder), or None."""
        name = self.names.get(path)
        if name is None:
            name = ""
            for root in self.roots:
                rel = inside(path, root)
                if rel is not None:
                    name = rel
                    break
            self.names[path] = name
        return name or None

    def path(self, rel):
        for root in self.roots:
            if os.path.isfile(os.path.join(root, rel)):
                return os.path.join(root, rel)
        return None

    def files(self):
        """Every file of src/ (of the groups surveyed) the compiler could read as code."""
        for root, dirs, files in os.walk(self.top):
            dirs.sort()
            for name in sorted(files):
                rel = os.path.relpath(os.path.join(root, name), self.top)
                if UNIT.search(name) and (self.groups is None or group(rel) in self.groups):
                    yield rel


def level(rel):
    """A file's place in qx's order (the rotator program's own files above all of qx; a group
    without a place below all, as it is reported anyway)."""
    own = group(rel)
    if own in RANK:
        return RANK[own]
    if own in ROTATORS_OWN:
        return len(GROUPS) + ROTATOR_RANK[own]
    return -1


class Run:
    """What one preprocessor run opened: the includes (writer, included) between our files, the
    files of ours it read, and those it opened in full view (see preprocess)."""

    def __init__(self, members, edges, reached, seen, error):
        self.members, self.edges, self.reached, self.seen, self.error = (
            members, edges, reached, seen, error)


def preprocess(tree, job):
    """Preprocesses a batch of files, one after another in one run, lowest first.

    -H lists a header where it is first opened only: where a file includes a header the run has
    already opened, nothing is listed. So a file's includes are all in view only where nothing
    opened before it could be one it includes that matters: it is opened in full view when
    every file of ours opened earlier in the run stands at or below its place (and, for a file
    of the rotator program, is one the rotator program links, at or below its place there).
    Then an include hidden from it cannot reach up (nor close a knot of groups, which takes an
    include that reaches up), and every file it reaches that the list does not show under it
    is one of those. A file no batch opens in full view is preprocessed again alone."""
    directory, flags = tree.flagsets[job[1]]
    members = job[2]
    command = list(flags) + ["-E", "-H", "-w", "-o", os.devnull, "-x", "c++", "-"]
    text = "".join(f'#include "{tree.path(rel)}"\n' for rel in members)
    done = subprocess.run(command, cwd=directory, input=text, capture_output=True, text=True,
                          errors="replace")
    edges, reached, seen, error = set(), set(), set(), None
    stack = [None]
    highest, rotator_highest, rotator_only = -2, -1, True
    for line in done.stderr.splitlines():
        opened = OPENED.match(line)
        if not opened:
            continue
        depth = len(opened.group(1))
        name = tree.ours(os.path.normpath(os.path.join(directory, opened.group(2))))
        del stack[depth:]
        writer = stack[-1] if len(stack) == depth else None
        stack.extend([None] * (depth - len(stack)) + [name])
        if name is None:
            continue
        if writer is not None:
            edges.add((writer, name))
        if name not in reached:
            place = level(name)
            if rotator_unit(name):
                rotator_place = ROTATOR_RANK.get(group(name), len(ROTATOR_GROUPS))
                if highest <= place and rotator_only and rotator_highest <= rotator_place:
                    seen.add(name)
                rotator_highest = max(rotator_highest, rotator_place)
            else:
                if highest <= place:
                    seen.add(name)
                rotator_only = False
            highest = max(highest, place)
            reached.add(name)
    # What the flags force in (-include), which -H does not list: every member includes it.
    edges |= {(member, header) for member in members for header in forced_includes(tree, directory, flags)}
    if done.returncode != 0:
        said = [l for l in done.stderr.splitlines() if DIAGNOSTIC.search(l) and not OPENED.match(l)]
        said = said or [l for l in done.stderr.splitlines() if not OPENED.match(l)]
        error = said[0] if said else f"exit status {done.returncode}"
    return job, Run(members, frozenset(edges), frozenset(reached), frozenset(seen), error)


def forced_names(flags):
    """The files a set of flags forces in, however the option is spelt: "-include FILE",
    "-includeFILE", "--include FILE" or "--include=FILE"."""
    names = []
    for at, arg in enumerate(flags):
        if arg in ("-include", "--include"):
            if at + 1 < len(flags):
                names.append(flags[at + 1])
        elif arg.startswith("--include="):
            names.append(arg[len("--include="):])
        elif arg.startswith("-include") and len(arg) > len("-include"):
            names.append(arg[len("-include"):])
    return names


def forced_includes(tree, directory, flags):
    """Our headers a set of flags forces into every source (-include), found as the compiler
    finds them: in its working folder first, then on the include path."""
    forced = set()
    folders = [directory] + list(Build.include_dirs(flags, directory))
    for header in forced_names(flags):
        for folder in folders:
            path = os.path.normpath(os.path.join(folder, header))
            if os.path.isfile(path):
                name = tree.ours(path)
                if name:
                    forced.add(name)
                break
    return forced


def without_leaked_macros(tree, run):
    """The run with every file it reached whose directives name a macro another source of the
    batch defines taken out of what it saw in full view: such a macro reaches that file in the
    batch (and in a unity build) but not in a build of one source at a time."""
    sources = [rel for rel in run.members if SOURCE.search(rel)]
    if len(sources) < 2:
        return run
    defined = {rel: tree.defined_macros(rel) for rel in sources}
    leaky = set()
    for rel in run.seen:
        named = tree.directive_words(rel)
        if any(named & macros for definer, macros in defined.items() if definer != rel):
            leaky.add(rel)
    if not leaky:
        return run
    return Run(run.members, run.edges, run.reached, run.seen - leaky, run.error)


def run_all(tree, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        return {job[0]: run for job, run in pool.map(lambda job: preprocess(tree, job), jobs)}


def survey(tree, previous=None, changed=frozenset(), as_batches=False):
    """Preprocesses every file of the tree: in batches, one per group and set of flags, then
    alone each file no batch opened in full view (see preprocess). Given the runs of an earlier
    survey and the files changed since, preprocesses only what the change can alter: a batch
    whose only changes are sources of its own keeps what it saw of the rest and preprocesses
    those alone, unless as_batches asks for each such batch whole, as a first survey runs it."""
    previous = previous or {}

    def batch(key, flagset, members, jobs, runs):
        members = tuple(sorted(members, key=lambda rel: (
            level(rel), not rotator_unit(rel), bool(SOURCE.search(rel)), rel)))
        run = previous.get(key)
        touched = (run.reached | set(members)) & changed if run else None
        if run is None or run.members != members:
            jobs.append((key, flagset, members))
        elif not touched:
            runs[key] = run
        elif not as_batches and all(SOURCE.search(rel) for rel in touched) and touched <= set(members):
            # Only changed sources of its own, which nothing includes: what the batch saw of
            # its other files holds, and the changed ones go alone (their own includes are
            # dropped here, and they are no longer seen).
            runs[key] = Run(members, frozenset(e for e in run.edges if e[0] not in touched),
                            run.reached - touched, run.seen - touched, run.error)
        else:
            jobs.append((key, flagset, members))

    # The sources first, each with its own flags...
    sources = sorted(tree.sources)
    runs, jobs = {}, []
    for key, members in sorted(grouped(sources).items()):
        batch(("batch",) + key, key[1], members, jobs, runs)
    runs.update(run_all(tree, jobs))
    runs = {key: without_leaked_macros(tree, run) for key, run in runs.items()}

    # ...then the headers they did not open in full view and any file no command compiles,
    # with the flags of the first source that reaches them, or of the sources in their folder
    # or the nearest folder above...
    reaching = {}
    for key, run in sorted(runs.items()):
        for rel in run.reached:
            reaching.setdefault(rel, key[2])
    by_folder = {}
    for rel, number in sources:
        by_folder.setdefault(os.path.dirname(rel), number)

    def flags_for(rel):
        if rel in reaching:
            return reaching[rel]
        folder = os.path.dirname(rel)
        while folder not in by_folder and folder:
            folder = os.path.dirname(folder)
        return by_folder.get(folder, sources[0][1])

    compiled = {rel for rel, _ in sources}
    seen = set()
    for run in runs.values():
        seen |= run.seen
    others = [(rel, flags_for(rel)) for rel in sorted(set(tree.files()) | set(reaching))
              if rel not in compiled and rel not in seen]
    jobs = []
    for key, members in sorted(grouped(others).items()):
        batch(("headers",) + key, key[1], members, jobs, runs)
    runs.update(run_all(tree, jobs))

    # ...then alone each file no batch opened in full view.
    seen, reached = set(), set()
    for run in runs.values():
        seen |= run.seen
        reached |= run.reached
    numbers = dict(others)
    numbers.update(sources)
    numbers.update((rel, flags_for(rel)) for rel in reached if rel not in numbers)
    jobs = []
    for rel in sorted((reached | set(numbers)) - seen):
        if tree.path(rel) is not None:
            batch(("alone", rel, None), numbers.get(rel, flags_for(rel)), [rel], jobs, runs)
    runs.update(run_all(tree, jobs))
    return runs


KEYWORDS = {"return", "case", "else", "new", "delete", "throw", "sizeof", "co_return", "goto"}


def text_includes(tree):
    """The ways up the preprocessor does not see, read from the files' text: each as (writer,
    the file it reaches, what the writer does)."""
    files = sorted(set(tree.files()))
    found = set()
    externs = []
    for rel in files:
        text = tree.read_once(rel)
        for name in text.moc_includes():
            for candidate in (os.path.normpath(os.path.join(os.path.dirname(rel), name)), name):
                if tree.path(candidate) is not None:
                    found.add((rel, candidate, "makes moc include"))
                    break
        externs += [(rel, name) for name in text.externs()]
    if not externs:
        return found
    # Where each such name is declared or defined otherwise: its header where one declares it,
    # else its source. A name none of ours declares (the C library's environ) is the system's.
    names = {name for _, name in externs}
    holders = {name: [] for name in names}
    for rel in files:
        text = tree.read_once(rel)
        for name in names & text.words():
            if text.declares(name):
                holders[name].append(rel)
    for rel, name in externs:
        others = [h for h in holders[name] if h != rel]
        headers = [h for h in others if not SOURCE.search(h)]
        for holder in headers or others:
            found.add((rel, holder, f"declares {name} by hand (extern) instead of including"))
    return found


# The names each object file of the build defines and needs, as the compiler wrote them: a
# declaration the check's reading of the text would miss (one without "extern", one inside a
# function) still leaves the call it serves here. Only a definition of its own counts (code,
# data, read-only data, zeroed data): an inline function or a template's copy (weak) comes
# from a header, which the includes already answer for.
STRONG = set("TDBRGSC")
HEX = re.compile(r"^[0-9a-fA-F]+$")
SPECIAL = re.compile(r"^(?:vtable for |typeinfo for |typeinfo name for |VTT for |construction vtable for |"
                     r"guard variable for |non-virtual thunk to |virtual thunk to |covariant return thunk to |"
                     r"TLS init function for |TLS wrapper function for )+")
_symbols = {}


def symbol_line(line):
    """(name, type) of a line of nm -P, or None."""
    line = line.rstrip()
    if line.endswith(" U"):
        return line[:-2], "U"
    for cut in (3, 2):
        parts = line.rsplit(" ", cut)
        if len(parts) == cut + 1 and len(parts[1]) == 1 and all(HEX.match(p) for p in parts[2:]):
            return parts[0], parts[1]
    return None


def load_symbols(paths):
    """Reads the global names of the object files not read yet, many to one run of nm, the runs
    side by side (a run costs more in starting than in reading)."""
    keys = {}
    for path in paths:
        try:
            stat = os.stat(path)
        except OSError:
            continue
        key = (path, stat.st_mtime_ns, stat.st_size)
        if key not in _symbols:
            keys[path] = key
    todo = sorted(keys)

    def read_chunk(chunk):
        done = subprocess.run(["nm", "-P", "-A", "-C", "-g", "--no-sort"] + chunk, capture_output=True,
                              text=True, errors="replace")
        found = {path: (set(), set()) for path in chunk}
        for line in done.stdout.splitlines():
            path, _, rest = line.partition(": ")
            parsed = symbol_line(rest)
            if path in found and parsed:
                name, kind = parsed
                if kind == "U":
                    found[path][1].add(name)
                elif kind in STRONG:
                    found[path][0].add(name)
        return found

    chunks = [todo[at:at + 40] for at in range(0, len(todo), 40)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        for found in pool.map(read_chunk, chunks):
            for path, (defined, needed) in found.items():
                _symbols[keys[path]] = (frozenset(defined), frozenset(needed))


def symbols(path):
    """(defined, needed): the global names an object file defines and the ones it takes from
    others, demangled; None for a file the build has not made."""
    try:
        stat = os.stat(path)
    except OSError:
        return None
    key = (path, stat.st_mtime_ns, stat.st_size)
    if key not in _symbols:
        load_symbols([path])
    return _symbols.get(key)


def unqualified(name):
    """A demangled name's own word and whether it is a function or variable at the global scope,
    outside any class or namespace (a C-style module's): NETWORK_poll() gives
    ("NETWORK_poll", True), CRadioManager::Poll(int) ("Poll", False)."""
    special = SPECIAL.match(name) is not None
    name = SPECIAL.sub("", name).replace("(anonymous namespace)", "{anonymous}")
    at = name.find("(")
    base = name if at < 0 else name[:at]
    depth, plain = 0, []
    for c in base:
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif depth == 0:
            plain.append(c)
    base = "".join(plain).strip()
    word = base.split("::")[-1].strip()
    return word, not special and "::" not in base and WORD.fullmatch(word) is not None


def link_faults(tree):
    """The ways up the program takes at link time: a file whose code calls or names what only a
    group above it defines (however it declared the name: by hand with or without "extern", at
    file scope or inside a function, or through a header of its own group), and a header that
    declares a function or variable a group above it defines. A name is charged to the file of
    the object (of a unity batch's files, the highest) whose text holds its word, and its
    definition to the lowest such file of the defining object."""
    objects = []
    load_symbols([path for path, _ in tree.objects])
    for path, members in tree.objects:
        found = symbols(path)
        if found is not None:
            objects.append((path, [m for m in members if m is not None], found))
    definers = {}
    for number, (_, _, (defined, _)) in enumerate(objects):
        for name in defined:
            definers.setdefault(name, []).append(number)

    def holders(members, word, pick):
        files = [m for m in members if group(m) in RANK and word in tree.read_once(m).words()]
        return pick(files, key=level) if files else None

    def charged_definition(name, word, besides=None):
        files = [holders(objects[n][1], word, min) for n in definers.get(name, ()) if n != besides]
        files = [f for f in files if f]
        return min(files, key=level) if files else None

    faults = set()
    for number, (_, members, (_, needed)) in enumerate(objects):
        if tree.groups is not None and not any(group(m) in tree.groups for m in members):
            continue
        for name in needed:
            if name not in definers:
                continue
            word, _ = unqualified(name)
            caller = holders(members, word, max)
            if caller is None:
                continue
            definer = charged_definition(name, word, number)
            if definer is not None and RANK[group(definer)] > RANK[group(caller)]:
                faults.add(f"{caller} ({group(caller)}) calls {name}, defined in {definer} "
                           f"({group(definer)}), a group above it")

    # Each header's declarations against where the program defines them.
    declared = {}
    for rel in tree.files():
        if not SOURCE.search(rel) and group(rel) in RANK:
            for word in tree.read_once(rel).words():
                declared.setdefault(word, []).append(rel)
    for name, numbers in definers.items():
        word, free = unqualified(name)
        if not free or word not in declared:
            continue
        definer = charged_definition(name, word)
        if definer is None:
            continue
        for header in declared[word]:
            if RANK[group(header)] < RANK[group(definer)] and tree.read_once(header).declares(word):
                faults.add(f"{header} ({group(header)}) declares {word}, defined in {definer} "
                           f"({group(definer)}), a group above it")
    return faults


def grouped(files):
    """The files in batches, one per group and set of flags."""
    batches = {}
    for rel, number in files:
        batches.setdefault((group(rel), number), []).append(rel)
    return batches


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


def rotator_fault(rel, own, included, other, how="includes"):
    """What is wrong with one include inside the rotator program, or None."""
    if other not in ROTATOR_RANK:
        return f"{rel} ({own}) {how} {included} ({other}), which qxRotators does not link"
    if other in PARTLY and included not in PARTLY[other]:
        return (f"{rel} ({own}) {how} {included} ({other}), a part of {other} "
                "that qxRotators does not link")
    if own in ROTATOR_RANK and ROTATOR_RANK[other] > ROTATOR_RANK[own]:
        return f"{rel} ({own}) {how} {included} ({other}), a group above it"
    return None


def fault(rel, own, included, other, how="includes"):
    """What is wrong with one include across groups, or None."""
    if own in ROTATORS_OWN:
        return rotator_fault(rel, own, included, other, how)
    if other in ROTATORS_OWN:
        return f"{rel} ({own}) {how} {included} ({other}), a part of the rotator program"
    if RANK[other] > RANK[own]:
        return f"{rel} ({own}) {how} {included} ({other}), a group above it"
    return None


def judge(runs, tree):
    known = set(RANK) | ROTATORS_OWN
    faults, edges, includes = set(), set(), set()
    for run in runs.values():
        if run.error:
            faults.add(f"the preprocessor stops: {run.error}")
        includes |= {(writer, included, "includes") for writer, included in run.edges}
    includes |= text_includes(tree)
    faults |= link_faults(tree)
    for rel, included, how in includes:
        own, other = group(rel), group(included)
        for name in (own, other):
            if name not in known:
                faults.add(f"{name} has no place in the order of groups (check_layers.py GROUPS)")
        if own not in known or other not in known:
            continue
        # A file of qx that the rotator program compiles or includes is one of its files too:
        # what it includes, the rotator program must link. So everything the program reaches,
        # however deep, is of what it links.
        if rotator_unit(rel) and own not in ROTATORS_OWN:
            wrong = rotator_fault(rel, own, included, other, how)
            if wrong:
                faults.add(f"{wrong} (qxRotators links {rel})")
        if own == other:
            continue
        edges.add((own, other))
        wrong = fault(rel, own, included, other, how)
        if wrong:
            faults.add(wrong)
    declared = [sorted(e) for e in GROUPS if isinstance(e, tuple)]
    for knot in knots(edges):
        if knot not in declared:
            faults.add("groups that include each other: " + ", ".join(knot))
    return sorted(faults)


# Each form an include can take, planted alone: what it is, the lines planted (file, text; a file
# that does not exist is made) and the fault the report must hold, or None where the compiler
# ignores the include and the report must hold nothing new.
ABOVE = "ports/serial.cpp (ports) includes radio/radio_manager.h (radio), a group above it"
KNOT = "groups that include each other: "
UP = "radio/radio_manager.h"
FLAGS = "flags of "  # a plant of options on a source's command, not of lines in a file
WHOLE = "whole"  # a plant whose changed batches are preprocessed whole, as a first survey runs them
LINKED = "linked"  # a plant whose sources are compiled again, for the names they call and define
CALLS_UP = re.compile(r"^ports/serial\.cpp \(ports\) calls RADIO_setFrequency\(unsigned int, int\), "
                      r"defined in radio/\S+ \(radio\), a group above it$")
PLANTS = [
    ("a relative name", [("ports/serial.cpp", f'#include "../{UP}"')], ABOVE),
    ("angle brackets", [("ports/serial.cpp", f"#include <{UP}>")], ABOVE),
    ("no blank", [("ports/serial.cpp", f'#include"{UP}"')], ABOVE),
    ("blanks and a tab", [("ports/serial.cpp", f' #  include\t"{UP}"')], ABOVE),
    ("a macro", [("ports/serial.cpp", f'#define QX_PLANTED_HEADER "{UP}"\n#include QX_PLANTED_HEADER')],
     ABOVE),
    ("a line splice", [("ports/serial.cpp", f'#inc\\\nlude "radio/\\\nradio_manager.h"')], ABOVE),
    ("a comment inside the directive", [("ports/serial.cpp", f'#include /* planted */ "{UP}"')],
     ABOVE),
    ("the digraph %:", [("ports/serial.cpp", f'%:include "{UP}"')], ABOVE),
    ("a header no source includes", [("ports/planted_alone.h", f'#pragma once\n#include "{UP}"')],
     "ports/planted_alone.h (ports) includes radio/radio_manager.h (radio), a group above it"),
    ("a header including what its includer already holds",
     [("ports/planted_late.h", f'#pragma once\n#include "{UP}"'),
      ("radio/radio_manager.cpp", '#include "ports/planted_late.h"')],
     "ports/planted_late.h (ports) includes radio/radio_manager.h (radio), a group above it"),
    ("the rotator program including qx's main window",
     [("rotators/ui/rot_main_dlg.cpp", '#include "app/ui/main_frame.h"')],
     "rotators/ui/rot_main_dlg.cpp (rotators/ui) includes app/ui/main_frame.h (app/ui), "
     "which qxRotators does not link"),
    ("the rotator core including a window base of qx",
     [("rotators/rot_app.cpp", '#include "foundation/ui/child_wnd.h"')],
     "rotators/rot_app.cpp (rotators) includes foundation/ui/child_wnd.h (foundation/ui), "
     "which qxRotators does not link"),
    ("a LAN header the rotator program links including what it does not",
     [("network/ether_network.h", '#include "log/store/qso_record.h"')],
     "network/ether_network.h (network) includes log/store/qso_record.h (log/store), "
     "which qxRotators does not link"),
    ("two groups of windows including each other",
     [("maps/ui/world_map_wnd.cpp", '#include "radio/ui/radio_wnd.h"'),
      ("radio/ui/radio_wnd.cpp", '#include "maps/ui/world_map_wnd.h"')],
     KNOT + "maps/ui, radio/ui"),
    # (in a header of its own: planted in a window base every window includes, it would have
    # most of the tree preprocessed again for a line the preprocessor reads as nothing)
    ("a header only moc includes (Q_MOC_INCLUDE)",
     [("foundation/ui/planted_moc.h", '#pragma once\n#include <QObject>\n'
       'class CPlantedMoc : public QObject {\n    Q_OBJECT\n    Q_MOC_INCLUDE("app/ui/main_frame.h")\n};')],
     "foundation/ui/planted_moc.h (foundation/ui) makes moc include app/ui/main_frame.h (app/ui), "
     "a group above it"),
    ("a source's own -include option", [(FLAGS + "ports/serial.cpp", f"-include {UP}")], ABOVE),
    # (its batch preprocessed whole: the survey after a change preprocesses changed sources alone)
    ("an include behind a macro another source of the batch defines",
     [("ports/port_status.cpp", "#define QX_PLANTED_ELSEWHERE 1"),
      ("ports/serial.cpp", f'#ifndef QX_PLANTED_ELSEWHERE\n#include "{UP}"\n#endif')], ABOVE, WHOLE),
    ("an upward call declared by hand (extern)",
     [("ports/serial.cpp", "extern void RADIO_setFrequency(uint32_t frequency, int radio);")],
     "ports/serial.cpp (ports) declares RADIO_setFrequency by hand (extern) instead of including "
     f"{UP} (radio), a group above it"),
    ("a source's own -include option joined to its file", [(FLAGS + "ports/serial.cpp", f"-include{UP}")],
     ABOVE),
    ("an upward call declared by hand without extern at file scope",
     [("ports/serial.cpp", "void RADIO_setFrequency(unsigned int frequency, int radio);\n"
       "void qxPlantedCall() { RADIO_setFrequency(0, 0); }")], CALLS_UP, LINKED),
    ("an upward call declared by hand inside a function",
     [("ports/serial.cpp", "void qxPlantedCallInside()\n{\n    void RADIO_setFrequency(unsigned int frequency, int radio);\n"
       "    RADIO_setFrequency(0, 0);\n}")], CALLS_UP, LINKED),
    ("a name a lower group's header declares and a group above defines",
     [("ports/planted_declared.h", "#pragma once\nvoid PORTS_plantedDefinedAbove();"),
      ("radio/radio_manager.cpp", '#include "ports/planted_declared.h"\nvoid PORTS_plantedDefinedAbove() {}')],
     "ports/planted_declared.h (ports) declares PORTS_plantedDefinedAbove, defined in radio/radio_manager.cpp "
     "(radio), a group above it", LINKED),
    ("a file the preprocessor stops on, named by its own error",
     [("ports/serial.cpp", "#error planted stop")],
     re.compile(r"^the preprocessor stops: \S*ports/serial\.cpp:\d+:\d+: error: #error planted stop$")),
    ("an include inside a block comment", [("ports/serial.cpp", f'/*\n#include "{UP}"\n*/')], None),
    ("an include under #if 0", [("ports/serial.cpp", f'#if 0\n#include "{UP}"\n#endif')], None),
    ("an include inside a raw string",
     [("ports/serial.cpp", f'static const char* const planted = R"(\n#include "{UP}"\n)";')], None),
]


def link_or_copy(source, target):
    """A file of a scratch tree: a hard link to the original where the file system allows one
    (a plant replaces a file, never writes into it), else a copy."""
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def plant(build, base, groups, scratch, number, lines, how):
    """One plant in a scratch tree of its own; the faults the check then reports."""
    top = os.path.join(scratch, str(number), "src")
    shutil.copytree(build.src, top, ignore=shutil.ignore_patterns("*.txt", "*.png", "*.ico"),
                    copy_function=link_or_copy)
    copy = Tree(build, top, groups)
    changed = set()
    for rel, text in lines:
        if rel.startswith(FLAGS):
            rel = rel[len(FLAGS):]
            copy.force(rel, text.split())
            changed.add(rel)
            continue
        path = os.path.join(top, rel)
        old = read(path) if os.path.exists(path) else ""
        with open(path + ".planting", "w", encoding="latin-1") as f:
            f.write(old + "\n" + text + "\n")
        os.replace(path + ".planting", path)  # the original, linked, stays as it is
        changed.add(rel)
    if LINKED in how:
        for rel, _ in lines:
            if SOURCE.search(rel):
                copy.compile(rel, os.path.join(scratch, str(number)))
    runs = survey(copy, base, frozenset(changed), as_batches=WHOLE in how)
    faults = set(judge(runs, copy))
    shutil.rmtree(os.path.join(scratch, str(number)), ignore_errors=True)
    return faults


def self_test(build):
    """Plants each form in a scratch copy of src/; fails unless the check reports each form that
    reaches up and nothing for a form the compiler ignores. Only the groups the plants write in
    and the group they reach up to are surveyed: the rest of the tree (most of it) cannot
    change what the check makes of a plant, and surveying it costs most of the run. The plants
    go side by side, each in a tree of its own: one alone preprocesses a file or two, and one
    after another they would wait on each other's start of the preprocessor."""
    planted = {group(rel[len(FLAGS):] if rel.startswith(FLAGS) else rel) for _, lines, *_ in PLANTS
               for rel, _ in lines}
    groups = frozenset(planted | {group(UP)})
    original = Tree(build, groups=groups)
    base = survey(original)
    already = set(judge(base, original))
    missed = 0
    with tempfile.TemporaryDirectory() as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
            found = list(pool.map(lambda numbered: plant(build, base, groups, scratch, numbered[0],
                                                         numbered[1][1], numbered[1][3:]),
                                  enumerate(PLANTS)))
    for (what, lines, wanted, *how), faults in zip(PLANTS, found):
        faults -= already
        if wanted is None:
            right = not faults
        elif isinstance(wanted, re.Pattern):
            right = any(wanted.search(f) for f in faults)
        else:
            right = any(f.startswith(wanted) for f in faults)
        if right:
            print(("reported: " if wanted else "not reported, as the compiler ignores it: ") + what)
        else:
            missed += 1
            shown = wanted.pattern if isinstance(wanted, re.Pattern) else wanted
            print(f"WRONG: {what}; wanted {shown or 'nothing new'!r}; the check reported:")
            for fault_text in sorted(faults):
                print("   ", fault_text)
    return 1 if missed else 0


def main():
    args = sys.argv[1:]
    build = None
    if "--build" in args:
        at = args.index("--build")
        build = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    positional = [a for a in args if not a.startswith("--")]
    if build is None or not positional:
        raise SystemExit("usage: check_layers.py SRC --build BUILD [--self-test]")
    src = os.path.normpath(os.path.abspath(positional[0]))
    known = Build(src, os.path.normpath(build))
    if "--self-test" in args:
        return self_test(known)
    tree = Tree(known)
    faults = judge(survey(tree), tree)
    for fault_text in faults:
        print(fault_text)
    print(f"{len(faults)} include(s) or group(s) out of order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
