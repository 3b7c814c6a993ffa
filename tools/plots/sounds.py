"""The sound examples: the dry phrase, rendered at three lever positions and with the lever swept
from end to end, each encoded as a small Ogg Vorbis file."""

import os
import shlex
import shutil
import subprocess

import signals

QUALITY = 5  # Vorbis quality 5 (about 160 kbit/s for stereo): the chorus's shimmer stays intact
MAX_BYTES = 300 * 1000
SERIAL = 1  # a fixed stream serial number, so that every run writes the same bytes


class Clip:
    def __init__(self, name, what, render_command, encode_command, size):
        self.name, self.what, self.render_command, self.encode_command, self.size = (
            name, what, render_command, encode_command, size)


def sweep_options():
    """Rate 0 for the first second, then a quarter step every 0.2 s: Rate 10 at 9 s. Each step
    glides over 20 ms inside the chorus, so the sweep sounds continuous."""
    options = ["--rate", "0"]
    for step in range(1, 41):
        options += ["--at", f"{1.0 + 0.2 * step:.1f}:rate={0.25 * step:g}"]
    return options


# (name, title in the file's tags, what you hear, quenby-render's options)
CLIPS = [
    ("rate-0", "Rate 0", "Rate 0: the slowest, widest swirl (0.15 Hz, ±3 ms)", ["--rate", "0"]),
    ("rate-3", "Rate 3", "Rate 3, the default (0.43 Hz, ±1.85 ms)", ["--rate", "3"]),
    ("rate-10", "Rate 10", "Rate 10: the fastest, shallowest warble (5 Hz, ±0.6 ms)", ["--rate", "10"]),
    ("sweep", "Rate 0 to 10",
     "the lever swept from Rate 0 at 1 s to Rate 10 at 9 s, a quarter step every 0.2 s", sweep_options()),
]


def encode(folder, source, target, title):
    encoder = shutil.which("oggenc")
    if encoder is None:
        raise RuntimeError("oggenc is missing (Debian package vorbis-tools)")
    arguments = ["--quiet", "--quality", str(QUALITY), "--serial", str(SERIAL), "--title", title,
                 "--artist", "Tarnwick Sound", "--output", target, source]
    result = subprocess.run([encoder] + arguments, cwd=folder, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise RuntimeError(f"oggenc {shlex.join(arguments)} failed: {result.stderr.strip()}")
    return ["oggenc"] + arguments


def make(render, staging):
    """Writes phrase-dry.ogg and one .ogg per clip into `staging`; returns the clips in order."""
    folder = render.folder
    render.write("phrase-dry.wav", signals.phrase())
    clips = []

    def finish(name, title, what, render_command, wav):
        ogg = f"{name}.ogg"
        command = encode(folder, wav, ogg, f"Quenby, {title}")
        size = os.path.getsize(os.path.join(folder, ogg))
        if size >= MAX_BYTES:
            raise RuntimeError(f"{ogg} came out at {size} bytes, over the {MAX_BYTES} allowed")
        shutil.copyfile(os.path.join(folder, ogg), os.path.join(staging, ogg))
        clips.append(Clip(ogg, what, render_command, command, size))

    finish("phrase-dry", "dry", "the dry phrase, without Quenby", None, "phrase-dry.wav")
    for name, title, what, options in CLIPS:
        wav = f"phrase-{name}.wav"
        _, command = render.render(options, "phrase-dry.wav", wav)
        finish(f"phrase-{name}", title, what, command, wav)
    return clips
