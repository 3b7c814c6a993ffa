"""Test signals and the dry demo clip, all made here from arithmetic and a seeded generator."""

import numpy as np

SAMPLE_RATE = 48000


def sine(frequency, seconds, amplitude=0.5, sample_rate=SAMPLE_RATE):
    n = np.arange(int(round(seconds * sample_rate)))
    return amplitude * np.sin(2.0 * np.pi * frequency * n / sample_rate)


def impulses(spacing, seconds, amplitude=0.5, sample_rate=SAMPLE_RATE):
    """Single-sample clicks every `spacing` samples, the first at sample 0."""
    signal = np.zeros(int(round(seconds * sample_rate)))
    signal[::spacing] = amplitude
    return signal


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def pluck(frequency, seconds, seed, brightness=1.0, sample_rate=SAMPLE_RATE):
    """A plucked steel string built from its partials: slightly stretched harmonics (string
    stiffness), a spectrum shaped by the plucking point, high partials dying away faster than low
    ones, and a few milliseconds of pick noise at the start."""
    rng = np.random.RandomState(seed)
    n = int(round(seconds * sample_rate))
    t = np.arange(n) / sample_rate
    out = np.zeros(n)
    stiffness = 6e-5
    pluck_point = 0.18 + 0.04 * rng.rand()
    k = 1
    while True:
        partial = k * frequency * np.sqrt(1.0 + stiffness * k * k)
        if partial > 0.45 * sample_rate or partial > 14000.0:
            break
        amplitude = abs(np.sin(np.pi * k * pluck_point)) / k ** (1.6 - 0.3 * brightness)
        decay = 0.9 + 1.2e-6 * partial * partial * (1.3 - 0.3 * brightness)
        phase = 2.0 * np.pi * rng.rand()
        out += amplitude * np.exp(-decay * t) * np.sin(2.0 * np.pi * partial * t + phase)
        k += 1

    attack = np.minimum(1.0, t / 0.0015)
    out *= 0.5 - 0.5 * np.cos(np.pi * attack)
    noise = rng.randn(min(n, int(0.006 * sample_rate)))
    noise = np.diff(noise, prepend=0.0) * np.exp(-np.arange(noise.size) / (0.0012 * sample_rate))
    out[:noise.size] += 0.04 * noise
    return out / np.max(np.abs(out))


# A short fingerpicked progression in standard tuning (MIDI note numbers), each chord as the
# strings it sounds, low to high; string index decides the pan as on a close-miked guitar.
_CHORDS = [
    ("Cmaj7", [None, 48, 52, 55, 59, 64]),
    ("Am7", [None, 45, 52, 55, 60, 64]),
    ("Fmaj7", [41, 48, 52, 57, 60, None]),
    ("G6", [43, 47, 50, 55, 59, 64]),
]
_PATTERN = [0, 2, 3, 4, 5, 4, 3, 2]  # positions in the chord's sounding strings


def phrase(seconds=10.0, sample_rate=SAMPLE_RATE):
    """The dry demo clip: four fingerpicked chords, then a strummed Cmaj7 left to ring, stereo,
    peaking at -6 dBFS so the chorus (which can add up to +3.3 dB where dry and wet meet in
    phase) never clips."""
    n = int(round(seconds * sample_rate))
    out = np.zeros((n, 2))
    step = 0.3
    events = []  # (start seconds, MIDI note, string index, velocity)
    time = 0.0
    for number, (_, strings) in enumerate(_CHORDS):
        sounding = [(index, note) for index, note in enumerate(strings) if note is not None]
        notes = _PATTERN if number < 3 else _PATTERN[:4]
        for position, which in enumerate(notes):
            index, note = sounding[min(which, len(sounding) - 1)]
            velocity = 1.0 if position == 0 else 0.62 + 0.08 * ((position * 5) % 3)
            events.append((time, note, index, velocity))
            time += step
    for index, note in enumerate(_CHORDS[0][1]):
        if note is not None:
            events.append((time + 0.018 * index, note, index, 0.5))

    for seed, (start, note, string, velocity) in enumerate(events):
        first = int(round(start * sample_rate))
        length = min(n - first, int(3.2 * sample_rate))
        tone = velocity * pluck(midi_hz(note), length / sample_rate, seed + 1,
                                brightness=0.6 + 0.08 * string) * (0.8 if string == 0 else 1.0)
        damp = min(length, int(0.25 * sample_rate))  # a finger stops the string, no click
        tone[-damp:] *= 0.5 + 0.5 * np.cos(np.linspace(0.0, np.pi, damp))
        pan = -0.45 + 0.18 * string
        angle = (pan + 1.0) * np.pi / 4.0
        out[first:first + length, 0] += np.cos(angle) * tone
        out[first:first + length, 1] += np.sin(angle) * tone

    fade = int(0.4 * sample_rate)
    out[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None] ** 2
    return out * (10.0 ** (-6.0 / 20.0) / np.max(np.abs(out)))
