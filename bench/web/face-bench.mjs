// What one frame of the bristles' animation costs the page at device pixel ratio 2: the page's face
// in headless Chromium, the lever swung across its range by the keys, every frame the face draws
// timed while the bristles spring after it (the face part bends both layers, paints the lever, and
// the page puts the pixels on its canvas). Prints the median and the slowest tenth of the frames.
//
//   node bench/web/face-bench.mjs SITE_FOLDER     (run from tests/web's packages, as engine-bench)

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const support = join(here, '..', '..', 'tests', 'web', 'support');
const { launchBrowser, openPage } = await import(pathToFileURL(join(support, 'browser.mjs')));
const { serveSite } = await import(pathToFileURL(join(support, 'site-server.mjs')));

const folder = resolve(process.argv[2] ?? 'build-web/site');
const server = await serveSite(folder);
const browser = await launchBrowser();
const wait = (ms) => new Promise((done) => setTimeout(done, ms));

try {
    const { page } = await openPage(browser, `${server.origin}/`, { viewport: { width: 1100, height: 760, deviceScaleFactor: 2 } });
    await page.evaluate(() => {
        window.frameTimes = [];
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => ask((time) => {
            const start = performance.now();
            callback(time);
            window.frameTimes.push(performance.now() - start);
        });
    });
    await page.$eval('#lever', (e) => e.focus());

    for (let swing = 0; swing < 6; ++swing) {
        await page.keyboard.press(swing % 2 === 0 ? 'End' : 'Home');
        await wait(1200);
    }

    const { canvas, times } = await page.evaluate(() => ({
        canvas: [document.querySelector('#pedal canvas').width, document.querySelector('#pedal canvas').height],
        times: window.frameTimes.slice(10).sort((a, b) => a - b), // the first frames compile the code
    }));
    const at = (share) => times[Math.min(times.length - 1, Math.floor(share * times.length))];
    console.log(`canvas ${canvas[0]} x ${canvas[1]} device pixels, ${times.length} frames`);
    console.log(`one frame of the bristles' animation: median ${at(0.5).toFixed(2)} ms, 90th percentile ${at(0.9).toFixed(2)} ms, slowest ${times[times.length - 1].toFixed(2)} ms`);
} finally {
    await browser.close();
    await server.close();
}
