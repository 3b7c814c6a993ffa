// WAV files as the page writes them: 32-bit float, as the command-line renderer writes by default,
// in pieces (the header, then the samples a stretch at a time), so that a long render never needs
// its whole file in one buffer.

const littleEndianMachine = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
const headerBytes = 12 + 8 + 18 + 8 + 4 + 8;

/** The most sample bytes a WAV file's 32-bit sizes can count. */
export const maxWavDataBytes = 0xffffffff - (headerBytes - 8);

/** The header of a 32-bit float WAV file of this many frames. */
export function floatWavHeader(numChannels, frames, sampleRate) {
    const dataBytes = frames * numChannels * 4;

    if (dataBytes > maxWavDataBytes)
        throw new Error('the render is too long for a WAV file (4 GB at most)');

    const buffer = new ArrayBuffer(headerBytes);
    const view = new DataView(buffer);
    const text = (offset, s) => [...s].forEach((ch, i) => view.setUint8(offset + i, ch.charCodeAt(0)));

    text(0, 'RIFF');
    view.setUint32(4, headerBytes - 8 + dataBytes, true);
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
    return buffer;
}

/** A stretch of the channels (all the same length) interleaved as the file's sample bytes hold
    them, into `into` where it is exactly the right length (the returned array's bytes). */
export function floatWavSamples(channels, into = null) {
    const numChannels = channels.length;
    const frames = numChannels > 0 ? channels[0].length : 0;
    const samples = into?.length === frames * numChannels ? into : new Float32Array(frames * numChannels);

    for (let c = 0; c < numChannels; ++c) {
        const channel = channels[c];
        for (let i = 0, at = c; i < frames; ++i, at += numChannels)
            samples[at] = channel[i];
    }

    // A Float32Array is in the machine's byte order, WAV in little-endian.
    if (!littleEndianMachine) {
        const view = new DataView(samples.buffer);
        for (let i = 0; i < samples.length; ++i)
            view.setFloat32(4 * i, samples[i], true);
    }

    return samples;
}
