#!/usr/bin/env python3
"""A far station on the loopback LAN, written from the frame rules alone and sharing no
code with the logger's: it seals and sends QSO messages, and checks, unseals and
tokenizes every frame it hears, so that a fault shared by the logger's sender and
receiver cannot hide.

usage: far_station.py PORT SECONDS [skimmer CLIENT STATION RADIO] [until TEXT COUNT]
Sends one ADDQSO of station FAR (twice, as a relay would), then prints every frame heard
for SECONDS as a JSON list of its tokens (Latin-1), or "BAD <hex>" when a frame fails the
checks. With "skimmer" it plays a CW Skimmer client named CLIENT instead: it announces
itself to STATION for RADIO (CWSKIMMERCLIENT:) and again every 10 seconds, and prints what
it hears the same way. With "until" it ends once COUNT of the lines it printed hold TEXT:
SECONDS then only bounds a hang, however slowly a busy machine runs the logger.
"""
import json
import socket
import sys
import time

BROADCAST = "127.255.255.255"


def escape(text: bytes) -> bytes:
    out = bytearray()
    for c in text:
        if c in (0x22, 0x5C):
            out += b"\\" + bytes([c])
        elif c >= 0x80:
            out += b"\\%03o" % c
        else:
            out.append(c)
    return bytes(out)


def seal(text: bytes) -> bytes:
    body = bytearray()
    for c in text:
        if c < 0x7F:
            body.append(c)
        elif c in (0x80, 0xFF):
            continue
        else:
            body += bytes([0x7F, c & 0x7F])
    return bytes(body) + bytes([(sum(body) & 0xFF) | 0x80]) + b"\0"


def unseal(frame: bytes):
    end = next((i for i, c in enumerate(frame) if c & 0x80), None)
    if end is None:
        return None
    body = frame[:end]
    if (sum(body) & 0xFF) | 0x80 != frame[end]:
        return None
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c == 0x7F and i + 1 < len(body):
            nxt = body[i + 1]
            out.append(0x7F if nxt == 0x7F else nxt | 0x80)
            i += 2
        else:
            out.append(c)
            i += 1
    return bytes(out)


SIMPLE = {ord("a"): 7, ord("b"): 8, ord("f"): 12, ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("v"): 11}


def tokenize(text: bytes):
    tokens = []
    i = 0
    while i < len(text):
        while i < len(text) and text[i] in (0x20, 0x09):
            i += 1
        if i >= len(text):
            break
        if text[i] == 0x22:
            i += 1
            tok = bytearray()
            while i < len(text) and text[i] != 0x22:
                c = text[i]
                i += 1
                if c != 0x5C:
                    tok.append(c)
                    continue
                e = text[i]
                i += 1
                if e in SIMPLE:
                    tok.append(SIMPLE[e])
                elif 0x30 <= e <= 0x37:
                    digits = bytes([e])
                    while len(digits) < 3 and i < len(text) and 0x30 <= text[i] <= 0x37:
                        digits += bytes([text[i]])
                        i += 1
                    tok.append(int(digits, 8) & 0xFF)
                else:
                    tok.append(e)
            i += 1
            tokens.append(bytes(tok))
        else:
            start = i
            while i < len(text) and text[i] not in (0x20, 0x09):
                i += 1
            tokens.append(text[start:i])
    return tokens


def q(text: bytes) -> bytes:
    return b'"' + escape(text) + b'"'


def main():
    port = int(sys.argv[1])
    seconds = float(sys.argv[2])
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
    sock.bind(("", port))
    sock.settimeout(0.05)
    skimmer = len(sys.argv) >= 7 and sys.argv[3] == "skimmer"
    until, wanted = None, 0
    if "until" in sys.argv[3:]:
        at = sys.argv.index("until", 3)
        until, wanted = sys.argv[at + 1], int(sys.argv[at + 2])
    if skimmer:
        client, station, radio = (a.encode("latin-1") for a in sys.argv[4:7])
        fields = [b"CWSKIMMERCLIENT:", q(client), q(station), radio]
    else:
        # A QSO of station FAR, log id 5, number 1, at 2025-11-28 02:00 UTC on 20 m CW.
        fields = [b"ADDQSO:", q(b"FAR"), q(b""), q(b"FAR"), b"1764295200", b"140250", b"0", b"5", b"0", b"0",
                  b"0", b"1", b"1", q(b"EA8XX"), q(b"599"), q(b"59933"), q(b""), q(b'Caf\xe9 "x" \\y'), q(b""),
                  b"0", q(b""), q(b""), q(b"OP1"), b"5"]
    frame = seal(b" ".join(fields))
    print("READY", flush=True)
    for _ in range(1 if skimmer else 2):
        sock.sendto(frame, (BROADCAST, port))
    announced = time.time()
    end = time.time() + seconds
    while time.time() < end:
        if skimmer and time.time() - announced >= 10:
            sock.sendto(frame, (BROADCAST, port))
            announced = time.time()
        try:
            data = sock.recv(4096)
        except socket.timeout:
            continue
        if data == frame:
            continue
        text = unseal(data)
        if text is None:
            print("BAD", data.hex(), flush=True)
            continue
        line = json.dumps([t.decode("latin-1") for t in tokenize(text)])
        print(line, flush=True)
        if until is not None and until in line:
            wanted -= 1
            if wanted <= 0:
                return


if __name__ == "__main__":
    main()
