#!/usr/bin/env python3
"""A fake EZMaster on the far end of a pseudo-terminal.

usage: fake_ezmaster.py DEVICE RECORD CONTROL [--split-winkey-echo]

Every byte received is recorded in RECORD, one line per frame ("FF F8 FF F8 05 F8 FF F8 FF")
and one "RAW ..." line per run of bytes that is no frame (the "MOD" mode switch). The
device answers the version request ("EZM1.2345", longer than the program keeps), plays the
WinKey echo and version when the host-open sequence comes (in one frame, or in two with
--split-winkey-echo), and reports every radio selection unless told not to.

The test drives it through the FIFO CONTROL, one command a line:
  frame CH HEX...      send one frame on channel CH with that content
  raw HEX...           send these bytes as they are
  parts HEX|HEX|...    send the bytes in several writes, 50 ms apart
  autoselect 0|1       report radio selections (default 1)
"""
import os
import select
import sys
import time

MARK = 0xF8
CHANNELS = (0xFF, 0xFE, 0xFC, 0xFD, 0xFB, 0xFA)
VERSION = b"EZM1.2345"
WINKEY_VERSION = 0x17


def frame(channel, content):
    return bytes([channel, MARK, channel, MARK]) + bytes(content) + bytes([MARK, channel, MARK, channel])


def hexline(data):
    return " ".join("%02X" % b for b in data)


def main():
    device, record_path, control_path = sys.argv[1:4]
    split_echo = "--split-winkey-echo" in sys.argv[4:]
    autoselect = True
    fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
    control = os.open(control_path, os.O_RDONLY | os.O_NONBLOCK)
    # A writer of our own keeps the FIFO from reporting end of file between test commands.
    keep = os.open(control_path, os.O_WRONLY)
    record = open(record_path, "a", buffering=1)
    pending = b""
    raw = b""
    commands = b""

    def write(data):
        os.write(fd, data)

    def on_frame(channel, content):
        if channel == 0xFF and content[:1] == b"\x05":
            write(frame(0xFF, b"\x05" + VERSION))
        elif channel == 0xFF and content[:1] == bytes([20]) and len(content) >= 2 and autoselect:
            write(frame(0xFF, bytes([20, content[1]])))
        elif channel == 0xFE and b"\x00\x04\x55" in content:
            if split_echo:
                write(frame(0xFE, b"\x55"))
                time.sleep(0.05)
                write(frame(0xFE, bytes([WINKEY_VERSION])))
            else:
                write(frame(0xFE, bytes([0x55, WINKEY_VERSION])))

    def cut():
        nonlocal pending, raw
        while pending:
            channel = pending[0]
            if len(pending) >= 4 and channel in CHANNELS and pending[1] == MARK and pending[2] == channel \
                    and pending[3] == MARK:
                if raw:
                    record.write("RAW " + hexline(raw) + "\n")
                    raw = b""
                trailer = bytes([MARK, channel, MARK, channel])
                end = pending.find(trailer, 4)
                if end < 0:
                    return
                whole = pending[:end + 4]
                pending = pending[end + 4:]
                record.write(hexline(whole) + "\n")
                on_frame(channel, whole[4:end])
                continue
            if len(pending) < 4 and channel in CHANNELS:
                return
            raw += pending[:1]
            pending = pending[1:]
            if raw == b"MOD\x02":
                record.write("RAW " + hexline(raw) + "\n")
                raw = b""

    def run(line):
        nonlocal autoselect
        words = line.split()
        if not words:
            return
        if words[0] == "frame":
            write(frame(int(words[1], 16), bytes(int(w, 16) for w in words[2:])))
        elif words[0] == "raw":
            write(bytes(int(w, 16) for w in words[1:]))
        elif words[0] == "parts":
            for part in " ".join(words[1:]).split("|"):
                write(bytes(int(w, 16) for w in part.split()))
                time.sleep(0.05)
        elif words[0] == "autoselect":
            autoselect = words[1] == "1"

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
            cut()
        if control in ready:
            commands += os.read(control, 4096)
            while b"\n" in commands:
                line, commands = commands.split(b"\n", 1)
                run(line.decode())
    os.close(keep)


if __name__ == "__main__":
    main()
