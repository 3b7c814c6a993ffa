// An offline render through the chorus, driven exactly as the command-line renderer drives the
// plug-in: prepared in the starting Rate and On, then blocks on a fixed grid from the first sample;
// a change of Rate or On that falls inside a block splits it there, since the plug-in reads its
// parameters once per block.

import { legalRate } from './rate.js';

/**
 * @param chorus     a ChorusInstance, used up by the render
 * @param input      Float32Array per channel (1 or 2), all the same length; left unchanged
 * @param sampleRate the input's own rate
 * @param settings   { rate, on, blockSize, changes: [{ sample, rate } | { sample, on }] }
 * @returns Float32Array per channel
 */
export function renderOffline(chorus, input, sampleRate, settings) {
    const numChannels = input.length;
    const total = numChannels > 0 ? input[0].length : 0;
    const blockSize = settings.blockSize;

    if (numChannels < 1 || numChannels > 2)
        throw new Error(`only mono and stereo can be rendered, not ${numChannels} channels`);

    if (!Number.isInteger(blockSize) || blockSize < 1 || blockSize > chorus.maxBlockSize)
        throw new Error(`the block size must be a whole number from 1 to ${chorus.maxBlockSize}`);

    let rate = legalRate(settings.rate);
    let on = settings.on;

    if (!chorus.prepare(sampleRate, rate, on))
        throw new Error(`a sample rate of ${sampleRate} Hz cannot be rendered`);

    // Changes past the end are never heard; the rest in order, ties in the order given.
    const changes = (settings.changes ?? [])
        .map((change, index) => ({ ...change, index }))
        .filter((change) => change.sample < total)
        .sort((a, b) => a.sample - b.sample || a.index - b.index);

    const output = input.map((channel) => new Float32Array(channel));
    let next = 0;

    for (let position = 0; position < total;) {
        for (; next < changes.length && changes[next].sample <= position; ++next) {
            if (changes[next].rate !== undefined)
                rate = legalRate(changes[next].rate);
            else
                on = changes[next].on;
        }

        let end = Math.min((Math.floor(position / blockSize) + 1) * blockSize, total);

        if (next < changes.length)
            end = Math.min(end, changes[next].sample);

        const length = end - position;

        for (let c = 0; c < numChannels; ++c)
            chorus.channels[c].set(output[c].subarray(position, end));

        chorus.process(numChannels, length, rate, on);

        for (let c = 0; c < numChannels; ++c)
            output[c].set(chorus.channels[c].subarray(0, length), position);

        position = end;
    }

    return output;
}
