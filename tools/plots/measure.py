"""What the rendered output says about the chorus, read from the output and the known input only."""

import numpy as np

from signals import SAMPLE_RATE

# Before the delayed copy of the input first arrives, the output is the dry input times the
# chorus's dry gain; the sweep never reaches below 4 ms, so the first 3 ms are dry for sure.
DRY_ONLY_SECONDS = 0.003


def dry_gain(dry, output):
    """The chorus's gain on its dry path, fitted over the output's first milliseconds, where the
    delay lines are still empty; and the time at which something else first shows."""
    n = int(DRY_ONLY_SECONDS * SAMPLE_RATE)
    gain = float(np.dot(dry[:n], output[:n]) / np.dot(dry[:n], dry[:n]))
    rest = np.abs(output - gain * dry) > 1e-4 * np.max(np.abs(dry))
    arrival = int(np.argmax(rest)) if rest.any() else len(output)
    if arrival < n:
        raise ValueError(f"the output differs from the scaled input after {arrival} samples already: "
                         "no dry stretch to take the dry gain from")
    return gain, arrival / SAMPLE_RATE


def delay_track(frequency, dry, output):
    """The wet path's delay over time, read off a probe sine of `frequency` Hz.

    The wet part (output over the dry gain, less the input) is the probe delayed by the swept
    tap. Each zero crossing of the wet part is matched with the probe's own crossing in the same
    direction before it: the probe's period (25 ms at 40 Hz) is longer than any delay the chorus
    can have, so the match is unambiguous, and the time between the two is the delay at that
    moment. Crossings are placed between samples by linear interpolation, which is exact to well
    below a nanosecond this near a sine's zero.

    Returns (times in seconds, delays in seconds, dry gain, first arrival in seconds)."""
    gain, arrival = dry_gain(dry, output)
    wet = output / gain - dry
    period = SAMPLE_RATE / frequency
    start = int(arrival * SAMPLE_RATE) + int(0.005 * SAMPLE_RATE)  # past the low-pass's start-up
    a, b = wet[start:-1], wet[start + 1:]
    crossing = np.nonzero((a < 0.0) != (b < 0.0))[0]
    crossing = crossing[b[crossing] != a[crossing]]
    at = start + crossing + a[crossing] / (a[crossing] - b[crossing])
    rising = b[crossing] > a[crossing]
    probe_phase = np.where(rising, at, at - period / 2.0)
    delay = np.mod(probe_phase, period)
    return at / SAMPLE_RATE, delay / SAMPLE_RATE, gain, arrival


class Sweep:
    """A sine fitted to a delay track: LFO frequency, depth (half the peak-to-peak sweep) and
    centre, with the fit's residual."""

    def __init__(self, hz, depth, centre, phase, residual):
        self.hz, self.depth, self.centre, self.phase, self.residual = hz, depth, centre, phase, residual


def fit_sweep(times, delays):
    """Least squares fit of centre + a sin + b cos at a frequency refined by Gauss-Newton from a
    first guess taken from the track's crossings of its middle."""
    middle = 0.5 * (delays.min() + delays.max())
    up = np.nonzero((delays[:-1] < middle) & (delays[1:] >= middle))[0]
    if len(up) >= 2:
        hz = (len(up) - 1) / (times[up[-1]] - times[up[0]])
    else:  # less than one cycle: the spectrum's strongest bin
        spectrum = np.abs(np.fft.rfft(delays - delays.mean(), 16 * len(delays)))
        hz = np.argmax(spectrum) / (16 * len(delays) * np.mean(np.diff(times)))

    t = times - times[0]
    centre, a, b = _linear_fit(t, delays, hz)
    for _ in range(50):
        # Gauss-Newton on all four parameters at once.
        w = 2.0 * np.pi * hz
        slope = 2.0 * np.pi * t * (a * np.cos(w * t) - b * np.sin(w * t))
        jacobian = np.column_stack([np.ones_like(t), np.sin(w * t), np.cos(w * t), slope])
        residual = delays - (centre + a * np.sin(w * t) + b * np.cos(w * t))
        (dc, da, db, dhz), *_ = np.linalg.lstsq(jacobian, residual, rcond=None)
        centre, a, b, hz = centre + dc, a + da, b + db, hz + dhz
        if abs(dhz) < 1e-14 * hz:
            break
    centre, a, b = _linear_fit(t, delays, hz)
    w = 2.0 * np.pi * hz
    residual = delays - (centre + a * np.sin(w * t) + b * np.cos(w * t))
    # The phase at the first point, so that a + b makes depth * sin(w t + phase).
    return Sweep(hz, float(np.hypot(a, b)), float(centre), float(np.arctan2(b, a)),
                 float(np.sqrt(np.mean(residual ** 2))))


def _linear_fit(t, delays, hz):
    w = 2.0 * np.pi * hz
    basis = np.column_stack([np.ones_like(t), np.sin(w * t), np.cos(w * t)])
    (centre, a, b), *_ = np.linalg.lstsq(basis, delays, rcond=None)
    return centre, a, b


def impulse_responses(output, spacing, length):
    """The output cut into the responses to clicks every `spacing` samples, each `length` long."""
    count = len(output) // spacing
    return np.stack([output[k * spacing:k * spacing + length] for k in range(count)
                     if k * spacing + length <= len(output)])


def wet_delay(response, skip):
    """The delay of a response's wet part, in samples: its centroid (first moment) past the dry
    click at sample 0. For a delayed copy through a low-pass this is the delay plus the filter's
    group delay at low frequencies, the same delay the probe measures."""
    wet = response[skip:]
    n = np.arange(skip, len(response))
    return float(np.dot(n, wet) / np.sum(wet))


def magnitude_db(response, size):
    spectrum = np.fft.rfft(response, size)
    return 20.0 * np.log10(np.maximum(np.abs(spectrum), 1e-12)), np.fft.rfftfreq(size, 1.0 / SAMPLE_RATE)
