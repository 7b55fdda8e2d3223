#!/usr/bin/env python3
"""A fake microHAM keyer or OTRSP box on the far end of a pseudo-terminal.

usage: fake_line_device.py microham|otrsp DEVICE RECORD CONTROL [options]

Every CR-ended command received is recorded in RECORD, one line each without its CR.

microham options:
  --model XX        the "VS" answer to "V" (2R, 2P, UR, MK, M2, M3; default 2R)
  --firmware TEXT   the "VF" answer to "V" (default 0123)
  --silent          answer nothing at all
  --c1-first        answer "C" with "C1" first and the model only after it
The device answers "C" with "C1", and "FT1"/"FT2" with the same line unless told
"autoreport 0".

otrsp options:
  --supports LIST   the queries answered (comma-separated: NAME,FW,ERX,ETX,ECR0..ECR9);
                    every other query is echoed
  --silent          answer nothing at all
With ETX supported the box reports "$TX1"/"$TX2" after "TX1"/"TX2"; "?TX" is answered
with "TX1"/"TX2" after its first poll (so a poll loop runs at least twice).

The test drives it through the FIFO CONTROL, one command a line:
  send TEXT         send TEXT and a CR ("\\r" inside TEXT is a CR too)
  parts A|B|...     send the pieces in several writes, 50 ms apart (no CR added)
  autoreport 0|1    report transmit-radio switches (default 1)
"""
import os
import select
import sys
import time


def main():
    kind, device, record_path, control_path = sys.argv[1:5]
    options = sys.argv[5:]

    def option(name, default=None):
        if name in options:
            i = options.index(name)
            return options[i + 1] if i + 1 < len(options) else ""
        return default

    silent = "--silent" in options
    model = option("--model", "2R")
    firmware = option("--firmware", "0123")
    c1_first = "--c1-first" in options
    supports = set(filter(None, (option("--supports", "") or "").split(",")))
    autoreport = True
    tx_radio = "1"
    polls = 0

    fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
    control = os.open(control_path, os.O_RDONLY | os.O_NONBLOCK)
    keep = os.open(control_path, os.O_WRONLY)
    record = open(record_path, "a", buffering=1)
    pending = b""
    commands = b""

    def write(text):
        os.write(fd, text.encode("latin-1"))

    def on_microham(line):
        if silent:
            return
        if line == "V" and not c1_first:
            write("VS" + model + "\r")
            write("VF" + firmware + "\r")
        elif line == "C":
            if c1_first:
                write("C1\r")
                time.sleep(0.05)
                write("VS" + model + "\r")
            else:
                write("C1\r")
        elif line in ("FT1", "FT2") and autoreport:
            write(line + "\r")

    def on_otrsp(line):
        nonlocal tx_radio, polls
        if silent:
            return
        if line.startswith("?"):
            query = line[1:]
            if query == "TX":
                polls += 1
                if polls >= 2:
                    write("TX" + tx_radio + "\r")
            elif query in supports:
                answers = {"NAME": "NAMEFake SO2R Box", "FW": "FW1.5"}
                write(answers.get(query, query + "1") + "\r")
            else:
                write(line + "\r")
        elif line in ("TX1", "TX2"):
            tx_radio = line[2]
            polls = 0
            if "ETX" in supports and autoreport:
                write("$" + line + "\r")

    def run(line):
        nonlocal autoreport
        verb, _, rest = line.partition(" ")
        if verb == "send":
            write(rest.replace("\\r", "\r") + "\r")
        elif verb == "parts":
            for part in rest.split("|"):
                write(part.replace("\\r", "\r"))
                time.sleep(0.05)
        elif verb == "autoreport":
            autoreport = rest == "1"

    while True:
        ready, _, _ = select.select([fd, control], [], [])
        if fd in ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                break
            if not data:
                break
            pending += data
            while b"\r" in pending:
                line, pending = pending.split(b"\r", 1)
                text = line.decode("latin-1")
                record.write(text + "\n")
                (on_microham if kind == "microham" else on_otrsp)(text)
        if control in ready:
            commands += os.read(control, 4096)
            while b"\n" in commands:
                line, commands = commands.split(b"\n", 1)
                run(line.decode())
    os.close(keep)


if __name__ == "__main__":
    main()
