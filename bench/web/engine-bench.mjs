// The chorus engine's cost per sample and channel in the browser: the page's own WebAssembly modules
// (the build with SIMD, which the page loads where the browser has it, and the plain one) in
// headless Chromium, fed as the native benchmark feeds the engine (48 kHz stereo noise in blocks of
// 512, copied in before each block, Rate 3, on). Prints medians of several runs; set them beside
// quenby_bench's BM_ChorusEngineOnNoiseRefilled from the same session.
//
//   node bench/web/engine-bench.mjs SITE_FOLDER     (run from tests/web's packages: see below)

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const support = join(here, '..', '..', 'tests', 'web', 'support');
const { launchBrowser, openPage } = await import(pathToFileURL(join(support, 'browser.mjs')));
const { serveSite } = await import(pathToFileURL(join(support, 'site-server.mjs')));

const folder = resolve(process.argv[2] ?? 'build-web/site');
const server = await serveSite(folder);
const browser = await launchBrowser();

try {
    const { page } = await openPage(browser, `${server.origin}/`);
    for (const module of ['quenby-chorus-simd.wasm', 'quenby-chorus.wasm']) {
        const result = await page.evaluate(async (module) => {
            const { compileChorusModule, ChorusInstance } = await import('./js/chorus-instance.js');
            const chorus = await ChorusInstance.instantiate(await compileChorusModule(new URL(module, location.href)));
            const blockSize = 512, numBlocks = 64, sampleRate = 48000;
            let seed = 1234;
            const noise = () => ((seed = (seed * 1664525 + 1013904223) >>> 0) / 2 ** 32 - 0.5);
            const left = Float32Array.from({ length: blockSize * numBlocks }, noise);
            const right = Float32Array.from({ length: blockSize * numBlocks }, noise);
            chorus.prepare(sampleRate, 3, true);
            const [l, r] = chorus.channels;
            const lBlocks = Array.from({ length: numBlocks }, (_, b) => left.subarray(b * blockSize, (b + 1) * blockSize));
            const rBlocks = Array.from({ length: numBlocks }, (_, b) => right.subarray(b * blockSize, (b + 1) * blockSize));

            const run = (blocks) => {
                const start = performance.now();
                for (let i = 0; i < blocks; ++i) {
                    const b = i % numBlocks;
                    l.set(lBlocks[b]);
                    r.set(rBlocks[b]);
                    chorus.process(2, blockSize, 3, true);
                }
                return ((performance.now() - start) * 1e6) / (blocks * blockSize * 2);
            };

            run(2000); // warm up: the module's code tiers up
            const runs = Array.from({ length: 9 }, () => run(4000)).sort((a, b) => a - b);
            return { median: runs[4], runs };
        }, module);

        console.log(`${module} in Chromium: ${result.median.toFixed(2)} ns per sample and channel (median of 9; ` +
                    `runs ${result.runs.map((x) => x.toFixed(2)).join(' ')})`);
    }
} finally {
    await browser.close();
    await server.close();
}
