#!/usr/bin/env python3
"""Checks that a host's rendering of Quenby equals quenby-render's, bit for bit.

The host wrote the dry input and the wet output as mono 32-bit float WAV files, one per channel.
This script joins the dry channels into one stereo file, renders it with quenby-render at the
settings the host used and compares every output sample's bits with the host's.

A host that had already run the plug-in on silence before the rendered range started (an LV2 in
Ardour is not prepared again for a bounce) is matched with --search-silence: the input is then
preceded by a whole number of blocks of zeros, the same number of samples is dropped from the
rendered output, and the number of blocks that matches is searched for.

Only the standard library is used: the wave module reads no float WAV, so RIFF is parsed here.
"""

import argparse
import os
import struct
import subprocess
import sys

WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE
# The sub-format GUID of an extensible float file (KSDATAFORMAT_SUBTYPE_IEEE_FLOAT).
IEEE_FLOAT_GUID = bytes.fromhex("0300000000001000800000aa00389b71")


class WavError(Exception):
    pass


def read_float_wav(path):
    """Returns (sample rate, channels as lists of raw 32-bit words) of a 32-bit float WAV file.

    Samples are kept as their bit patterns so that comparisons are of bits, not of values (a NaN
    or a negative zero would otherwise compare wrongly)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise WavError(f"{path}: not a RIFF WAVE file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id = data[pos : pos + 4]
        (size,) = struct.unpack_from("<I", data, pos + 4)
        body = data[pos + 8 : pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = body
        elif chunk_id == b"data":
            samples = body
        pos += 8 + size + (size & 1)  # chunks are padded to an even length
    if fmt is None or samples is None:
        raise WavError(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, block_align, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag == WAVE_FORMAT_EXTENSIBLE and len(fmt) >= 40 and fmt[24:40] == IEEE_FLOAT_GUID:
        tag = WAVE_FORMAT_IEEE_FLOAT
    if tag != WAVE_FORMAT_IEEE_FLOAT or bits != 32 or block_align != 4 * channels:
        raise WavError(f"{path}: not 32-bit float (format {tag}, {bits} bits)")
    frames = len(samples) // block_align
    words = struct.unpack_from(f"<{frames * channels}I", samples)
    return rate, [list(words[c::channels]) for c in range(channels)]


def write_float_wav(path, rate, channels):
    """Writes channels of raw 32-bit words as an interleaved 32-bit float WAV file."""
    frames = len(channels[0])
    count = len(channels)
    interleaved = [0] * (frames * count)
    for c, words in enumerate(channels):
        interleaved[c::count] = words
    payload = struct.pack(f"<{len(interleaved)}I", *interleaved)
    fmt = struct.pack("<HHIIHHH", WAVE_FORMAT_IEEE_FLOAT, count, rate, rate * 4 * count, 4 * count, 32, 0)
    fact = struct.pack("<I", frames)
    body = (
        b"WAVE"
        + b"fmt " + struct.pack("<I", len(fmt)) + fmt
        + b"fact" + struct.pack("<I", len(fact)) + fact
        + b"data" + struct.pack("<I", len(payload)) + payload
    )
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def as_float(word):
    return struct.unpack("<f", struct.pack("<I", word))[0]


def differences(expected, actual, names=("host", "render")):
    """Describes where two channels of raw words differ; None when they are identical."""
    if len(expected) != len(actual):
        return f"lengths differ: {len(expected)} and {len(actual)} samples"
    differing = [i for i, (a, b) in enumerate(zip(expected, actual)) if a != b]
    if not differing:
        return None
    first = differing[0]
    largest = max(abs(as_float(expected[i]) - as_float(actual[i])) for i in differing)
    return (
        f"{len(differing)} of {len(expected)} samples differ, the first at {first} "
        f"({names[0]} {as_float(expected[first])!r}, {names[1]} {as_float(actual[first])!r}), "
        f"largest difference {largest:.3g}"
    )


def render(args, rate, dry, silent_samples, frames, work):
    """Renders `silent_samples` zeros followed by the first `frames` dry samples and returns the
    output channels with the silent part dropped."""
    source = os.path.join(work, "render-input.wav")
    target = os.path.join(work, "render-output.wav")
    write_float_wav(source, rate, [[0] * silent_samples + ch[:frames] for ch in dry])
    command = [args.render, *args.render_options, "--quiet", source, target]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    out_rate, wet = read_float_wav(target)
    if out_rate != rate or len(wet) != len(dry):
        sys.exit(f"quenby-render wrote {len(wet)} channels at {out_rate} Hz, not {len(dry)} at {rate}")
    return [ch[silent_samples:] for ch in wet]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", required=True, help="the quenby-render program")
    parser.add_argument("--dry", nargs="+", required=True, help="the host's dry files, one per channel")
    parser.add_argument("--wet", nargs="+", required=True, help="the host's wet files, one per channel")
    parser.add_argument("--work", required=True, help="folder for the rendered files")
    parser.add_argument("--search-silence", type=int, metavar="BLOCK", default=0,
                        help="search for the number of silent blocks of this size run before the input")
    parser.add_argument("--expect-unchanged", action="store_true",
                        help="the host's wet files must equal its dry files (a plug-in switched off)")
    parser.add_argument("--max-blocks", type=int, default=400, help="the most silent blocks tried")
    parser.add_argument("render_options", nargs=argparse.REMAINDER,
                        help="after --: the options given to quenby-render")
    args = parser.parse_args()
    if args.render_options[:1] == ["--"]:
        args.render_options = args.render_options[1:]
    if len(args.dry) != len(args.wet):
        sys.exit("as many dry as wet files are needed")

    dry_files = [read_float_wav(p) for p in args.dry]
    wet_files = [read_float_wav(p) for p in args.wet]
    rates = {rate for rate, _ in dry_files + wet_files}
    if len(rates) != 1 or any(len(chs) != 1 for _, chs in dry_files + wet_files):
        sys.exit("the host's files must be mono and share one sample rate")
    rate = rates.pop()
    dry = [chs[0] for _, chs in dry_files]
    wet = [chs[0] for _, chs in wet_files]
    frames = len(dry[0])
    if any(len(ch) != frames for ch in dry + wet):
        sys.exit("the host's files differ in length")
    # A wet file equal to the dry one would pass a comparison against a broken render just as well.
    if args.expect_unchanged:
        for c, (before, after) in enumerate(zip(dry, wet)):
            problem = differences(before, after, ("dry", "wet"))
            if problem:
                sys.exit(f"channel {c} was expected to pass through untouched: {problem}")
    elif dry == wet:
        sys.exit("the host's wet output equals its dry input: the plug-in did not process it")
    if (len(dry) > 1 and dry[0] == dry[1]) or not any(w & 0x7FFFFFFF for w in dry[0]):
        sys.exit("the dry input is silent or the same on both channels: it tests too little")

    silent_blocks = 0
    if args.search_silence > 0:
        # The first few thousand samples tell the counts apart, as the LFO's phase at the first
        # input sample depends on how many samples ran before it.
        probe = min(frames, 4096)
        for blocks in range(args.max_blocks + 1):
            candidate = render(args, rate, dry, blocks * args.search_silence, probe, args.work)
            if candidate == [ch[:probe] for ch in wet]:
                silent_blocks = blocks
                break
        else:
            sys.exit(f"no count of 0 to {args.max_blocks} silent blocks of {args.search_silence} samples "
                     "before the input reproduces the host's first samples")
        print(f"the host had run the plug-in on {silent_blocks} blocks of {args.search_silence} "
              f"silent samples ({silent_blocks * args.search_silence} samples) before the bounce")

    rendered = render(args, rate, dry, silent_blocks * args.search_silence, frames, args.work)
    failed = False
    for c, (host, ours) in enumerate(zip(wet, rendered)):
        problem = differences(host, ours)
        if problem:
            print(f"channel {c}: {problem}")
            failed = True
    if failed:
        sys.exit("the host's output differs from quenby-render's")
    print(f"{len(wet)} channels of {frames} samples at {rate} Hz are identical, bit for bit")


if __name__ == "__main__":
    main()
