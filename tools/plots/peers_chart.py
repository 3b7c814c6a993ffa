"""Draws the benchmark's peers table as a chart: every chorus quenby_bench measured, the median
cost per sample and channel of each, cheapest first, ours in the pedal's colour.

    build-bench/bench/quenby_bench --benchmark_out=peers.json --benchmark_out_format=json
    /usr/bin/python3 tools/plots/peers_chart.py peers.json docs/benchmarks/peers@2x.png

The input is Google Benchmark's JSON; the chart comes out byte for byte the same for the same
input. A file that is not such a run is refused, and nothing is written."""

import json
import os
import sys
import tempfile

import style

# The engine's own extra cases (the denormal check) are not peers.
LEFT_OUT = {"BM_ChorusEngineOnNoiseRefilled", "BM_ChorusEngineSilenceAfterBurst"}
OURS = {"BM_ChorusEngine", "BM_QuenbyVST3", "BM_QuenbyLV2"}


def read_medians(path):
    """The median of every case: (name, ns per sample per channel, label)."""
    with open(path, encoding="utf-8") as file:
        run = json.load(file)
    if not isinstance(run, dict) or not isinstance(run.get("benchmarks"), list):
        raise ValueError("not a Google Benchmark JSON file (no \"benchmarks\" list)")

    medians = []
    for case in run["benchmarks"]:
        if not isinstance(case, dict) or case.get("aggregate_name") != "median":
            continue
        name = str(case.get("run_name", "")).split("/")[0]
        seconds = case.get("ns_per_sample_channel")
        if name in LEFT_OUT or not isinstance(seconds, (int, float)) or seconds <= 0:
            continue
        medians.append((name, seconds * 1e9, str(case.get("label", name))))

    if not any(name == "BM_ChorusEngine" for name, _, _ in medians):
        raise ValueError("no median of BM_ChorusEngine: run quenby_bench with its repetitions")
    return sorted(medians, key=lambda m: (m[1], m[0]))


def draw(medians, path):
    style.setup()
    fig = style.figure(0.55 + 0.42 * len(medians))
    axes = fig.add_axes([0.02, 0.1, 0.96, 0.78])

    engine = next(ns for name, ns, _ in medians if name == "BM_ChorusEngine")
    top = max(ns for _, ns, _ in medians)
    rows = range(len(medians))[::-1]

    for row, (name, ns, label) in zip(rows, medians):
        colour = style.ACCENT if name in OURS else style.DRY
        axes.barh(row, ns, height=0.62, color=colour)
        axes.text(top * 0.01, row + 0.34, label, va="bottom", ha="left", fontsize=7.4, color=style.INK)
        times = "" if name == "BM_ChorusEngine" else f"  ({ns / engine:.1f}x the engine)"
        axes.text(ns + top * 0.01, row, f"{ns:.1f} ns{times}", va="center", ha="left", fontsize=7.6,
                  color=style.INK)

    axes.set_xlim(0, top * 1.28)
    axes.set_ylim(-0.6, len(medians) - 0.05)
    axes.set_yticks([])
    axes.grid(axis="y", visible=False)
    axes.set_xlabel("nanoseconds per sample per channel (median)")
    fig.suptitle("Every chorus on the machine, one run: 48 kHz, 512-sample blocks, each set near Quenby's Rate 3",
                 x=0.02, ha="left", fontsize=9.5, fontweight="bold", color=style.INK)
    style.save(fig, path)


def main(arguments):
    if len(arguments) != 2:
        print("usage: peers_chart.py RUN.json OUT.png", file=sys.stderr)
        return 2
    source, target = arguments
    try:
        medians = read_medians(source)
    except (OSError, ValueError) as problem:
        print(f"peers_chart.py: {source}: {problem}", file=sys.stderr)
        return 1

    # Drawn beside the target and moved into place, so a failure leaves no half-written chart.
    folder = os.path.dirname(os.path.abspath(target))
    handle, scratch = tempfile.mkstemp(suffix=".png", dir=folder)
    os.close(handle)
    try:
        draw(medians, scratch)
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(scratch, 0o666 & ~umask)  # a plain file, as any other the user writes
        os.replace(scratch, target)
    finally:
        if os.path.exists(scratch):
            os.remove(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
