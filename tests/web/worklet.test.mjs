// The live path, the chorus in an audio worklet fed render quantum by quantum, gives the samples
// of the offline path for the same input, Rate and On changes included: the worklet run inside an
// OfflineAudioContext and the offline render at the quantum's block size. The engine's build with
// WebAssembly SIMD runs both; its plain build, for browsers without SIMD, gives the same offline.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, openPage } from './support/browser.mjs';
import { site } from './support/environment.mjs';
import { serveSite } from './support/site-server.mjs';

// Changes at quantum boundaries, where a live AudioParam change lands (128 frames a quantum).
const cases = [
    { name: 'stereo, steady', channels: 2, sampleRate: 48000, rate: 4.56, on: true, changes: [] },
    {
        name: 'stereo, Rate and On changing',
        channels: 2,
        sampleRate: 44100,
        rate: 0.8,
        on: true,
        changes: [
            { quantum: 40, rate: 9.5 },
            { quantum: 160, on: false },
            { quantum: 230, on: true },
            { quantum: 300, rate: 2.25 },
        ],
    },
    { name: 'mono, starting off', channels: 1, sampleRate: 96000, rate: 7.3, on: false, changes: [{ quantum: 100, on: true }] },
];

describe('the worklet gives the offline render', () => {
    let server, browser, page, problems;

    before(async () => {
        server = await serveSite(site());
        browser = await launchBrowser();
        ({ page, problems } = await openPage(browser, `${server.origin}/`));
    });

    after(async () => {
        await browser?.close();
        await server?.close();
    });

    for (const c of cases) {
        test(c.name, async () => {
            const result = await page.evaluate(async (c) => {
                const { compileChorusModule, ChorusInstance } = await import('./js/chorus-instance.js');
                const { renderOffline } = await import('./js/offline-render.js');
                const { legalRate } = await import('./js/rate.js');
                const module = await compileChorusModule(new URL('quenby-chorus-simd.wasm', location.href));
                const plainModule = await compileChorusModule(new URL('quenby-chorus.wasm', location.href));
                const quantum = 128;
                const length = Math.round(c.sampleRate * 1.2);

                // Noise and a tone, with a stretch of silence.
                let seed = 99;
                const input = Array.from({ length: c.channels }, (_, ch) => Float32Array.from({ length }, (_, i) => {
                    seed = (seed * 1664525 + 1013904223) >>> 0;
                    const silent = i > length * 0.5 && i < length * 0.7;
                    return silent ? 0 : 0.3 * Math.sin((i * (ch + 2)) / 17) + 0.2 * (seed / 2 ** 32 - 0.5);
                }));

                const context = new OfflineAudioContext(2, length, c.sampleRate);
                await context.audioWorklet.addModule('chorus-worklet.js');
                const node = new AudioWorkletNode(context, 'quenby-chorus', {
                    numberOfInputs: 1,
                    numberOfOutputs: 1,
                    outputChannelCount: [2],
                    processorOptions: { module, rate: legalRate(c.rate), on: c.on },
                });
                const rate = node.parameters.get('rate');
                const on = node.parameters.get('on');
                rate.setValueAtTime(legalRate(c.rate), 0);
                on.setValueAtTime(c.on ? 1 : 0, 0);

                for (const change of c.changes) {
                    const time = (change.quantum * quantum) / c.sampleRate;
                    if (change.rate !== undefined)
                        rate.setValueAtTime(legalRate(change.rate), time);
                    else
                        on.setValueAtTime(change.on ? 1 : 0, time);
                }

                const buffer = new AudioBuffer({ numberOfChannels: c.channels, length, sampleRate: c.sampleRate });
                input.forEach((samples, ch) => buffer.copyToChannel(samples, ch));
                const source = new AudioBufferSourceNode(context, { buffer });
                source.connect(node).connect(context.destination);
                source.start(0);
                const live = await context.startRendering();

                const settings = {
                    rate: c.rate,
                    on: c.on,
                    blockSize: quantum,
                    changes: c.changes.map(({ quantum: q, ...change }) => ({ sample: q * quantum, ...change })),
                };
                const offline = renderOffline(await ChorusInstance.instantiate(module), input, c.sampleRate, settings);
                const plain = renderOffline(await ChorusInstance.instantiate(plainModule), input, c.sampleRate, settings);

                const bits = (x) => new Uint32Array(x.buffer, x.byteOffset, x.length);
                const differences = [];
                for (let ch = 0; ch < 2; ++ch) {
                    const a = bits(live.getChannelData(ch));
                    const b = bits(offline[Math.min(ch, c.channels - 1)]);
                    let first = -1;
                    for (let i = 0; i < length && first < 0; ++i)
                        if (a[i] !== b[i])
                            first = i;
                    differences.push(first);
                }
                const plainDifferences = offline.map((samples, ch) => bits(samples).findIndex((v, i) => v !== bits(plain[ch])[i]));

                // The chorus did something: the output is not the input.
                const changed = bits(offline[0]).some((v, i) => v !== bits(input[0])[i]);
                return { differences, plainDifferences, changed };
            }, c);

            assert.deepEqual(result.differences, [-1, -1], 'first differing sample of each output channel');
            assert.deepEqual(result.plainDifferences, Array(c.channels).fill(-1), 'first sample where the plain build differs');
            assert.ok(result.changed);
            assert.deepEqual(problems, []);
        });
    }
});
