#!/usr/bin/env python3
"""Every test ctest knows has a time-out of its own, no longer than the suite allows for the
slowest kind (the end-to-end tests): a test without one would hang the whole run for ever.

Usage: every_test_has_a_timeout.py CTEST BUILD_DIR DEFAULT_TIMEOUT LONGEST_TIMEOUT
"""
import json
import subprocess
import sys

ctest, build, default = sys.argv[1], sys.argv[2], int(sys.argv[3])
# The longest a test may be given: the end-to-end tests of three stations on a lossy LAN, at
# the load CI may meet.
longest = max(default, int(sys.argv[4]))
listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                         capture_output=True, text=True, timeout=600)
tests = json.loads(listing.stdout)["tests"]
if len(tests) < 100:
    sys.exit(f"only {len(tests)} tests listed: the discovery failed?")
bad = []
for test in tests:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    timeout = props.get("TIMEOUT")
    if timeout is None:
        bad.append(f"{test['name']}: no time-out")
    elif not 0 < float(timeout) <= longest:
        bad.append(f"{test['name']}: time-out {timeout} s")
if bad:
    print("\n".join(bad))
    sys.exit(f"{len(bad)} of {len(tests)} tests have no sound time-out")
print(f"{len(tests)} tests, each with a time-out")
