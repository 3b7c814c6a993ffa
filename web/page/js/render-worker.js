// An offline render off the page's thread, so the page stays responsive on a long file. The page
// sends the input a stretch at a time; each stretch's bytes become a part of the WAV file's blob
// here, and the file is offered to the page by a blob URL of this worker's, which lives as long as
// the worker does: ending the worker lets go of the file at once.

import { ChorusInstance } from './chorus-instance.js';
import { OfflineRender } from './offline-render.js';
import { floatWavHeader, floatWavSamples } from './wav.js';

let render = null;
let parts = [];
let remaining = 0;
let interleaved = null;

self.onmessage = async ({ data }) => {
    try {
        if (data.type === 'start') {
            const { module, numChannels, frames, sampleRate, settings } = data;
            parts = [new Blob([floatWavHeader(numChannels, frames, sampleRate)])];
            render = new OfflineRender(await ChorusInstance.instantiate(module), numChannels, sampleRate, settings);
            remaining = frames;
            self.postMessage({ next: true });
        } else {
            render.process(data.channels);
            // The blob takes a copy, so the one buffer of interleaved samples serves every stretch.
            interleaved = floatWavSamples(data.channels, interleaved);
            parts.push(new Blob([new Uint8Array(interleaved.buffer, 0, 4 * interleaved.length)]));
            remaining -= data.channels[0].length;

            // The stretch's arrays go back to be filled with the next.
            if (remaining > 0) {
                self.postMessage({ next: true, spare: data.channels }, data.channels.map((c) => c.buffer));
            } else {
                const url = URL.createObjectURL(new Blob(parts, { type: 'audio/wav' }));
                parts = [];
                self.postMessage({ url });
            }
        }
    } catch (error) {
        self.postMessage({ error: String(error.message ?? error) });
    }
};
