// WAV and AIFF files read as the plug-in's command-line renderer reads them: integers scaled by a
// power of two (16-bit 0x4000 is exactly 0.5), floats as they are, and only the frames the file
// holds, however many its header claims. Browsers scale 16-bit samples by 1/32767, which would
// change every sample of a render, and Chromium decodes no AIFF at all.

function tagReader(bytes) {
    const view = new DataView(bytes);
    return (offset) => (offset + 4 <= view.byteLength ? String.fromCharCode(...new Uint8Array(bytes, offset, 4)) : '');
}

// Where the samples are and how they are laid out, from a WAV file's chunks.
function wavLayout(bytes) {
    const view = new DataView(bytes);
    const tag = tagReader(bytes);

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
            data = { offset: offset + 8, size };
        }

        offset += 8 + size + (size & 1);
    }

    const pcm = format === 1 && [8, 16, 24, 32].includes(bits);
    const float = format === 3 && bits === 32;

    if (!data || !(numChannels > 0) || !(pcm || float))
        return null;

    const frameBytes = (numChannels * bits) / 8;
    return {
        format: 'WAV',
        numChannels,
        sampleRate,
        bits,
        float,
        littleEndian: true,
        unsigned8: true,
        dataOffset: data.offset,
        claimedFrames: Math.floor(data.size / frameBytes),
    };
}

// The same from an AIFF or AIFF-C file: its COMM and SSND chunks.
function aiffLayout(bytes) {
    const view = new DataView(bytes);
    const tag = tagReader(bytes);

    if (tag(0) !== 'FORM' || (tag(8) !== 'AIFF' && tag(8) !== 'AIFC'))
        return null;

    let comm, ssnd;

    for (let offset = 12; offset + 8 <= view.byteLength;) {
        const size = view.getUint32(offset + 4);

        if (tag(offset) === 'COMM' && offset + 26 <= view.byteLength) {
            const exponent = view.getUint16(offset + 16);

            // As the renderer's reader: a positive exponent of a rate from 2 Hz to 2^30 Hz, whole
            // hertz (the fraction dropped), and a compression it knows when there is room for one.
            if (exponent < 0x4000 || exponent > 0x401c)
                return null;

            const compression = size > 18 ? tag(offset + 26) : 'NONE';

            if (!['NONE', 'twos', 'sowt', 'fl32', 'FL32'].includes(compression))
                return null;

            comm = {
                numChannels: view.getUint16(offset + 8),
                frames: view.getUint32(offset + 10),
                bits: view.getUint16(offset + 14),
                sampleRate: Math.floor(view.getUint32(offset + 18) / 2 ** (16414 - exponent)),
                compression,
            };
        } else if (tag(offset) === 'SSND' && offset + 12 <= view.byteLength) {
            ssnd = { offset: offset + 16 + view.getUint32(offset + 8), size };
        }

        offset += 8 + size + (size & 1);
    }

    if (!comm || !ssnd || !(comm.numChannels > 0))
        return null;

    const float = comm.compression === 'fl32' || comm.compression === 'FL32';

    if (float ? comm.bits !== 32 : ![8, 16, 24, 32].includes(comm.bits))
        return null;

    const frameBytes = (comm.numChannels * comm.bits) / 8;
    return {
        format: 'AIFF',
        numChannels: comm.numChannels,
        sampleRate: comm.sampleRate,
        bits: comm.bits,
        float,
        littleEndian: comm.compression === 'sowt',
        unsigned8: false,
        dataOffset: ssnd.offset,
        // The reader takes the sound chunk's whole length, its 8 bytes of offsets included.
        claimedFrames: Math.min(comm.frames, Math.floor(ssnd.size / frameBytes)),
    };
}

/**
 * What a WAV or AIFF file holds, without decoding it yet, or null for any other file or an
 * encoding this does not read (anything but 8 to 32-bit integers and 32-bit floats):
 * { format, numChannels, sampleRate, claimedFrames, frames, read(channels) }, where frames is how
 * many of the claimed frames the file holds in full, and read(channels, firstFrame) decodes the
 * first channels.length channels into those arrays, from that frame on for the arrays' length.
 */
export function openSampleFile(bytes) {
    const layout = wavLayout(bytes) ?? aiffLayout(bytes);

    if (!layout)
        return null;

    const { numChannels, bits, float, littleEndian, unsigned8, dataOffset } = layout;
    const bytesPerSample = bits / 8;
    const frameBytes = numChannels * bytesPerSample;
    const held = Math.max(0, Math.floor((bytes.byteLength - dataOffset) / frameBytes));
    const frames = Math.min(layout.claimedFrames, held);

    const read = (channels, firstFrame = 0) => {
        const view = new DataView(bytes);
        const f = Math.fround;
        const le = littleEndian;

        channels.forEach((out, c) => {
            const count = Math.min(out.length, frames - firstFrame);
            for (let i = 0, at = dataOffset + firstFrame * frameBytes + c * bytesPerSample; i < count; ++i, at += frameBytes) {
                if (float)
                    out[i] = view.getFloat32(at, le);
                else if (bits === 16)
                    out[i] = view.getInt16(at, le) / 32768;
                else if (bits === 24)
                    out[i] = (le ? (view.getInt8(at + 2) << 16) | view.getUint16(at, true)
                                 : (view.getInt16(at) << 8) | view.getUint8(at + 2)) / 8388608;
                else if (bits === 32)
                    out[i] = f(view.getInt32(at, le)) / 2147483648;
                else
                    out[i] = unsigned8 ? (view.getUint8(at) - 128) / 128 : view.getInt8(at) / 128;
            }
        });
    };

    return { format: layout.format, numChannels, sampleRate: layout.sampleRate, claimedFrames: layout.claimedFrames, frames, read };
}
