// WAV files as the page writes them, and the one fact it reads from an audio file itself: its own
// sample rate, so that the browser decodes it unresampled for an exact render.

/** A 32-bit float WAV of the channels, as the command-line renderer writes by default. */
export function encodeFloatWav(channels, sampleRate) {
    const numChannels = channels.length;
    const frames = numChannels > 0 ? channels[0].length : 0;
    const dataBytes = frames * numChannels * 4;
    const header = 12 + 8 + 18 + 8 + 4 + 8;
    const buffer = new ArrayBuffer(header + dataBytes);
    const view = new DataView(buffer);
    const text = (offset, s) => [...s].forEach((ch, i) => view.setUint8(offset + i, ch.charCodeAt(0)));

    text(0, 'RIFF');
    view.setUint32(4, buffer.byteLength - 8, true);
    text(8, 'WAVE');
    text(12, 'fmt ');
    view.setUint32(16, 18, true);
    view.setUint16(20, 3, true); // IEEE float
    view.setUint16(22, numChannels, true);
    view.setUint32(24, sampleRate, true);
    view.setUint32(28, sampleRate * numChannels * 4, true);
    view.setUint16(32, numChannels * 4, true);
    view.setUint16(34, 32, true);
    view.setUint16(36, 0, true);
    text(38, 'fact');
    view.setUint32(42, 4, true);
    view.setUint32(46, frames, true);
    text(50, 'data');
    view.setUint32(54, dataBytes, true);

    for (let c = 0; c < numChannels; ++c) {
        const channel = channels[c];
        for (let i = 0, at = header + 4 * c; i < frames; ++i, at += 4 * numChannels)
            view.setFloat32(at, channel[i], true);
    }

    return buffer;
}

function readExtended(view, offset) {
    // An 80-bit IEEE extended float, as AIFF stores its sample rate.
    const exponent = view.getUint16(offset) & 0x7fff;
    const high = view.getUint32(offset + 2);
    const low = view.getUint32(offset + 6);
    return (high * 2 ** 32 + low) * 2 ** (exponent - 16383 - 63);
}

/** The sample rate a WAV or AIFF file says it has, or 0 for any other file. */
export function sampleRateOf(bytes) {
    const view = new DataView(bytes);
    const tag = (offset) =>
        offset + 4 <= view.byteLength ? String.fromCharCode(...new Uint8Array(bytes, offset, 4)) : '';

    if ((tag(0) === 'RIFF' || tag(0) === 'RF64') && tag(8) === 'WAVE') {
        for (let offset = 12; offset + 8 <= view.byteLength;) {
            const size = view.getUint32(offset + 4, true);

            if (tag(offset) === 'fmt ' && offset + 16 <= view.byteLength)
                return view.getUint32(offset + 12, true);

            offset += 8 + size + (size & 1);
        }
    }

    if (tag(0) === 'FORM' && (tag(8) === 'AIFF' || tag(8) === 'AIFC')) {
        for (let offset = 12; offset + 8 <= view.byteLength;) {
            const size = view.getUint32(offset + 4);

            if (tag(offset) === 'COMM' && offset + 26 <= view.byteLength)
                return readExtended(view, offset + 16);

            offset += 8 + size + (size & 1);
        }
    }

    return 0;
}

/** The samples of a WAV file as the plug-in's command-line renderer reads them (integers scaled by
    a power of two, so 16-bit 0x4000 is exactly 0.5; floats as they are), or null for a file this
    does not read: another format, or a WAV encoding other than 8 to 32-bit PCM or 32-bit float.
    Browsers scale 16-bit samples by 1/32767, which would change every sample of the render. */
export function readWav(bytes) {
    const view = new DataView(bytes);
    const tag = (offset) =>
        offset + 4 <= view.byteLength ? String.fromCharCode(...new Uint8Array(bytes, offset, 4)) : '';

    if (tag(0) !== 'RIFF' || tag(8) !== 'WAVE')
        return null;

    let format, numChannels, sampleRate, bits, data;

    for (let offset = 12; offset + 8 <= view.byteLength;) {
        const size = view.getUint32(offset + 4, true);

        if (tag(offset) === 'fmt ' && offset + 24 <= view.byteLength) {
            format = view.getUint16(offset + 8, true);
            numChannels = view.getUint16(offset + 10, true);
            sampleRate = view.getUint32(offset + 12, true);
            bits = view.getUint16(offset + 22, true);

            if (format === 0xfffe && size >= 40 && offset + 34 <= view.byteLength)
                format = view.getUint16(offset + 32, true); // the sub-format's first two bytes
        } else if (tag(offset) === 'data') {
            data = { offset: offset + 8, size: Math.min(size, view.byteLength - offset - 8) };
        }

        offset += 8 + size + (size & 1);
    }

    const pcm = format === 1 && [8, 16, 24, 32].includes(bits);
    const float = format === 3 && bits === 32;

    if (!data || !(numChannels > 0) || !(sampleRate > 0) || !(pcm || float))
        return null;

    const bytesPerSample = bits / 8;
    const frameBytes = numChannels * bytesPerSample;
    const frames = Math.floor(data.size / frameBytes);
    const channels = Array.from({ length: numChannels }, () => new Float32Array(frames));
    const f = Math.fround;

    for (let c = 0; c < numChannels; ++c) {
        const out = channels[c];

        for (let i = 0, at = data.offset + c * bytesPerSample; i < frames; ++i, at += frameBytes) {
            if (float)
                out[i] = view.getFloat32(at, true);
            else if (bits === 16)
                out[i] = view.getInt16(at, true) / 32768;
            else if (bits === 24)
                out[i] = ((view.getInt8(at + 2) << 16) | view.getUint16(at, true)) / 8388608;
            else if (bits === 32)
                out[i] = f(view.getInt32(at, true)) / 2147483648;
            else
                out[i] = (view.getUint8(at) - 128) / 128;
        }
    }

    return { sampleRate, channels };
}
