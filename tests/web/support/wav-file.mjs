// Reading the WAV files the tests compare: 16-bit, 24-bit and 32-bit float, plain or extensible.

import { readFileSync } from 'node:fs';

export function readWav(path) {
    const bytes = readFileSync(path);
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tag = (offset) => bytes.toString('latin1', offset, offset + 4);

    if (tag(0) !== 'RIFF' || tag(8) !== 'WAVE')
        throw new Error(`${path} is not a WAV file`);

    let format, numChannels, sampleRate, bits, data;

    for (let offset = 12; offset + 8 <= bytes.length;) {
        const size = view.getUint32(offset + 4, true);

        if (tag(offset) === 'fmt ') {
            format = view.getUint16(offset + 8, true);
            numChannels = view.getUint16(offset + 10, true);
            sampleRate = view.getUint32(offset + 12, true);
            bits = view.getUint16(offset + 22, true);

            if (format === 0xfffe)
                format = view.getUint16(offset + 32, true);
        } else if (tag(offset) === 'data') {
            data = { offset: offset + 8, size: Math.min(size, bytes.length - offset - 8) };
        }

        offset += 8 + size + (size & 1);
    }

    if (format === undefined || data === undefined)
        throw new Error(`${path} has no format or no data`);

    const frameBytes = numChannels * (bits / 8);
    const frames = Math.floor(data.size / frameBytes);
    const channels = Array.from({ length: numChannels }, () => new Float32Array(frames));

    for (let i = 0; i < frames; ++i) {
        for (let c = 0; c < numChannels; ++c) {
            const at = data.offset + i * frameBytes + c * (bits / 8);

            if (format === 3 && bits === 32)
                channels[c][i] = view.getFloat32(at, true);
            else if (format === 1 && bits === 16)
                channels[c][i] = view.getInt16(at, true) / 32768;
            else if (format === 1 && bits === 24)
                channels[c][i] = ((view.getInt8(at + 2) << 16) | (view.getUint8(at + 1) << 8) | view.getUint8(at)) / 8388608;
            else
                throw new Error(`${path}: format ${format} with ${bits} bits is not read here`);
        }
    }

    return { sampleRate, channels };
}
