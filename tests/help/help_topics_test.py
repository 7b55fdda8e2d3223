#!/usr/bin/env python3
"""Every help topic the program can pass opens an existing page at an existing anchor.

The topics are collected from the sources: the argument of each SetHelpTopic, TOOLS_showHelp
and CreateInfoWindow call (string literals; a named constant is looked up where it is
defined; the information windows' topics come from the window table), so a new dialog or
window with a topic and no page fails here. Each topic is turned into a file name the way
TOOLS_showHelp does ("Menu:File_new#Contest_Configuration" -> menu_file_new.html with the
anchor Contest_Configuration) and looked up in the built docs/en/ folder beside qx.

Every link between the manual's own pages must lead to an existing file and anchor too.

A call whose argument the scan cannot read (neither a literal, a known constant nor the
window table) fails too: name the topic with a literal or a constexpr, or teach this scan.

Usage: help_topics_test.py <source src/ folder> <built docs/en folder>
"""
import html.parser
import os
import re
import sys

CALLS = ("SetHelpTopic", "TOOLS_showHelp", "CreateInfoWindow", "DIALOG_setHelpTopic")
# Arguments that carry a topic someone else set: the plumbing, not a source of topics.
FORWARDED = {"m_helpTopic", "helpTopic", "topic", "t"}
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
WINDOW_TABLE = "app/window_table.cpp"


def strip_comments(text):
    """Comments blanked out (strings kept), so a call named in a comment is no call."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(text, start):
    """The top-level arguments of the call whose "(" is at start."""
    depth, i, args, current = 0, start, [], []
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            current.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return args


def window_table_topics(src):
    with open(os.path.join(src, WINDOW_TABLE), encoding="latin-1") as f:
        text = strip_comments(f.read())
    topics = []
    for row in re.finditer(r"\{(QX_WND_\w+,[^{}]*)\}", text):
        literals = LITERAL.findall(row.group(1))
        topics.append((literals[2], "%s (%s)" % (WINDOW_TABLE, row.group(1).split(",")[0])))
    return topics


def collect(src):
    """(topic, where) pairs and the calls the scan could not read."""
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                with open(path, encoding="latin-1") as f:
                    files[os.path.relpath(path, src)] = strip_comments(f.read())
    constants = {}
    for text in files.values():
        for m in re.finditer(r'\b(\w+)\s*=\s*"((?:[^"\\]|\\.)*)"\s*;', text):
            constants.setdefault(m.group(1), m.group(2))
    topics, unread = window_table_topics(src), []
    for path, text in sorted(files.items()):
        for m in re.finditer(r"\b(%s)\s*\(" % "|".join(CALLS), text):
            line = text.count("\n", 0, m.start()) + 1
            where = "%s:%d" % (path, line)
            args = arguments(text, m.end() - 1)
            before = text[max(0, m.start() - 40):m.start()]
            if re.search(r"(void|bool|int)\s+(\w+::)?$", before):
                continue  # the declaration or definition itself
            if m.group(1) == "DIALOG_setHelpTopic":
                args = args[1:]  # the dialog, then its topic
            if m.group(1) == "CreateInfoWindow":
                if len(args) < 5:
                    unread.append(where)
                    continue
                arg = args[4]
            else:
                if not args:
                    unread.append(where)
                    continue
                arg = args[0]
            literals = LITERAL.findall(arg)
            if literals:
                topics += [(t, where) for t in literals]
                continue
            arg = re.sub(r"\.c_str\(\)$", "", arg)
            name = re.sub(r"^.*(::|->|\.)", "", arg)
            if arg.endswith("->helpTopic") or arg.endswith(".helpTopic"):
                continue  # an information window: the window table's topics, above
            if name in constants:
                topics.append((constants[name], where))
            elif name not in FORWARDED:
                unread.append("%s: %s" % (where, arg))
    return topics, unread


class Anchors(html.parser.HTMLParser):
    """The anchors a page offers and the links it makes."""

    def __init__(self):
        super().__init__()
        self.ids = set()
        self.links = []

    def handle_starttag(self, tag, attrs):
        for key, value in attrs:
            if key == "id" or (tag == "a" and key == "name"):
                self.ids.add(value)
            if key in ("href", "src") and value and not re.match(r"^[a-z]+:", value):
                self.links.append(value)


def parse(path):
    parser = Anchors()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return parser


def broken_links(docs):
    """Links between the manual's own files that lead nowhere: the manual stays whole."""
    pages, failures = {}, []
    for folder, _, names in os.walk(docs):
        for name in names:
            if name.endswith(".html"):
                path = os.path.join(folder, name)
                pages[os.path.realpath(path)] = parse(path)
    for path, page in sorted(pages.items()):
        for link in page.links:
            target, _, anchor = link.partition("#")
            resolved = os.path.realpath(os.path.join(os.path.dirname(path), target)) if target else path
            if not os.path.exists(resolved):
                failures.append("%s links to %s: no such file" % (os.path.relpath(path, docs), link))
            elif anchor and resolved in pages and anchor not in pages[resolved].ids:
                failures.append("%s links to %s: no such anchor" % (os.path.relpath(path, docs), link))
    return failures


def page_of(topic):
    """The file name and anchor TOOLS_showHelp makes of a topic."""
    page, _, anchor = topic.partition("#")
    return page.lower().replace(":", "_") + ".html", anchor


def main():
    src, docs = sys.argv[1], sys.argv[2]
    topics, unread = collect(src)
    failures = ["cannot read the help topic passed at " + u for u in unread]
    if len(topics) < 40:
        failures.append("only %d help topics found: the scan has gone blind" % len(topics))
    anchors = {}
    for topic, where in sorted(set(topics)):
        page, anchor = page_of(topic)
        path = os.path.join(docs, page)
        if not os.path.isfile(path):
            failures.append('%s: topic "%s": no page %s' % (where, topic, path))
            continue
        if page not in anchors:
            anchors[page] = parse(path).ids
        if anchor and anchor not in anchors[page]:
            failures.append('%s: topic "%s": %s has no anchor "%s"' % (where, topic, page, anchor))
    failures += broken_links(docs)
    distinct = len(set(t for t, _ in topics))
    print("%d help topics (%d distinct) checked against %s" % (len(topics), distinct, docs))
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
