// A WAV or AIFF file read off the page's thread, its samples handed over a stretch at a time, so
// that the file's bytes never sit beside its samples on the page, and go when this worker ends.

import { openSampleFile } from './sample-file.js';

let file = null;

self.onmessage = async ({ data }) => {
    try {
        if (data.source) {
            const source = data.source;
            let bytes;

            if (typeof source === 'string') {
                const response = await fetch(source);
                if (!response.ok)
                    throw new Error(`the server answered ${response.status}`);
                bytes = await response.arrayBuffer();
            } else {
                bytes = await source.arrayBuffer();
            }

            file = openSampleFile(bytes);

            if (!file)
                return self.postMessage({ bytes }, [bytes]); // for the browser to decode

            const { format, numChannels, sampleRate, claimedFrames, frames } = file;
            self.postMessage({ header: { format, numChannels, sampleRate, claimedFrames, frames } });
        } else {
            // Into the arrays the page sent back from the stretch before, where it did.
            const { first, length, numChannels, spare } = data;
            const channels = Array.from({ length: numChannels },
                                        (_, c) => (spare?.[c]?.length >= length ? spare[c].subarray(0, length) : new Float32Array(length)));
            file.read(channels, first);
            self.postMessage({ channels }, channels.map((c) => c.buffer));
        }
    } catch (error) {
        self.postMessage({ error: String(error.message ?? error) });
    }
};
