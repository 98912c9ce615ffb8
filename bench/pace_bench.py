#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How closely RETROPC_SPEED holds its pace: ginger's steps a second (one pixel write
each) on the built program, headless, at each preset, as a ratio to the preset's rate
(target within 10%). Each run lasts three seconds of steps at the preset's rate; the
difference of a short and a long run is the steps' own time, without start-up."""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRESETS = {"xt": 1000, "at": 5000, "386": 20000, "486": 80000}
SECONDS = 3


def seconds(program, speed, steps):
    environment = dict(os.environ, RETROPC_DISPLAY="headless", RETROPC_ADAPTER="vga", RETROPC_SPEED=speed,
                       RETROPC_KEYS=f"v<wait:{steps}>x")
    environment.pop("RETROPC_SNAPSHOT", None)
    start = time.perf_counter()
    subprocess.run([program], env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    program = os.path.join(ROOT, "build/bin/ginger")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the default preset first")
    worst = 0.0
    for name, rate in PRESETS.items():
        short, long = rate // 10, rate * SECONDS
        measured = (long - short) / (seconds(program, name, long) - seconds(program, name, short))
        off = measured / rate - 1
        worst = max(worst, abs(off))
        print(f"{name:4s} {measured:9.0f} steps a second, {off:+.1%} from {rate}")
    print(f"worst {worst:.1%} (target within 10%)")
    return 0 if worst <= 0.10 else 1


if __name__ == "__main__":
    sys.exit(main())
