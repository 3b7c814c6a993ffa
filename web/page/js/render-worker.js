// Offline renders off the page's thread, so the page stays responsive on a long file.

import { ChorusInstance } from './chorus-instance.js';
import { renderOffline } from './offline-render.js';
import { encodeFloatWav } from './wav.js';

self.onmessage = async ({ data }) => {
    const { id, module, channels, sampleRate, settings } = data;

    try {
        const chorus = await ChorusInstance.instantiate(module);
        const output = renderOffline(chorus, channels, sampleRate, settings);
        const wav = encodeFloatWav(output, sampleRate);
        self.postMessage({ id, wav }, [wav]);
    } catch (error) {
        self.postMessage({ id, error: String(error.message ?? error) });
    }
};
