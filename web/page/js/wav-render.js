// A render of a whole file to a WAV file, in a worker of its own that ends with it: the input goes
// over a stretch at a time and each stretch's bytes come back into a part of the file's blob, so
// that the render needs little beyond the audio it reads and the file it makes, and leaves nothing
// behind.

// A stretch of the input: a whole number of the chorus's largest blocks.
const framesPerStretch = 4 * 65536;

/**
 * Renders `channels` (1 or 2 arrays of the audio, all the same length, left unchanged) at their
 * sample rate with the Rate and On given.
 * @returns { done: promise of the WAV file's Blob, cancel() }
 */
export function renderWav(module, channels, sampleRate, { rate, on }) {
    const worker = new Worker(new URL('./render-worker.js', import.meta.url), { type: 'module' });
    const frames = channels[0].length;
    const parts = [];
    let cancel;

    const done = new Promise((resolve, reject) => {
        let position = 0;
        let finished = false;

        const finish = (outcome) => {
            if (!finished) {
                finished = true;
                worker.terminate();
                outcome();
            }
        };
        cancel = () => finish(() => reject(new Error('cancelled')));

        const sendNext = () => {
            const end = Math.min(position + framesPerStretch, frames);
            const stretch = channels.map((channel) => channel.slice(position, end));
            position = end;
            worker.postMessage({ channels: stretch }, stretch.map((s) => s.buffer));
        };

        worker.onmessage = ({ data }) => {
            if (data.error)
                return finish(() => reject(new Error(data.error)));

            parts.push(new Blob([data.bytes]));

            if (position < frames)
                sendNext();
            else
                finish(() => resolve(new Blob(parts, { type: 'audio/wav' })));
        };
        worker.onerror = (event) => finish(() => reject(new Error(event.message || 'the render stopped')));

        worker.postMessage({ type: 'start', module, numChannels: channels.length, frames, sampleRate, settings: { rate, on } });
    });

    return { done, cancel };
}
