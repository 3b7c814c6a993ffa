"""The figures: each renders its own test signals through quenby-render, measures the output and
draws what it measured. Every function returns the file it wrote and a caption saying what was
measured and how."""

import json
import os

import numpy as np
from matplotlib import image as mpimg
from matplotlib.colors import Normalize

import measure
import signals
import style
from signals import SAMPLE_RATE

PROBE_HZ = 40.0  # a period of 25 ms, longer than any delay the chorus has: no ambiguity
SWEEP_RATES = [0, 3, 6, 10]
LEVER_RATES = [r / 2.0 for r in range(21)]


class Figure:
    def __init__(self, name, title, caption):
        self.name, self.title, self.caption = name, title, caption


def saved(fig, folder, name, title, caption):
    style.save(fig, os.path.join(folder, name))
    return Figure(name, title, caption)


def rate_text(rate):
    return f"{rate:g}"


def probe_sweep(render, rate, seconds):
    """Renders the probe sine at one Rate; returns the delay track and the fitted sweep."""
    dry = signals.sine(PROBE_HZ, seconds)
    output = render.process(f"probe-rate-{rate_text(rate)}", dry, ["--rate", rate_text(rate)])
    times, delays, gain, arrival = measure.delay_track(PROBE_HZ, dry, output)
    return times, delays, measure.fit_sweep(times, delays), gain, arrival


def measure_lever(render, rates):
    """The sweep at each Rate: a short first render finds the LFO roughly, a second one long
    enough for at least two and a half of its cycles is measured."""
    results = {}
    for rate in rates:
        first = probe_sweep(render, rate, 2.0)
        seconds = max(2.0, 0.05 + 2.5 / first[2].hz)
        times, delays, sweep, gain, arrival = probe_sweep(render, rate, seconds) if seconds > 2.0 else first
        results[rate] = dict(times=times, delays=delays, sweep=sweep, gain=gain, arrival=arrival,
                             seconds=seconds)
    return results


def sweep_figure(render, folder, lever):
    fig = style.figure(6.6)
    grid = fig.add_gridspec(2, 2, height_ratios=[1.25, 1.0], hspace=0.42, wspace=0.28,
                            left=0.08, right=0.98, top=0.93, bottom=0.085)
    top = fig.add_subplot(grid[0, :])
    span = 8.0
    for rate in SWEEP_RATES:
        times, delays, sweep, _, _ = probe_sweep(render, rate, span)
        top.plot(times, delays * 1e3, color=style.RATES[rate], lw=1.1,
                 label=f"Rate {rate}: {sweep.hz:.3f} Hz, ±{sweep.depth * 1e3:.2f} ms")
    top.set_xlim(0.0, span)
    top.set_ylim(3.5, 11.9)
    top.set_xlabel("time since the render started (s)")
    top.set_ylabel("delay of the wet path (ms)")
    top.set_title("The sweep: delay read back from the output at Rate 0, 3, 6 and 10")
    top.legend(loc="upper center", ncol=4, fontsize=7.4, handlelength=1.4, columnspacing=1.2)

    rates = np.array(sorted(lever))
    hz = np.array([lever[r]["sweep"].hz for r in rates])
    depth = np.array([lever[r]["sweep"].depth for r in rates]) * 1e3

    left = fig.add_subplot(grid[1, 0])
    left.semilogy(rates, hz, "o-", color=style.ACCENT, ms=3.5)
    left.set_title("LFO rate across the lever")
    left.set_xlabel("Rate (lever position)")
    left.set_ylabel("LFO frequency (Hz)")
    left.set_yticks([0.15, 0.3, 0.5, 1, 2, 5])
    left.set_yticklabels(["0.15", "0.3", "0.5", "1", "2", "5"])
    left.set_ylim(0.12, 7.0)
    left.minorticks_off()

    right = fig.add_subplot(grid[1, 1])
    right.semilogy(rates, depth, "o-", color=style.SECOND, ms=3.5)
    right.set_title("Sweep depth across the lever")
    right.set_xlabel("Rate (lever position)")
    right.set_ylabel("depth, ± around the centre (ms)")
    right.set_yticks([0.6, 1, 1.5, 2, 3])
    right.set_yticklabels(["0.6", "1", "1.5", "2", "3"])
    right.set_ylim(0.5, 3.6)
    right.minorticks_off()
    for axes in (left, right):
        axes.set_xticks(range(0, 11))
        axes.set_xlim(-0.3, 10.3)
    for ends, (rate, value, unit) in enumerate([(0, hz[0], "Hz"), (10, hz[-1], "Hz")]):
        left.annotate(f"{value:.3f} {unit}", (rate, value), textcoords="offset points",
                      xytext=(8, -3) if ends == 0 else (-54, -3), fontsize=7.5, color=style.INK)
    for ends, (rate, value) in enumerate([(0, depth[0]), (10, depth[-1])]):
        right.annotate(f"±{value:.3f} ms", (rate, value), textcoords="offset points",
                       xytext=(8, -3) if ends == 0 else (-60, -3), fontsize=7.5, color=style.INK)

    r0, r10 = lever[0.0]["sweep"], lever[10.0]["sweep"]
    caption = (
        f"A {PROBE_HZ:g} Hz sine at -6 dBFS (48 kHz, mono) was rendered through `quenby-render --rate R` "
        "and the delay read back from the output alone: the output's first 3 ms, before any delayed sound "
        f"arrives, give the dry gain ({lever[3.0]['gain']:.4f}); the output over that gain, less the input, "
        "is the wet part, and each of its zero crossings, set against the probe's own crossing in the "
        "same direction before it, gives the delay at that moment (80 readings a second). Top: the first "
        "8 s at four lever positions. Bottom: a sine fitted to each delay track, at every half step of "
        f"the lever, gives the LFO frequency and the depth; both run geometrically, from {r0.hz:.4f} Hz "
        f"and ±{r0.depth * 1e3:.4f} ms at Rate 0 to {r10.hz:.4f} Hz and ±{r10.depth * 1e3:.4f} ms at Rate 10, "
        f"around a centre of {r0.centre * 1e3:.4f} ms.")
    return saved(fig, folder, "sweep@2x.png", "Delay sweep and the Rate lever", caption)


def comb_figure(render, folder):
    rate, spacing, length = 3, 1200, 1024
    dry = signals.impulses(spacing, 5.0)
    output = render.process("clicks-rate-3", dry, ["--rate", str(rate)]) / 0.5
    responses = measure.impulse_responses(output, spacing, length)
    delays = np.array([measure.wet_delay(h, 64) for h in responses]) / SAMPLE_RATE
    times = np.arange(len(responses)) * spacing / SAMPLE_RATE
    size = 16384
    spectra = []
    for h in responses:
        db, freqs = measure.magnitude_db(h, size)
        spectra.append(db)
    spectra = np.array(spectra)

    # Instants of the first cycle where the delay is shortest, longest, and at its middle going up.
    first_cycle = times < 2.4
    shortest = int(np.argmin(np.where(first_cycle, delays, np.inf)))
    longest = int(np.argmax(np.where(first_cycle, delays, -np.inf)))
    middle = 0.5 * (delays.min() + delays.max())
    rising = [k for k in range(longest, len(delays) - 1) if delays[k] <= middle < delays[k + 1]]
    centre = rising[0] if rising else shortest
    instants = sorted([shortest, centre, longest], key=lambda k: delays[k])

    fig = style.figure(4.8)
    grid = fig.add_gridspec(1, 2, width_ratios=[1.0, 1.25], wspace=0.3, left=0.075, right=0.93,
                            top=0.9, bottom=0.25)
    left = fig.add_subplot(grid[0, 0])
    shown = freqs <= 800.0
    colours = [style.RATES[0], style.ACCENT, style.RATES[3]]
    for colour, k in zip(colours, instants):
        left.plot(freqs[shown], spectra[k, shown], color=colour, lw=1.0,
                  label=f"t = {times[k]:.3f} s, delay {delays[k] * 1e3:.2f} ms")
    left.set_xlim(0, 800)
    left.set_ylim(-42, 8)
    left.set_xlabel("frequency (Hz)")
    left.set_ylabel("gain (dB)")
    left.set_title("Response at three instants")
    left.legend(loc="upper center", bbox_to_anchor=(0.5, -0.15), fontsize=7.5)

    right = fig.add_subplot(grid[0, 1])
    band = freqs <= 2000.0
    picture = right.imshow(spectra[:, band].T, origin="lower", aspect="auto", cmap="magma",
                           norm=Normalize(-30.0, 6.0),
                           extent=[times[0], times[-1] + spacing / SAMPLE_RATE, 0, freqs[band][-1]])
    right.grid(False)
    right.set_xlabel("time (s)")
    right.set_ylabel("frequency (Hz)")
    right.set_title("The moving comb over 5 s (two LFO cycles)")
    bar = fig.colorbar(picture, ax=right, pad=0.02)
    bar.set_label("gain (dB)")
    for colour, k in zip(colours, instants):
        right.axvline(times[k] + 0.5 * spacing / SAMPLE_RATE, color=colour, lw=1.4, ls=(0, (2, 2)))

    caption = (
        f"Clicks 25 ms apart (48 kHz, mono) were rendered at Rate {rate}; each click's {length}-sample "
        "(21 ms) response is the chorus's impulse response at that moment, the dry click plus the "
        "delayed, low-passed copy, and its Fourier transform is the magnitude response of dry and wet "
        "summed: a comb whose notches sit where the delayed copy arrives in opposite phase. The delay "
        "of each response is the centroid of its wet part. Left: three responses, at the shortest "
        f"({delays[instants[0]] * 1e3:.2f} ms), middle ({delays[instants[1]] * 1e3:.2f} ms) and longest "
        f"({delays[instants[2]] * 1e3:.2f} ms) delay of the first cycle; peaks reach "
        f"{spectra[:, shown].max():+.1f} dB and the notches sweep up and down as the delay shortens "
        f"and grows. Right: all {len(responses)} responses side by side, the dashed lines marking the three on the left.")
    return saved(fig, folder, "comb@2x.png", "The moving comb", caption)


def stft_db(signal, size, hop):
    window = np.hanning(size)
    frames = 1 + (len(signal) - size) // hop
    blocks = np.stack([signal[k * hop:k * hop + size] * window for k in range(frames)])
    spectrum = np.abs(np.fft.rfft(blocks, axis=1)) / (0.5 * window.sum())
    times = (np.arange(frames) * hop + size / 2) / SAMPLE_RATE
    return 20.0 * np.log10(np.maximum(spectrum, 1e-9)), times, np.fft.rfftfreq(size, 1.0 / SAMPLE_RATE)


def spectrogram_figure(render, folder):
    sine = signals.sine(1000.0, 4.0)
    pluck = 0.5 * signals.pluck(signals.midi_hz(45), 3.0, seed=7)
    rows = [
        ("1 kHz sine", sine, 16384, 512, (960.0, 1040.0)),
        ("plucked A2 (110 Hz)", pluck, 2048, 128, (0.0, 2500.0)),
    ]
    columns = [("dry", None), ("Rate 3", 3), ("Rate 10", 10)]

    fig = style.figure(5.6)
    grid = fig.add_gridspec(2, 4, width_ratios=[1, 1, 1, 0.05], hspace=0.42, wspace=0.12, left=0.08,
                            right=0.93, top=0.9, bottom=0.09)
    norm = Normalize(-70.0, 0.0)
    for row, (what, signal, size, hop, (low, high)) in enumerate(rows):
        for column, (label, rate) in enumerate(columns):
            if rate is None:
                shown = signal
            else:
                shown = render.process(f"spectrogram-{row}-rate-{rate}", signal, ["--rate", str(rate)])
            db, times, freqs = stft_db(shown, size, hop)
            band = (freqs >= low) & (freqs <= high)
            axes = fig.add_subplot(grid[row, column])
            picture = axes.imshow(db[:, band].T, origin="lower", aspect="auto", cmap="magma", norm=norm,
                                  extent=[times[0], times[-1], freqs[band][0], freqs[band][-1]])
            axes.grid(False)
            axes.set_facecolor("black")  # the half windows at either end
            axes.set_xlim(0.0, len(signal) / SAMPLE_RATE)
            axes.set_title(f"{what}: {label}", fontsize=9)
            axes.set_xlabel("time (s)")
            if column == 0:
                axes.set_ylabel("frequency (Hz)")
            else:
                axes.set_yticklabels([])
    bar = fig.colorbar(picture, cax=fig.add_subplot(grid[:, 3]))
    bar.set_label("level (dB, 0 = full scale sine)")

    caption = (
        "Short-time spectra of what quenby-render wrote for two inputs (48 kHz, mono), each beside its dry "
        "input. Top: a 1 kHz sine at -6 dBFS, 16384-sample Hann windows every 512 samples, 960 to 1040 Hz "
        "shown. The delayed copy's pitch is bent by the moving delay and beats against the steady dry "
        "sine: at Rate 3 the pitch wanders a few hertz either way and the level dips several times per "
        "LFO cycle; at Rate 10 the fast vibrato splits the wet copy into sidebands 5 Hz apart. Bottom: "
        "a synthesised pluck of a steel string at A2, 2048-sample windows every 128 samples, up to 2.5 kHz; the comb of the moving delay runs through its "
        "harmonics as bands that drift slowly at Rate 3 and shimmer at Rate 10.")
    return saved(fig, folder, "spectrograms@2x.png", "Spectrograms of a sine and a pluck", caption)


def switching_figure(render, folder):
    seconds, off_at, on_at = 2.0, 0.5, 1.0
    dry = signals.sine(250.0, seconds)
    render.write("switch-in.wav", dry)
    footswitch, _ = render.render(["--at", f"{off_at}:off", "--at", f"{on_at}:on"], "switch-in.wav",
                                  "switch-footswitch.wav")
    bypass, _ = render.render(["--at", f"{off_at}:bypass=on", "--at", f"{on_at}:bypass=off"],
                              "switch-in.wav", "switch-bypass.wav")
    steady, _ = render.render([], "switch-in.wav", "switch-steady.wav")
    passed, _ = render.render(["--off"], "switch-in.wav", "switch-off.wav")
    footswitch, bypass, steady, passed = footswitch[:, 0], bypass[:, 0], steady[:, 0], passed[:, 0]
    same = bool(np.array_equal(footswitch, bypass))
    off_sample, on_sample = int(off_at * SAMPLE_RATE), int(on_at * SAMPLE_RATE)

    # From the output alone: where the fade out leaves the chorus (the output equals the steady
    # render up to the switch) and where it reaches the dry signal exactly.
    departs = int(np.argmax(footswitch[:on_sample] != steady[:on_sample]))
    is_dry = footswitch[:on_sample] == passed[:on_sample]
    reaches = departs + int(np.argmax(is_dry[departs:]))
    returns = on_sample + int(np.argmax(footswitch[on_sample:] != passed[on_sample:]))
    window = int(0.03 * SAMPLE_RATE)

    def largest_step(signal, around):
        part = signal[around - window:around + window]
        return float(np.max(np.abs(np.diff(part))))

    steps = {
        "off": largest_step(footswitch, off_sample),
        "on": largest_step(footswitch, on_sample),
        "dry": largest_step(passed, off_sample),
        "steady": max(largest_step(steady, off_sample), largest_step(steady, on_sample)),
    }

    fig = style.figure(5.4)
    grid = fig.add_gridspec(2, 2, hspace=0.5, wspace=0.12, left=0.08, right=0.98, top=0.9, bottom=0.1)
    panels = [
        (0, 0, footswitch, off_sample, "Footswitch off at 0.5 s (--at 0.5:off)"),
        (0, 1, footswitch, on_sample, "Footswitch on at 1.0 s (--at 1:on)"),
        (1, 0, bypass, off_sample, "Host bypass engaged at 0.5 s (--at 0.5:bypass=on)"),
        (1, 1, bypass, on_sample, "Host bypass released at 1.0 s (--at 1:bypass=off)"),
    ]
    before, after = int(0.006 * SAMPLE_RATE), int(0.018 * SAMPLE_RATE)
    for row, column, signal, at, title in panels:
        axes = fig.add_subplot(grid[row, column])
        part = slice(at - before, at + after)
        ms = (np.arange(at - before, at + after) - at) / SAMPLE_RATE * 1e3
        axes.axvspan(0.0, 10.0, color="#f3e3d3", lw=0)
        axes.plot(ms, passed[part], color=style.DRY, lw=0.9, ls=(0, (4, 2)), label="dry input")
        axes.plot(ms, signal[part], color=style.ACCENT, lw=1.3, label="output")
        axes.plot(ms, signal[part] - passed[part], color=style.SECOND, lw=0.8, label="output - dry")
        axes.axvline(0.0, color=style.INK, lw=0.7)
        axes.set_xlim(ms[0], ms[-1])
        axes.set_ylim(-0.95, 0.95)
        axes.set_title(title, fontsize=8.5)
        axes.set_xlabel("ms from the switch")
        if column == 0:
            axes.set_ylabel("sample value")
        else:
            axes.set_yticklabels([])
        if row == 0 and column == 0:
            axes.legend(loc="lower left", ncol=3, fontsize=7)

    fade_ms = (reaches - off_sample) / SAMPLE_RATE * 1e3
    caption = (
        "A 250 Hz sine at -6 dBFS (48 kHz, mono) rendered four times: with the footswitch turned off at "
        "0.5 s and on at 1.0 s, with the host's bypass engaged and released at the same moments, with "
        "the chorus on throughout, and switched off throughout (`--off`, the input bit for bit, drawn "
        f"dashed). The two switched renders are {'identical bit for bit' if same else 'NOT identical'}. "
        f"Switching off, the output leaves the steady chorus {departs - off_sample} samples after the "
        f"switch and equals the dry input exactly from {reaches - off_sample} samples after it "
        f"({fade_ms:.2f} ms) on; switching on, it leaves the dry input {returns - on_sample} samples after "
        "the switch. The shaded band is 10 ms. No step: the largest change "
        f"from one sample to the next within 30 ms of either switch is {steps['off']:.4f} and "
        f"{steps['on']:.4f}, against {steps['dry']:.4f} for the dry sine and {steps['steady']:.4f} for "
        "the steady chorus.")
    return saved(fig, folder, "switching@2x.png", "Switching on and off, and the host's bypass", caption)


def mono_figure(render, folder):
    stereo = signals.phrase()
    render.write("mono-stereo-in.wav", stereo)
    render.write("mono-sum-in.wav", stereo.sum(axis=1))
    both, _ = render.render([], "mono-stereo-in.wav", "mono-stereo-out.wav")
    summed, _ = render.render([], "mono-sum-in.wav", "mono-sum-out.wav")
    left_plus_right = both.sum(axis=1)
    summed = summed[:, 0]
    difference = left_plus_right - summed
    peak = float(np.max(np.abs(summed)))
    worst = float(np.max(np.abs(difference)))
    below = 20.0 * np.log10(peak / worst) if worst > 0 else float("inf")

    fig = style.figure(4.6)
    grid = fig.add_gridspec(1, 2, width_ratios=[1.0, 1.35], wspace=0.25, left=0.08, right=0.98,
                            top=0.88, bottom=0.13)
    left = fig.add_subplot(grid[0, 0])
    start = int(2.0 * SAMPLE_RATE)
    part = slice(start, start + int(0.03 * SAMPLE_RATE))
    ms = np.arange(part.stop - part.start) / SAMPLE_RATE * 1e3 + 2000.0
    left.plot(ms, left_plus_right[part], color=style.ACCENT, lw=2.4, label="L + R of the stereo output")
    left.plot(ms, summed[part], color=style.INK, lw=0.9, ls=(0, (3, 2)), label="output of the mono L + R")
    left.set_xlabel("time (ms)")
    left.set_ylabel("sample value")
    left.set_title("30 ms of both")
    left.legend(loc="lower left", fontsize=7)

    right = fig.add_subplot(grid[0, 1])
    block = int(0.02 * SAMPLE_RATE)
    count = len(summed) // block

    def peaks_db(signal):
        blocks = np.abs(signal[:count * block]).reshape(count, block).max(axis=1)
        return 20.0 * np.log10(np.maximum(blocks, 1e-12))

    seconds = (np.arange(count) + 0.5) * block / SAMPLE_RATE
    right.plot(seconds, peaks_db(summed), color=style.INK, lw=1.0, label="output of the mono L + R")
    right.plot(seconds, peaks_db(difference), color=style.ACCENT, lw=1.0,
               label="their difference")
    right.set_ylim(-200, 10)
    right.set_xlim(0, len(summed) / SAMPLE_RATE)
    right.set_xlabel("time (s)")
    right.set_ylabel("peak level per 20 ms (dBFS)")
    right.set_title("The difference over the whole clip")
    right.legend(loc="center right", fontsize=7)

    caption = (
        "The stereo demo clip (10 s of fingerpicked chords, every note panned) rendered at Rate 3, then "
        "its two channels summed; and the mono sum of the same clip rendered on its own. The two voices "
        "of the chorus move in phase, so summing after the chorus is the same as summing before it: "
        f"the largest difference is {below:.0f} dB below the peak, float rounding (left: the two "
        "waveforms lie on each other; right: the difference stays at the rounding floor while the music "
        "plays). A stereo track folded to mono in a mix loses nothing of the chorus.")
    return saved(fig, folder, "mono@2x.png", "Mono compatibility", caption)


def face_figure(repository, folder):
    """The face picture with its parts named, the places read from the art manifest."""
    with open(os.path.join(repository, "art", "art.json")) as f:
        layout = json.load(f)["layout"]
    face = mpimg.imread(os.path.join(repository, "docs", "face@2x.png"))
    height, width = face.shape[:2]
    density = width / 560.0
    margin = 440
    fig = style.figure(1.0)
    fig.set_size_inches((width + 2 * margin) / style.DPI, height / style.DPI)
    axes = fig.add_axes([0, 0, 1, 1])
    axes.imshow(face, extent=[margin, margin + width, height, 0])
    axes.set_xlim(0, width + 2 * margin)
    axes.set_ylim(height, 0)
    axes.axis("off")

    def centre(rect):
        x, y, w, h = layout[rect]
        return margin + (x + w / 2) * density, (y + h / 2) * density

    # The lever's head, drawn at Rate 3: turned about the pivot by the default angle.
    px, py = layout["leverPivot"][:2]
    upright, low, high, _ = layout["leverSwing"]
    angle = np.radians((high - low) * 0.3 + low - upright)
    lx, ly, lw, _ = layout["lever"]
    hx, hy = lx + lw * 0.62 - px, ly + 14 - py
    head = (margin + (px + hx * np.cos(angle) - hy * np.sin(angle)) * density,
            (py + hx * np.sin(angle) + hy * np.cos(angle)) * density)
    bx, by, bw, bh = layout["quenbyBrush"]
    bristles = (margin + (bx + bw * 0.2) * density, (by + bh * 0.62) * density)
    slow = (margin + (bx + 14) * density, (by + bh + 20) * density)
    fast = (margin + (bx + bw - 18) * density, (by + bh + 22) * density)

    right = width + margin + 50
    labels = [
        (head, (40, 70), "Lever", "Rate: drag it left or\nright; double-click for 3"),
        (bristles, (40, 330), "Slot and bristles", "they part around the\nlever and spring back"),
        (slow, (40, 540), "SLOW", "Rate 0:\nslow and wide"),
        (fast, (right, 200), "FAST", "Rate 10:\nfast and shallow"),
        (centre("lamp"), (right, 420), "Lamp", "lit while the\nchorus is on"),
        (centre("footswitch"), (right, 850), "Footswitch", "On: click to switch\nthe chorus on or off"),
        (centre("logo"), (right, 1070), "Badge", "click it for the\nabout panel"),
    ]
    for target, (x, y), title, text in labels:
        axes.annotate(title, xy=target, xytext=(x, y), fontsize=12, fontweight="bold", color=style.INK,
                      va="center", ha="left",
                      arrowprops=dict(arrowstyle="-|>", color=style.ACCENT, lw=1.6, shrinkA=4, shrinkB=2))
        axes.text(x, y + 24, text, fontsize=10, color=style.INK, va="top", ha="left", linespacing=1.3)
    return saved(fig, folder, "face-parts@2x.png", "The face",
                 "The pedal's face (docs/face@2x.png, drawn by tools/artgen) with its parts named; the "
                 "arrows point at places read from art/art.json.")
