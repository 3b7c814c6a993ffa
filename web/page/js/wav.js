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
