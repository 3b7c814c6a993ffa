#!/usr/bin/env python3
"""Compares two screenshots of the same window by what does not depend on the details of the
drawing: the size, and the share of each dominant colour. Text is rendered differently on each
system (GDI under Wine, FreeType on Linux), so pixels are not compared one by one.

  screenshots.py REFERENCE.png OTHER.png

Exits 1 unless the sizes are equal and the colour distributions nearly so.

  screenshots.py --darker X,Y,W,H BEFORE.png AFTER.png

Exits 1 unless the rectangle is lit in BEFORE (a lamp that is on) and much darker in AFTER.
ImageMagick's convert decodes the images.
"""

import subprocess
import sys

LEVELS_PER_CHANNEL = 4  # 64 colour bins: coarse enough that anti-aliasing does not matter
MAX_DISTANCE = 0.05  # total variation distance between the two colour distributions
MIN_COLOURS = 4  # bins holding at least MIN_SHARE: a drawn window, not a blank one
MIN_SHARE = 0.005


def load(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields = ppm.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: unexpected image format")
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][: width * height * 3]


def distribution(pixels):
    shift = 8 - (LEVELS_PER_CHANNEL - 1).bit_length()
    counts = {}
    for i in range(0, len(pixels), 3):
        key = (pixels[i] >> shift, pixels[i + 1] >> shift, pixels[i + 2] >> shift)
        counts[key] = counts.get(key, 0) + 1
    total = len(pixels) // 3
    return {key: count / total for key, count in counts.items()}


def describe(shares):
    top = sorted(shares.items(), key=lambda item: -item[1])[:4]
    scale = 255 // (LEVELS_PER_CHANNEL - 1)
    return ", ".join(f"#{r * scale:02x}{g * scale:02x}{b * scale:02x} {share:.1%}" for (r, g, b), share in top)


LIT_BRIGHTNESS = 100  # mean of the three channels, 0 to 255
DARKER_RATIO = 0.6


def brightness(image, rect):
    width, height, pixels = image
    x, y, w, h = rect
    if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > width or y + h > height:
        sys.exit(f"the rectangle {rect} is not inside the {width}x{height} screenshot")
    total = 0
    for row in range(y, y + h):
        start = 3 * (row * width + x)
        total += sum(pixels[start : start + 3 * w])
    return total / (3 * w * h)


def darker(rect, before, after):
    lit, unlit = brightness(before, rect), brightness(after, rect)
    print(f"brightness of {rect}: {lit:.1f} before, {unlit:.1f} after")
    if lit < LIT_BRIGHTNESS:
        print(f"it is not lit before (at least {LIT_BRIGHTNESS})")
        return 1
    if unlit > DARKER_RATIO * lit:
        print(f"it is not darker after (at most {DARKER_RATIO} of before)")
        return 1
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--darker":
        rect = tuple(int(v) for v in sys.argv[2].split(","))
        return darker(rect, load(sys.argv[3]), load(sys.argv[4]))
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    reference, other = load(sys.argv[1]), load(sys.argv[2])
    print(f"sizes: {reference[0]}x{reference[1]} and {other[0]}x{other[1]}")
    if reference[:2] != other[:2]:
        print("the windows differ in size")
        return 1

    expected, seen = distribution(reference[2]), distribution(other[2])
    print(f"dominant colours: {describe(expected)}")
    print(f"             and: {describe(seen)}")
    colours = sum(1 for share in expected.values() if share >= MIN_SHARE)
    if colours < MIN_COLOURS:
        print(f"the reference shows only {colours} colours: nothing is drawn in it")
        return 1
    distance = 0.5 * sum(abs(expected.get(key, 0) - seen.get(key, 0)) for key in expected.keys() | seen.keys())
    print(f"colour distance {distance:.4f} (at most {MAX_DISTANCE})")
    return 0 if distance <= MAX_DISTANCE else 1


if __name__ == "__main__":
    sys.exit(main())
