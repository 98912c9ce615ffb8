#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""ginger's steps a second under Node (build-wasm/bin) as a ratio to the native program
(build/bin), target at least 0.25. Each build runs headless in mode 12 for a short and a
long orbit; the difference of the two times is the steps' own, without start-up."""
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHORT, LONG = 1_000_000, 41_000_000
RUNS = 5


def seconds(program, steps):
    environment = dict(os.environ, RETROPC_DISPLAY="headless", RETROPC_ADAPTER="vga",
                       RETROPC_KEYS=f"v<wait:{steps - 1}>x")
    environment.pop("RETROPC_SNAPSHOT", None)
    start = time.perf_counter()
    subprocess.run([program], env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def steps_per_second(program):
    rates = [(LONG - SHORT) / (seconds(program, LONG) - seconds(program, SHORT)) for _ in range(RUNS)]
    return statistics.median(rates), min(rates), max(rates)


def main():
    programs = {"native": os.path.join(ROOT, "build/bin/ginger"), "node": os.path.join(ROOT, "build-wasm/bin/ginger")}
    for name, program in programs.items():
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the default and the wasm presets first")
    figures = {name: steps_per_second(program) for name, program in programs.items()}
    for name, (median, low, high) in figures.items():
        print(f"{name:6s} {median / 1e6:6.1f} million steps a second (median of {RUNS}; {low / 1e6:.1f}-{high / 1e6:.1f})")
    ratio = figures["node"][0] / figures["native"][0]
    print(f"ratio  {ratio:.2f} (target at least 0.25)")


if __name__ == "__main__":
    main()
