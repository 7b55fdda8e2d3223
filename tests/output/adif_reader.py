#!/usr/bin/env python3
"""Reads an ADIF file with a parser of its own and prints one line per record: tab-separated
NAME=value pairs, with the band checked against the frequency and the time as Unix seconds.
The band is given as the logger's band index so that the test compares numbers, not names."""
import calendar
import sys

# ADIF band name -> (logger band index, lower MHz, upper MHz)
BANDS = {
    "2190m": (0, 0.1357, 0.1378), "160m": (1, 1.8, 2.0), "80m": (2, 3.5, 4.0), "60m": (27, 5.06, 5.45),
    "40m": (3, 7.0, 7.3), "30m": (4, 10.1, 10.15), "20m": (5, 14.0, 14.35), "17m": (6, 18.068, 18.168),
    "15m": (7, 21.0, 21.45), "12m": (8, 24.89, 24.99), "10m": (9, 28.0, 29.7), "6m": (10, 50.0, 54.0),
    "4m": (11, 70.0, 71.0), "2m": (12, 144.0, 148.0), "1.25m": (13, 222.0, 225.0), "70cm": (14, 420.0, 450.0),
}


def parse(data):
    """Yields (header, records); each record a dict of upper-case field names."""
    pos = 0
    records, current, header = [], {}, None
    if not data.startswith("<"):
        end = data.upper().find("<EOH>")
        if end < 0:
            raise ValueError("no <EOH>")
        header = data[:end]
        pos = end + 5
    while True:
        start = data.find("<", pos)
        if start < 0:
            break
        close = data.find(">", start)
        spec = data[start + 1:close].split(":")
        name = spec[0].upper()
        if name == "EOR":
            records.append(current)
            current = {}
            pos = close + 1
            continue
        if name == "EOH":
            pos = close + 1
            continue
        length = int(spec[1])
        value = data[close + 1:close + 1 + length]
        if len(value.encode("latin-1")) != length:
            raise ValueError("field %s shorter than its length" % name)
        current[name] = value
        pos = close + 1 + length
    if current:
        raise ValueError("record without <EOR>")
    return header, records


def hundred_hz(mhz):
    return str(round(float(mhz) * 10000))


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read().decode("latin-1")
    _, records = parse(data)
    for r in records:
        index, low, high = BANDS[r["BAND"]]
        freq = float(r["FREQ"])
        if not (low <= freq <= high):
            raise ValueError("FREQ %s outside %s" % (r["FREQ"], r["BAND"]))
        d, t = r["QSO_DATE"], r["TIME_ON"]
        stamp = calendar.timegm((int(d[:4]), int(d[4:6]), int(d[6:8]), int(t[:2]), int(t[2:4]), int(t[4:6])))
        out = dict(r)
        out["BAND_INDEX"] = str(index)
        out["UNIX_TIME"] = str(stamp)
        out["FREQ_100HZ"] = hundred_hz(r["FREQ"])
        if "FREQ_RX" in r:
            out["FREQ_RX_100HZ"] = hundred_hz(r["FREQ_RX"])
        print("\t".join("%s=%s" % kv for kv in sorted(out.items())))


if __name__ == "__main__":
    main()
