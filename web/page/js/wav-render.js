// A render of a whole file to a WAV file, in a worker of its own: the input goes over a stretch at
// a time, so that the render needs little beyond the audio it reads and the file it makes. The
// worker keeps the file, behind a blob URL, until the render is released, and takes it with it.

// A stretch of the input: a whole number of the chorus's largest blocks.
const framesPerStretch = 4 * 65536;

/**
 * Renders `channels` (1 or 2 arrays of the audio, all the same length, left unchanged) at their
 * sample rate with the Rate and On given.
 * @returns { done: promise of the WAV file's blob URL, release(): ends the render or lets go of its file }
 */
export function renderWav(module, channels, sampleRate, { rate, on }) {
    const worker = new Worker(new URL('./render-worker.js', import.meta.url), { type: 'module' });
    const frames = channels[0].length;
    let release;

    const done = new Promise((resolve, reject) => {
        let position = 0;
        let failed = false;

        const fail = (error) => {
            failed = true;
            worker.terminate();
            reject(error);
        };
        release = () => {
            worker.terminate();
            reject(new Error('released'));
        };

        worker.onmessage = ({ data }) => {
            if (failed)
                return;

            if (data.error)
                return fail(new Error(data.error));

            if (data.url)
                return resolve(data.url);

            // Into the arrays the worker sent back, where it did: no garbage to collect.
            const end = Math.min(position + framesPerStretch, frames);
            const length = end - position;
            const stretch = channels.map((channel, c) => {
                const spare = data.spare?.[c];
                const to = spare?.length === length ? spare : new Float32Array(length);
                to.set(channel.subarray(position, end));
                return to;
            });
            position = end;
            worker.postMessage({ channels: stretch }, stretch.map((s) => s.buffer));
        };
        worker.onerror = (event) => fail(new Error(event.message || 'the render stopped'));

        worker.postMessage({ type: 'start', module, numChannels: channels.length, frames, sampleRate, settings: { rate, on } });
    });

    return { done, release };
}
