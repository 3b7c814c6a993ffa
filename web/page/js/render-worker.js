// An offline render off the page's thread, so the page stays responsive on a long file. The page
// sends the input a stretch at a time and gets each stretch back as the WAV file's bytes, so that
// neither side ever holds a second whole copy of the audio.

import { ChorusInstance } from './chorus-instance.js';
import { OfflineRender } from './offline-render.js';
import { floatWavHeader, floatWavSamples } from './wav.js';

let render = null;

self.onmessage = async ({ data }) => {
    try {
        if (data.type === 'start') {
            const { module, numChannels, frames, sampleRate, settings } = data;
            const header = floatWavHeader(numChannels, frames, sampleRate);
            render = new OfflineRender(await ChorusInstance.instantiate(module), numChannels, sampleRate, settings);
            self.postMessage({ bytes: header }, [header]);
        } else {
            render.process(data.channels);
            const bytes = floatWavSamples(data.channels);
            self.postMessage({ bytes }, [bytes]);
        }
    } catch (error) {
        self.postMessage({ error: String(error.message ?? error) });
    }
};
