#!/usr/bin/python3
"""Draws the measured figures and makes the sound examples of Quenby's documentation.

Everything is read from what the built quenby-render writes for signals made here; nothing is
drawn from the chorus's formulas. The same inputs give the same files byte for byte.

    make_docs.py --render build/tools/render/quenby-render [--docs docs] [--only sweep,comb,...]
    make_docs.py --render build/tools/render/quenby-render --check

--check measures the LFO at four lever positions against the Rate mapping and draws one figure
twice in fresh processes to compare their bytes, writing nothing into docs/."""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

FIGURES = ["face", "sweep", "comb", "spectrograms", "switching", "mono"]
OUTPUTS = FIGURES + ["sounds"]
HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))


def fixed_environment():
    """Re-runs this program with Python's string hashing salt fixed, and keeps matplotlib's
    configuration and font cache in a scratch folder of its own rather than the user's."""
    if os.environ.get("PYTHONHASHSEED") == "0" and os.environ.get("QUENBY_DOCS_SCRATCH"):
        return
    scratch = tempfile.mkdtemp(prefix="quenby-docs-")
    environment = dict(os.environ, PYTHONHASHSEED="0", QUENBY_DOCS_SCRATCH=scratch,
                       MPLCONFIGDIR=os.path.join(scratch, "matplotlib"), MPLBACKEND="Agg",
                       SOURCE_DATE_EPOCH="0", LC_ALL="C.UTF-8", TZ="UTC")
    try:
        result = subprocess.run([sys.executable] + sys.argv, env=environment)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(result.returncode)


def mapping(rate):
    """The Rate mapping the probe is checked against."""
    u = min(max(rate / 10.0, 0.0), 1.0)
    return 0.15 * (5.0 / 0.15) ** u, 0.003 * (0.6 / 3.0) ** u


def lever_table(lever):
    rows = ["| Rate | LFO read back (Hz) | mapping (Hz) | error (ppm) | depth read back (ms) | "
            "mapping (ms) | error (ppm) | centre read back (ms) | fit residual (ns) |",
            "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    worst = [0.0, 0.0, 0.0]
    for rate in sorted(lever):
        sweep = lever[rate]["sweep"]
        hz, depth = mapping(rate)
        hz_error, depth_error = (sweep.hz / hz - 1.0) * 1e6, (sweep.depth / depth - 1.0) * 1e6
        worst = [max(worst[0], abs(hz_error)), max(worst[1], abs(depth_error)),
                 max(worst[2], abs(sweep.centre - 0.007))]
        rows.append(f"| {rate:g} | {sweep.hz:.6f} | {hz:.6f} | {hz_error:+.3f} | {sweep.depth * 1e3:.6f} | "
                    f"{depth * 1e3:.6f} | {depth_error:+.3f} | {sweep.centre * 1e3:.6f} | "
                    f"{sweep.residual * 1e9:.2f} |")
    return rows, worst


def figures_markdown(done, lever):
    lines = [
        "# Measured figures",
        "",
        "Drawn by `tools/plots/make-docs.sh` from what `quenby-render` (the real processor, offline) "
        "wrote for test signals the tool makes itself; nothing here is drawn from the chorus's "
        "formulas. Do not edit: run the tool again. Every PNG is drawn at twice its page size.",
        "",
    ]
    for figure in done:
        if figure.name == "face-parts@2x.png":
            continue
        lines += [f"## {figure.title}", "", f'<img src="{figure.name}" width="800" alt="{figure.title}">', "",
                  figure.caption, ""]
        if figure.name == "sweep@2x.png" and lever:
            rows, worst = lever_table(lever)
            lines += [
                "### The Rate mapping, read back",
                "",
                "Each row is one render of the probe, long enough for at least two and a half LFO "
                "cycles, against the mapping the lever is designed to: LFO = 0.15 Hz × (5 / 0.15)^(Rate/10), "
                "depth = 3 ms × (0.6 / 3)^(Rate/10), both around a 7 ms centre.",
                "",
            ] + rows + [
                "",
                f"Largest errors over the lever: LFO {worst[0]:.3f} ppm, depth {worst[1]:.3f} ppm, centre "
                f"{worst[2] * 1e3:.4f} ms. The centre reads {worst[2] * 48000:.3f} of a sample short of 7 ms "
                "at 48 kHz because what the probe sees is the whole wet path: the interpolated tap sits one "
                "sample nearer the present than the nominal delay, and the 7 kHz low-pass adds its own "
                "delay of about two thirds of a sample at low frequencies. The depth reads a fraction of a "
                "ppm short at the fast end for the same low-pass, which smooths so quick a movement of "
                "the delay by a hair.",
                "",
            ]
    return "\n".join(lines)


def sounds_markdown(clips):
    lines = [
        "# Sound examples",
        "",
        "A 10 s phrase of fingerpicked chords (Cmaj7, Am7, Fmaj7, G6, then a strummed Cmaj7 left to "
        "ring), synthesised by `tools/plots/signals.py` from the partials of plucked steel strings, "
        "stereo at 48 kHz with every string panned a little differently, and rendered through "
        "`quenby-render`. Made by `tools/plots/make-docs.sh`; do not edit, run it again. Ogg Vorbis, "
        "quality 5; the encoder's stream serial number is fixed, so the files are the same on every run.",
        "",
        "| clip | what you hear | size |",
        "|---|---|---:|",
    ]
    for clip in clips:
        lines.append(f"| [{clip.name}]({clip.name}) | {clip.what} | {clip.size / 1000:.0f} kB |")
    lines += ["", "## How each one was made", "",
              "`phrase-dry.wav` is the phrase as the tool synthesises it on every run (a 32-bit float "
              "WAV, not kept); in the folder holding it, the tool ran exactly these commands:", ""]
    for clip in clips:
        lines += [f"`{clip.name}`:", "", "```sh"]
        if clip.render_command:
            lines.append(wrap(clip.render_command))
        lines += [wrap(clip.encode_command), "```", ""]
    return "\n".join(lines)


def wrap(command, width=96):
    """A command (a list of words) quoted for the shell, long ones broken into continuation lines
    between arguments."""
    lines, line = [], ""
    for word in (shlex.quote(word) for word in command):
        if line and len(line) + 1 + len(word) > width - 2:
            lines.append(line + " \\")
            line = "    " + word
        else:
            line = f"{line} {word}" if line else word
    return "\n".join(lines + [line])


def check(program):
    """The quick self-test: the probe reads the Rate mapping back, and drawing is deterministic."""
    import figures
    from render import QuenbyRender

    failures = []
    folder = os.environ["QUENBY_DOCS_SCRATCH"]
    lever = figures.measure_lever(QuenbyRender(program, folder), [0.0, 3.0, 6.5, 10.0])
    for rate, result in sorted(lever.items()):
        sweep = result["sweep"]
        hz, depth = mapping(rate)
        errors = ((sweep.hz / hz - 1.0) * 1e6, (sweep.depth / depth - 1.0) * 1e6, (sweep.centre - 0.007) * 1e3)
        print(f"Rate {rate:4.1f}: LFO {sweep.hz:.6f} Hz ({errors[0]:+.3f} ppm), depth {sweep.depth * 1e3:.6f} ms "
              f"({errors[1]:+.3f} ppm), centre {sweep.centre * 1e3:.6f} ms ({errors[2]:+.4f} ms)")
        # A few ppm would already show a wrong sample rate, glide or mapping; the centre may be off
        # by less than half a sample (the tap and the low-pass, see the figures' notes).
        if abs(errors[0]) > 5.0 or abs(errors[1]) > 5.0 or abs(errors[2]) > 0.5 / 48.0:
            failures.append(f"Rate {rate:g} read back off the mapping")

    pictures = []
    for run in range(2):
        out = os.path.join(folder, f"draw-{run}")
        os.makedirs(out)
        result = subprocess.run([sys.executable, os.path.abspath(__file__), "--render", program, "--docs", out,
                                 "--only", "switching"], env=dict(os.environ, QUENBY_DOCS_SCRATCH=""),
                                capture_output=True, text=True)
        if result.returncode != 0:
            failures.append("drawing failed: " + result.stderr.strip())
            break
        with open(os.path.join(out, "figures", "switching@2x.png"), "rb") as f:
            pictures.append(f.read())
    if len(pictures) == 2 and pictures[0] != pictures[1]:
        failures.append("the same figure drawn twice came out with different bytes")
    elif len(pictures) == 2:
        print(f"switching@2x.png drawn twice in fresh processes: {len(pictures[0])} identical bytes")

    for failure in failures:
        print("make_docs.py: " + failure, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--render", required=True, help="the built quenby-render program")
    parser.add_argument("--docs", default=os.path.join(REPOSITORY, "docs"), help="the docs folder to fill")
    parser.add_argument("--only", default=",".join(OUTPUTS), help="comma-separated: " + ", ".join(OUTPUTS))
    parser.add_argument("--check", action="store_true", help="self-test only; writes nothing into docs")
    arguments = parser.parse_args()
    if not (os.path.isfile(arguments.render) and os.access(arguments.render, os.X_OK)):
        print(f"make_docs.py: {arguments.render} is not an executable quenby-render (build it first)",
              file=sys.stderr)
        return 2

    fixed_environment()
    sys.path.insert(0, HERE)
    if arguments.check:
        return check(arguments.render)

    wanted = [name.strip() for name in arguments.only.split(",") if name.strip()]
    unknown = [name for name in wanted if name not in OUTPUTS]
    if unknown:
        parser.error(f"unknown output {', '.join(unknown)} (choose from {', '.join(OUTPUTS)})")

    import figures
    import sounds
    import style
    from render import QuenbyRender

    style.setup()
    render = QuenbyRender(arguments.render, os.environ["QUENBY_DOCS_SCRATCH"])
    # Everything is made in a staging folder next to its destination and moved in at the end, so
    # a failure leaves docs/ as it was.
    os.makedirs(arguments.docs, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".staging-", dir=arguments.docs)
    try:
        for sub in ("figures", "sounds"):
            os.makedirs(os.path.join(staging, sub))
        out = os.path.join(staging, "figures")
        done, lever = [], None
        for name in FIGURES:
            if name not in wanted:
                continue
            print(f"figure: {name}", flush=True)
            if name == "face":
                done.append(figures.face_figure(REPOSITORY, out))
            elif name == "sweep":
                lever = figures.measure_lever(render, figures.LEVER_RATES)
                done.append(figures.sweep_figure(render, out, lever))
            elif name == "comb":
                done.append(figures.comb_figure(render, out))
            elif name == "spectrograms":
                done.append(figures.spectrogram_figure(render, out))
            elif name == "switching":
                done.append(figures.switching_figure(render, out))
            elif name == "mono":
                done.append(figures.mono_figure(render, out))
        if len([n for n in FIGURES if n in wanted]) == len(FIGURES):
            with open(os.path.join(out, "README.md"), "w") as f:
                f.write(figures_markdown(done, lever))
        if "sounds" in wanted:
            print("sounds", flush=True)
            clips = sounds.make(render, os.path.join(staging, "sounds"))
            with open(os.path.join(staging, "sounds", "README.md"), "w") as f:
                f.write(sounds_markdown(clips))

        for sub in ("figures", "sounds"):
            target = os.path.join(arguments.docs, sub)
            os.makedirs(target, exist_ok=True)
            for name in sorted(os.listdir(os.path.join(staging, sub))):
                os.replace(os.path.join(staging, sub, name), os.path.join(target, name))
                print(f"wrote {os.path.join(target, name)}")
    except Exception as error:  # one line on stderr, docs/ left as it was
        print(f"make_docs.py: {error}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
