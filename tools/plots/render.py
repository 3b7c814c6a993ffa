"""Runs the built quenby-render on files in a scratch folder and reads back what it wrote."""

import os
import shlex
import subprocess

import wavfile
from signals import SAMPLE_RATE


class RenderError(RuntimeError):
    pass


class QuenbyRender:
    def __init__(self, program, folder):
        self.program = os.path.abspath(program)
        self.folder = folder
        if not os.access(self.program, os.X_OK):
            raise RenderError(f"{program} is not an executable quenby-render")

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, samples, sample_rate=SAMPLE_RATE):
        wavfile.write(self.path(name), samples, sample_rate)

    def render(self, options, source, target):
        """Runs `quenby-render OPTIONS SOURCE TARGET` in the scratch folder and returns the
        output's samples (frames x channels) and the command line as a user would type it, as a
        list of words."""
        arguments = [str(option) for option in options] + [source, target]
        result = subprocess.run([self.program] + arguments, cwd=self.folder, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RenderError(f"quenby-render {shlex.join(arguments)} failed: {result.stderr.strip()}")
        samples, rate = wavfile.read(self.path(target))
        if rate != SAMPLE_RATE:
            raise RenderError(f"{target} came back at {rate} Hz")
        return samples, ["quenby-render"] + arguments

    def process(self, name, samples, options=(), channels_out=None):
        """Writes `samples` as NAME-in.wav, renders it into NAME-out.wav and returns the output
        (a 1-D array for a mono input)."""
        self.write(f"{name}-in.wav", samples)
        output, _ = self.render(list(options), f"{name}-in.wav", f"{name}-out.wav")
        return output[:, 0] if samples.ndim == 1 else output
