#!/usr/bin/env python3
"""Assembles a Windows .ico from square PNG images, one per size (the art is drawn at each size).

Every entry is 32-bit: images below 256 pixels become 32-bit BGRA bitmaps with their AND mask, the
256-pixel image is stored as an RGBA PNG, as Windows expects for that size. Only the standard
library is used, so the build needs nothing but Python 3.

usage: make_ico.py OUTPUT.ico IMAGE.png [IMAGE.png ...]
"""

import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # samples per pixel by PNG colour type


class IconError(Exception):
    pass


def read_chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise IconError("not a PNG file")
    pos = len(PNG_SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        yield kind, data[pos + 8 : pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, height, stride, bpp):
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            upper_left = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, upper_left)) & 0xFF
            elif kind != 0:
                raise IconError("bad PNG filter type %d" % kind)
        rows.append(line)
        previous = line
    return rows


def samples_of(line, depth, count):
    if depth == 8:
        return list(line[:count])
    if depth == 16:
        return [line[2 * i] for i in range(count)]  # the high byte is the 8-bit value
    per_byte, mask = 8 // depth, (1 << depth) - 1
    return [(line[i // per_byte] >> (8 - depth * (i % per_byte + 1))) & mask for i in range(count)]


def decode_png(data):
    """Returns (width, height, rows of RGBA bytes)."""
    header, palette, transparency, compressed = None, b"", b"", b""
    for kind, body in read_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise IconError("PNG without a header")
    width, height, depth, colour, _, _, interlace = header
    if colour not in CHANNELS or interlace != 0:
        raise IconError("unsupported PNG (colour type %d, interlace %d)" % (colour, interlace))

    channels = CHANNELS[colour]
    bits_per_pixel = depth * channels
    stride = (width * bits_per_pixel + 7) // 8
    rows = unfilter(zlib.decompress(compressed), height, stride, max(1, bits_per_pixel // 8))

    result = []
    for line in rows:
        values = samples_of(line, depth, width * channels)
        rgba = bytearray()
        for x in range(width):
            px = values[x * channels : (x + 1) * channels]
            if colour == 3:
                index = px[0]
                r, g, b = palette[3 * index : 3 * index + 3]
                a = transparency[index] if index < len(transparency) else 255
            elif colour in (0, 4):
                grey = px[0] * 255 // ((1 << depth) - 1) if depth < 8 else px[0]
                r = g = b = grey
                a = px[1] if colour == 4 else 255
            else:
                r, g, b = px[:3]
                a = px[3] if colour == 6 else 255
            rgba += bytes((r, g, b, a))
        result.append(rgba)
    return width, height, result


def encode_png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (PNG_SIGNATURE
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def encode_bitmap(width, height, rows):
    """A 32-bit DIB as icons store it: bottom-up BGRA, then a 1-bit AND mask (set where transparent)."""
    mask_stride = ((width + 31) // 32) * 4
    pixels, mask = bytearray(), bytearray()
    for row in reversed(rows):
        mask_row = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[4 * x : 4 * x + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def make_ico(output, images):
    entries = []
    for path in images:
        with open(path, "rb") as f:
            width, height, rows = decode_png(f.read())
        if width != height or not 1 <= width <= 256:
            raise IconError("%s: icon images must be square, at most 256 pixels (is %dx%d)" % (path, width, height))
        data = encode_png(width, height, rows) if width == 256 else encode_bitmap(width, height, rows)
        entries.append((width, data))

    entries.sort(key=lambda entry: entry[0])
    offset = 6 + 16 * len(entries)
    directory, images_data = bytearray(struct.pack("<HHH", 0, 1, len(entries))), bytearray()
    for size, data in entries:
        side = size % 256  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset + len(images_data))
        images_data += data

    with open(output, "wb") as f:
        f.write(bytes(directory) + bytes(images_data))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    try:
        make_ico(sys.argv[1], sys.argv[2:])
    except (IconError, OSError, zlib.error) as error:
        sys.exit("make_ico.py: %s" % error)
