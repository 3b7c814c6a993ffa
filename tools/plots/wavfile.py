"""32-bit float WAV files as numpy arrays (frames x channels), the format quenby-render writes."""

import struct

import numpy as np

FLOAT_FORMAT = 3
EXTENSIBLE_FORMAT = 0xFFFE


def write(path, samples, sample_rate):
    """Writes float32 samples (a 1-D array for mono or frames x channels) as a plain WAV."""
    data = np.asarray(samples, dtype="<f4")
    if data.ndim == 1:
        data = data[:, None]
    channels = data.shape[1]
    payload = data.tobytes()
    header = struct.pack(
        "<4sI4s4sIHHIIHH4sI",
        b"RIFF", 36 + len(payload), b"WAVE",
        b"fmt ", 16, FLOAT_FORMAT, channels, sample_rate, sample_rate * channels * 4, channels * 4, 32,
        b"data", len(payload))
    with open(path, "wb") as f:
        f.write(header)
        f.write(payload)


def read(path):
    """Returns (frames x channels float64 array, sample rate) of a 32-bit float WAV."""
    with open(path, "rb") as f:
        blob = f.read()
    if len(blob) < 12 or blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(f"{path} is not a WAV file")

    fmt = None
    position = 12
    while position + 8 <= len(blob):
        kind, size = struct.unpack_from("<4sI", blob, position)
        body = blob[position + 8:position + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif kind == b"data":
            if fmt is None:
                raise ValueError(f"{path}: data before format")
            tag, channels, rate, _, _, bits = fmt
            if tag == EXTENSIBLE_FORMAT:
                tag = struct.unpack_from("<H", body_of(blob, b"fmt "), 24)[0]
            if tag != FLOAT_FORMAT or bits != 32:
                raise ValueError(f"{path}: expected 32-bit float samples")
            frames = len(body) // (4 * channels)
            samples = np.frombuffer(body[:frames * 4 * channels], dtype="<f4")
            return samples.reshape(frames, channels).astype(np.float64), rate
        position += 8 + size + (size & 1)  # chunks are padded to even sizes
    raise ValueError(f"{path} has no audio data")


def body_of(blob, wanted):
    position = 12
    while position + 8 <= len(blob):
        kind, size = struct.unpack_from("<4sI", blob, position)
        if kind == wanted:
            return blob[position + 8:position + 8 + size]
        position += 8 + size + (size & 1)
    return b""
