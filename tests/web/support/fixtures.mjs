// Test signals written as WAV files: what a musician's files hold, and what trips a chorus up
// (silence after sound, where the low-pass decays towards denormals; values near the smallest
// floats; negative zeros).

import { writeFileSync } from 'node:fs';

function random(seed) {
    let state = seed >>> 0;
    return () => ((state = (state * 1664525 + 1013904223) >>> 0) / 2 ** 32) * 2 - 1;
}

/** Two channels of tones and noise in quarter seconds: sound, silence, small and tiny values, sound. */
export function awkwardStereo(sampleRate, seconds) {
    const n = Math.round(sampleRate * seconds);
    const noise = random(7);
    const left = new Float32Array(n), right = new Float32Array(n);

    for (let i = 0; i < n; ++i) {
        const t = i / sampleRate;
        const quarter = Math.floor(t * 4) % 8;
        let l = 0.45 * Math.sin(2 * Math.PI * 220 * t) + 0.2 * noise();
        let r = 0.35 * Math.sin(2 * Math.PI * 331 * t) + 0.2 * noise();

        if (quarter === 1) {
            l = 0;
            r = 0;
        } else if (quarter === 3) {
            l = 2 ** -71 * noise(); // either side of the smallest that needs no flush in lanes
            r = 2 ** -70 * noise();
        } else if (quarter === 5) {
            l = 3e-38 * noise(); // around the smallest normal float
            r = 2e-45 * noise(); // denormals
        } else if (quarter === 7) {
            l = -0;
            r = 1e-30 * noise();
        }

        left[i] = l;
        right[i] = r;
    }

    return [left, right];
}

/** One channel of plucked-string-like decays. */
export function plucks(sampleRate, seconds) {
    const n = Math.round(sampleRate * seconds);
    const out = new Float32Array(n);
    for (let i = 0; i < n; ++i) {
        const t = (i / sampleRate) % 0.5;
        out[i] = 0.8 * Math.exp(-6 * t) * Math.sin(2 * Math.PI * 196 * t) * Math.sin(2 * Math.PI * 3 * t + 1);
    }
    return [out];
}

export function writeWav(path, channels, sampleRate, bits) {
    const numChannels = channels.length;
    const frames = channels[0].length;
    const bytesPerSample = bits / 8;
    const data = Buffer.alloc(frames * numChannels * bytesPerSample);

    for (let i = 0; i < frames; ++i) {
        for (let c = 0; c < numChannels; ++c) {
            const at = (i * numChannels + c) * bytesPerSample;
            const x = channels[c][i];

            if (bits === 32) {
                data.writeFloatLE(x, at);
            } else {
                const scale = 2 ** (bits - 1);
                const v = Math.max(-scale, Math.min(scale - 1, Math.round(x * scale)));
                data.writeIntLE(v, at, bytesPerSample);
            }
        }
    }

    const header = Buffer.alloc(44);
    header.write('RIFF', 0, 'latin1');
    header.writeUInt32LE(36 + data.length, 4);
    header.write('WAVEfmt ', 8, 'latin1');
    header.writeUInt32LE(16, 16);
    header.writeUInt16LE(bits === 32 ? 3 : 1, 20);
    header.writeUInt16LE(numChannels, 22);
    header.writeUInt32LE(sampleRate, 24);
    header.writeUInt32LE(sampleRate * numChannels * bytesPerSample, 28);
    header.writeUInt16LE(numChannels * bytesPerSample, 32);
    header.writeUInt16LE(bits, 34);
    header.write('data', 36, 'latin1');
    header.writeUInt32LE(data.length, 40);
    writeFileSync(path, Buffer.concat([header, data]));
}

/** The first sample index where two renders differ in any bit, or -1. */
export function firstDifference(a, b) {
    if (a.length !== b.length)
        return -2;

    for (let c = 0; c < a.length; ++c) {
        if (a[c].length !== b[c].length)
            return -2;

        const x = new Uint32Array(a[c].buffer, a[c].byteOffset, a[c].length);
        const y = new Uint32Array(b[c].buffer, b[c].byteOffset, b[c].length);

        for (let i = 0; i < x.length; ++i)
            if (x[i] !== y[i])
                return i;
    }

    return -1;
}

/** An AIFF file (or AIFF-C, for a compression of 'sowt', little-endian integers, or 'fl32'). */
export function writeAiff(path, channels, sampleRate, bits, compression = null) {
    const numChannels = channels.length;
    const frames = channels[0].length;
    const bytesPerSample = bits / 8;
    const data = Buffer.alloc(frames * numChannels * bytesPerSample);

    for (let i = 0; i < frames; ++i) {
        for (let c = 0; c < numChannels; ++c) {
            const at = (i * numChannels + c) * bytesPerSample;
            const x = channels[c][i];

            if (compression === 'fl32') {
                data.writeFloatBE(x, at);
            } else {
                const scale = 2 ** (bits - 1);
                const v = Math.max(-scale, Math.min(scale - 1, Math.round(x * scale)));
                if (compression === 'sowt')
                    data.writeIntLE(v, at, bytesPerSample);
                else
                    data.writeIntBE(v, at, bytesPerSample);
            }
        }
    }

    // The sample rate as an 80-bit extended float: a whole number of hertz here.
    const rate = Buffer.alloc(10);
    const exponent = Math.floor(Math.log2(sampleRate));
    rate.writeUInt16BE(16383 + exponent, 0);
    rate.writeUInt32BE((sampleRate * 2 ** (31 - exponent)) >>> 0, 2);

    const comm = Buffer.alloc(compression ? 24 : 18);
    comm.writeUInt16BE(numChannels, 0);
    comm.writeUInt32BE(frames, 2);
    comm.writeUInt16BE(bits, 6);
    rate.copy(comm, 8);
    if (compression) {
        comm.write(compression, 18, 'latin1');
        comm.writeUInt16BE(0, 22); // an empty name, padded
    }

    const chunk = (name, body) => {
        const head = Buffer.alloc(8);
        head.write(name, 0, 'latin1');
        head.writeUInt32BE(body.length, 4);
        return Buffer.concat([head, body, Buffer.alloc(body.length & 1)]);
    };
    const version = Buffer.alloc(4);
    version.writeUInt32BE(0xa2805140, 0);

    const body = Buffer.concat([
        Buffer.from(compression ? 'AIFC' : 'AIFF', 'latin1'),
        ...(compression ? [chunk('FVER', version)] : []),
        chunk('COMM', comm),
        chunk('SSND', Buffer.concat([Buffer.alloc(8), data])),
    ]);
    const form = Buffer.alloc(8);
    form.write('FORM', 0, 'latin1');
    form.writeUInt32BE(body.length, 4);
    writeFileSync(path, Buffer.concat([form, body]));
}
