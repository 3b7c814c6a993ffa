#!/usr/bin/env python3
"""Test signals and bit-level comparisons of 32-bit float WAV files, with the standard library only.

  wavtools.py signal OUT.wav             3 s of stereo 48 kHz test signal, different in each channel
  wavtools.py compare LABEL A.wav B.wav  prints the largest difference and how many samples differ;
                                         exits 1 unless the two are identical bit for bit
  wavtools.py differs A.wav B.wav        exits 1 if the two are identical (the plug-in did nothing)
"""

import math
import random
import struct
import sys

RATE = 48000
IEEE_FLOAT = 3
EXTENSIBLE = 0xFFFE
FLOAT_GUID = bytes.fromhex("0300000000001000800000aa00389b71")


def read(path):
    """Returns (rate, channels, samples as raw 32-bit words interleaved)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a RIFF WAVE file")
    fmt = body = None
    pos = 12
    while pos + 8 <= len(data):
        kind, size = data[pos : pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if kind == b"fmt ":
            fmt = data[pos + 8 : pos + 8 + size]
        elif kind == b"data":
            body = data[pos + 8 : pos + 8 + size]
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        sys.exit(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag == EXTENSIBLE and fmt[24:40] == FLOAT_GUID:
        tag = IEEE_FLOAT
    if tag != IEEE_FLOAT or bits != 32:
        sys.exit(f"{path}: not 32-bit float")
    count = len(body) // 4
    return rate, channels, struct.unpack(f"<{count}I", body[: count * 4])


def write(path, rate, channels, values):
    body = struct.pack(f"<{len(values)}f", *values)
    fmt = struct.pack("<HHIIHH", IEEE_FLOAT, channels, rate, rate * channels * 4, channels * 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(body)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(body)) + body)


def as_float(word):
    return struct.unpack("<f", struct.pack("<I", word))[0]


def signal(path):
    # Left: a gliding tone with a harmonic; right: plucks of noise that decay, then a low tone.
    # Seeded, so every run feeds the same input to both builds.
    generator = random.Random(10)
    frames = 3 * RATE
    values = []
    phase = 0.0
    for n in range(frames):
        t = n / RATE
        phase += 2 * math.pi * (220 + 440 * t / 3) / RATE
        left = 0.5 * math.sin(phase) + 0.15 * math.sin(3 * phase)
        pluck = (n % 12000) / RATE
        right = 0.6 * generator.uniform(-1, 1) * math.exp(-pluck * 30) + 0.2 * math.sin(2 * math.pi * 110 * t)
        values += [left, right]
    write(path, RATE, 2, values)


def compare(label, a_path, b_path):
    a_rate, a_channels, a = read(a_path)
    b_rate, b_channels, b = read(b_path)
    if (a_rate, a_channels, len(a)) != (b_rate, b_channels, len(b)):
        print(f"{label}: formats differ: {a_rate} Hz x {a_channels} x {len(a)} "
              f"against {b_rate} Hz x {b_channels} x {len(b)}")
        return 1
    differing = 0
    largest = 0.0
    for x, y in zip(a, b):
        if x != y:
            differing += 1
            largest = max(largest, abs(as_float(x) - as_float(y)))
    print(f"{label}: largest difference {largest:.9g}, {differing} of {len(a)} samples differ")
    return 1 if differing else 0


def differs(a_path, b_path):
    if read(a_path) == read(b_path):
        print(f"{b_path} equals {a_path}: the plug-in changed nothing")
        return 1
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "signal":
        signal(sys.argv[2])
        return 0
    if len(sys.argv) == 5 and sys.argv[1] == "compare":
        return compare(*sys.argv[2:])
    if len(sys.argv) == 4 and sys.argv[1] == "differs":
        return differs(*sys.argv[2:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
