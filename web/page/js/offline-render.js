// An offline render through the chorus, driven exactly as the command-line renderer drives the
// plug-in: prepared in the starting Rate and On, then blocks on a fixed grid from the first sample;
// a change of Rate or On that falls inside a block splits it there, since the plug-in reads its
// parameters once per block. The input can come a stretch at a time, so that a long file never
// needs a second whole copy of itself.

import { legalRate } from './rate.js';

export class OfflineRender {
    /**
     * @param chorus      a ChorusInstance, used up by the render
     * @param numChannels 1 or 2
     * @param sampleRate  the input's own rate
     * @param settings    { rate, on, blockSize (the chorus's largest if left out),
     *                      changes: [{ sample, rate } | { sample, on }] }
     */
    constructor(chorus, numChannels, sampleRate, settings) {
        const blockSize = settings.blockSize ?? chorus.maxBlockSize;

        if (numChannels < 1 || numChannels > 2)
            throw new Error(`only mono and stereo can be rendered, not ${numChannels} channels`);

        if (!Number.isInteger(blockSize) || blockSize < 1 || blockSize > chorus.maxBlockSize)
            throw new Error(`the block size must be a whole number from 1 to ${chorus.maxBlockSize}`);

        this.rate = legalRate(settings.rate);
        this.on = settings.on;

        if (!chorus.prepare(sampleRate, this.rate, this.on))
            throw new Error(`a sample rate of ${sampleRate} Hz cannot be rendered`);

        this.chorus = chorus;
        this.numChannels = numChannels;
        this.blockSize = blockSize;
        this.position = 0;
        this.next = 0;

        // In order, ties in the order given.
        this.changes = (settings.changes ?? [])
            .map((change, index) => ({ ...change, index }))
            .sort((a, b) => a.sample - b.sample || a.index - b.index);
    }

    /** Renders the next stretch of the input in place: one array per channel, all one length. */
    process(channels) {
        const { chorus, numChannels, blockSize, changes } = this;
        const start = this.position;
        const end = start + channels[0].length;

        for (let position = start; position < end;) {
            for (; this.next < changes.length && changes[this.next].sample <= position; ++this.next) {
                if (changes[this.next].rate !== undefined)
                    this.rate = legalRate(changes[this.next].rate);
                else
                    this.on = changes[this.next].on;
            }

            let blockEnd = Math.min((Math.floor(position / blockSize) + 1) * blockSize, end);

            if (this.next < changes.length)
                blockEnd = Math.min(blockEnd, changes[this.next].sample);

            const length = blockEnd - position;

            for (let c = 0; c < numChannels; ++c)
                chorus.channels[c].set(channels[c].subarray(position - start, blockEnd - start));

            chorus.process(numChannels, length, this.rate, this.on);

            for (let c = 0; c < numChannels; ++c)
                channels[c].set(chorus.channels[c].subarray(0, length), position - start);

            position = blockEnd;
        }

        this.position = end;
    }
}

/**
 * The whole input at once.
 * @param input Float32Array per channel (1 or 2), all the same length; left unchanged
 * @returns Float32Array per channel
 */
export function renderOffline(chorus, input, sampleRate, settings) {
    const render = new OfflineRender(chorus, input.length, sampleRate, settings);
    const output = input.map((channel) => new Float32Array(channel));

    if (output.length > 0 && output[0].length > 0)
        render.process(output);

    return output;
}
