#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plots one main-loop pass in the menu against the screen size, beside its
floor (two presents), from the JSON that oxtavel_bench writes:

    oxtavel_bench --benchmark_filter='^menu_pass' --benchmark_repetitions=5 \
        --benchmark_out=bench.json --benchmark_out_format=json
    /usr/bin/python3 tools/plot_pass_time.py bench.json docs/pass-time.png

Needs Debian's python3-matplotlib (hence Debian's own python3)."""
import json
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SERIES = {
    "menu_pass/xvfb": ("one pass, Xvfb window", "o-"),
    "menu_pass_floor/xvfb": ("floor: two presents", "s--"),
    "floor_between/xvfb": ("floor, timed between the passes", "d-."),
    "menu_pass/fake": ("one pass, no display (fake)", "^:"),
}
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def figures(path):
    """Median real time per iteration, in ms, by (series, width, height)."""
    out, single = {}, {}
    for b in json.load(open(path))["benchmarks"]:
        m = re.match(r"^(\w+/\w+)/(\d+)x(\d+)", b.get("run_name", b["name"]))
        if not m or m.group(1) not in SERIES or b.get("error_occurred"):
            continue
        key = (m.group(1), int(m.group(2)), int(m.group(3)))
        found = [(key, b["real_time"] * UNIT_MS[b["time_unit"]])]
        # The pass's own floor: two presents timed between its passes, in seconds.
        if "floor_between_s" in b:
            found.append((("floor_between/xvfb",) + key[1:], b["floor_between_s"] * 1e3))
        for key, ms in found:
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    out[key] = ms
            else:
                single.setdefault(key, []).append(ms)
    for key, values in single.items():
        out.setdefault(key, sorted(values)[len(values) // 2])
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data = figures(sys.argv[1])
    fig, ax = plt.subplots(figsize=(6, 3.6), dpi=100)
    for series, (label, style) in SERIES.items():
        points = sorted((w * h / 1e6, ms, f"{w}x{h}") for (s, w, h), ms in data.items() if s == series)
        if not points:
            continue
        ax.plot([p[0] for p in points], [p[1] for p in points], style, label=label)
        if series == "menu_pass/xvfb":
            for mp, ms, name in points:
                ax.annotate(name, (mp, ms), textcoords="offset points", xytext=(4, -12), fontsize=7)
    ax.set_xlabel("screen size (megapixels)")
    ax.set_ylabel("time (ms, median)")
    ax.set_title("Main-loop pass in the menu against screen size")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(sys.argv[2])


if __name__ == "__main__":
    main()
