// A file's audio, ready to play and to render: a WAV or AIFF file read as the plug-in's renderer
// reads it, at its own sample rate, in a worker that ends when it is done; anything else decoded by
// the browser. Only the first two channels are kept, in the audio buffer that plays them where the
// browser can play the rate, else on their own: one copy of the samples either way.

// The fastest sample rate the chorus runs at, as the command-line renderer allows.
const maxSampleRate = 768000;

const framesPerStretch = 1 << 18;

function talk(worker) {
    return (message, transfer = []) => new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) => (data.error ? reject(new Error(data.error)) : resolve(data));
        worker.onerror = (event) => reject(new Error(event.message || 'the file could not be read'));
        worker.postMessage(message, transfer);
    });
}

async function decodeElsewhere(bytes, audio) {
    let buffer = await (await audio.start()).decodeAudioData(bytes);
    const numChannels = buffer.numberOfChannels;

    if (numChannels > 2) {
        const two = new AudioBuffer({ numberOfChannels: 2, length: buffer.length, sampleRate: buffer.sampleRate });
        two.copyToChannel(buffer.getChannelData(0), 0);
        two.copyToChannel(buffer.getChannelData(1), 1);
        buffer = two;
    }

    const channels = Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c));
    return { buffer, channels, sampleRate: buffer.sampleRate, numChannels, frames: buffer.length, missingFrames: 0 };
}

/**
 * @param source a File, or the URL of one
 * @param audio  the PedalAudio whose context decodes what is not WAV or AIFF
 * @returns { buffer (null where the browser cannot play the rate), channels, sampleRate,
 *            numChannels (of the file), frames, missingFrames (that its header claims beyond its end) }
 */
export async function readAudio(source, audio) {
    const worker = new Worker(new URL('./read-worker.js', import.meta.url), { type: 'module' });
    const ask = talk(worker);

    try {
        const opened = await ask({ source });

        if (opened.bytes)
            return await decodeElsewhere(opened.bytes, audio);

        const { sampleRate, numChannels, frames, claimedFrames } = opened.header;

        if (!(sampleRate > 0 && sampleRate <= maxSampleRate))
            throw new Error(`it has no usable sample rate: it says ${sampleRate} Hz, and the pedal runs at up to ${maxSampleRate} Hz`);

        if (frames === 0)
            throw new Error('it holds no audio');

        const kept = Math.min(numChannels, 2);
        let buffer = null, channels;

        try {
            buffer = new AudioBuffer({ numberOfChannels: kept, length: frames, sampleRate });
            channels = Array.from({ length: kept }, (_, c) => buffer.getChannelData(c));
        } catch {
            // A rate the browser cannot play (Chromium plays 3000 to 768000 Hz); it still renders.
            channels = Array.from({ length: kept }, () => new Float32Array(frames));
        }

        // The stretch's arrays go back to the worker to be filled again: no garbage to collect.
        let spare = null;

        for (let first = 0; first < frames; first += framesPerStretch) {
            const length = Math.min(framesPerStretch, frames - first);
            const stretch = await ask({ first, length, numChannels: kept, spare }, spare?.map((s) => s.buffer));
            stretch.channels.forEach((samples, c) => channels[c].set(samples, first));
            spare = stretch.channels.map((samples) => new Float32Array(samples.buffer));
        }

        return { buffer, channels, sampleRate, numChannels, frames, missingFrames: claimedFrames - frames };
    } finally {
        worker.terminate();
    }
}
