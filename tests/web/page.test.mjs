// The page as it loads and plays: nothing on the console, nothing asked of any host but its own
// folder's server and only for files the folder holds, the face drawn at the screen's pixel ratio
// from the art of that density, and screenshots at 1x and 2x to look at.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

import { launchBrowser, openPage } from './support/browser.mjs';
import { outputFolder, site } from './support/environment.mjs';
import { serveSite } from './support/site-server.mjs';

describe('the page', () => {
    let server, browser, folder;
    const asked = new Set(); // every file the tests' loads asked for

    before(async () => {
        folder = outputFolder('screenshots');
        server = await serveSite(site());
        browser = await launchBrowser();
    });

    after(async () => {
        await browser?.close();
        await server?.close();
    });

    // At 1x in a browser without WebAssembly SIMD, which loads the engine's other build.
    for (const [ratio, simd] of [[1, false], [2, true]]) {
        test(`loads and plays the demo clip at ${ratio}x${simd ? '' : ' without WebAssembly SIMD'} with a clean console and only its own files`, async () => {
            server.requests.length = 0;
            const { page, problems, requests } = await openPage(browser, `${server.origin}/`, {
                viewport: { width: 1000, height: 640, deviceScaleFactor: ratio },
                simd,
            });

            await page.click('#play-demo');
            await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Playing'), { timeout: 15000 });
            const running = await page.evaluate(async () => {
                await new Promise((resolve) => setTimeout(resolve, 300));
                return document.getElementById('stop').disabled === false;
            });
            assert.ok(running);

            // A render, a comparison and the microphone (a fake one here) too, so their files and
            // their code are part of what is checked.
            await page.click('#compare');
            await page.click('#render');
            await page.waitForSelector('#download:not([hidden])', { timeout: 30000 });
            await page.click('#use-mic');
            await page.waitForFunction(() => document.getElementById('status').textContent.includes('microphone'), { timeout: 15000 });
            await page.click('#stop');

            const shot = join(folder, `page@${ratio}x.png`);
            await page.screenshot({ path: shot });
            const face = await page.$('#pedal');
            await face.screenshot({ path: join(folder, `face@${ratio}x.png`) });

            assert.deepEqual(problems, []);

            for (const url of requests)
                assert.ok(url.startsWith(`${server.origin}/`) || url.startsWith('blob:'), `a request outside the folder: ${url}`);
            for (const { path, status } of server.requests)
                assert.equal(status, 200, `${path} is not in the folder`);
            server.requests.forEach((r) => asked.add(r.path));

            const art = server.requests.map((r) => r.path).filter((p) => p.startsWith('/art/') && p.endsWith('.png'));
            const panel = art.filter((p) => p.startsWith('/art/panel@'));
            assert.deepEqual(panel, [`/art/panel@${ratio}x.png`], 'the panel at the density of the screen');

            const canvas = await page.$eval('#face', (c) => ({ width: c.width, css: c.getBoundingClientRect().width }));
            assert.equal(canvas.width, Math.round(canvas.css * ratio));
            await page.close();
        });
    }

    // Images are picked for device pixels per design pixel, as in the plug-in's window: a 3x
    // screen showing the face at its design size wants 3x art, a 3x phone showing it at 358 pixels
    // wide wants 2x.
    for (const [what, viewport, logo] of [
        ['a 3x desktop screen', { width: 1000, height: 700, deviceScaleFactor: 3 }, '/art/logo@3x.png'],
        ['a 3x phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, '/art/logo@2x.png'],
    ]) {
        test(`on ${what} the art comes at the density it needs`, async () => {
            server.requests.length = 0;
            const { page, problems } = await openPage(browser, `${server.origin}/`, { viewport });
            await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
            const paths = server.requests.map((r) => r.path).filter((p) => p.startsWith('/art/logo@') || p.startsWith('/art/panel@'));
            assert.deepEqual(paths.sort(), [logo, '/art/panel@2x.png'].sort());
            server.requests.forEach((r) => asked.add(r.path));
            await page.screenshot({ path: join(folder, `${viewport.isMobile ? 'phone' : 'desktop'}@3x.png`) });
            assert.deepEqual(problems, []);
            await page.close();
        });
    }
    // Run after the loads above, which between them take the art at every density.
    test('every file the folder serves is one the page asks for', () => {
        const filesUnder = (folder) => readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
            entry.isDirectory() ? filesUnder(join(folder, entry.name)) : [join(folder, entry.name)]);
        const served = filesUnder(site()).map((file) => `/${relative(site(), file).split(sep).join('/')}`);
        const unused = served.filter((path) => !asked.has(path) && !(path === '/index.html' && asked.has('/')));
        assert.deepEqual(unused, []);
    });

    // Return on Render or Stop leaves the keyboard where it was; on a phone the line that says what
    // happened comes into sight when it changes, the render's below the screen's edge included.
    for (const [what, viewport] of [
        ['a desktop', { width: 1000, height: 640, deviceScaleFactor: 1 }],
        ['a phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
    ]) {
        test(`on ${what} the keyboard stays on Render and Stop, and the status stays in sight`, async () => {
            const { page, problems } = await openPage(browser, `${server.origin}/`, { viewport });
            const focused = () => page.evaluate(() => document.activeElement?.id);
            const statusInSight = () => page.$eval('#status', (e) => {
                const r = e.getBoundingClientRect();
                return r.top >= 0 && r.bottom <= window.innerHeight + 1; // scrolled to a whole pixel
            });

            await page.$eval('#play-demo', (e) => e.focus());
            await page.keyboard.press('Enter');
            await page.waitForFunction(() => document.getElementById('render').getAttribute('aria-disabled') === 'false', { timeout: 15000 });

            await page.$eval('#render', (e) => e.focus());
            await page.keyboard.press('Enter');
            await page.waitForSelector('#download:not([hidden])', { timeout: 30000 });
            assert.equal(await focused(), 'render');
            assert.match(await page.$eval('#status', (e) => e.textContent), /^Rendered demo-dry\.wav/);
            assert.ok(await statusInSight(), 'the status after the render is on the screen');

            await page.$eval('#stop', (e) => e.focus());
            await page.keyboard.press('Enter');
            assert.equal(await page.$eval('#status', (e) => e.textContent), 'Stopped');
            assert.equal(await focused(), 'stop');
            assert.equal(await page.$eval('#stop', (e) => e.getAttribute('aria-disabled')), 'true');
            await page.keyboard.press('Enter'); // on nothing to stop: nothing happens
            assert.equal(await page.$eval('#status', (e) => e.textContent), 'Stopped');
            assert.ok(await statusInSight());
            assert.deepEqual(problems, []);
            await page.close();
        });
    }
});
