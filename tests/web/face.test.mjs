// The face's controls behave as the plug-in's editor: the lever's keys, its drag and hit shape,
// its double-click, the Tab order, the footswitch and the lamp, a touch drag on a phone.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, openPage } from './support/browser.mjs';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { outputFolder, site } from './support/environment.mjs';
import { drag, keysOnLever, leverDegrees, onLever, onScreen, press, rate } from './support/face-driver.mjs';
import { serveSite } from './support/site-server.mjs';

// Points of the upright lever's art (design pixels): on its stem, the stem's right outline there,
// and the tip of the head.
const stem = { x: 273.78, y: 131 };
const stemRightEdge = 284;
const head = { x: 320, y: 51 };

describe('the face', () => {
    let server, browser;

    before(async () => {
        server = await serveSite(site());
        browser = await launchBrowser();
    });

    after(async () => {
        await browser?.close();
        await server?.close();
    });

    const fresh = () => openPage(browser, `${server.origin}/`);

    test('keys on the lever step Rate as the editor does', async () => {
        const { page, problems } = await fresh();
        const steps = [
            [[], '3.00'],
            [['ArrowUp'], '3.10'],
            [['ArrowRight'], '3.20'],
            [['ArrowDown', 'ArrowLeft', 'ArrowLeft'], '2.90'],
            [['PageUp'], '3.90'],
            [['PageDown', 'PageDown'], '1.90'],
            [['End'], '10.00'],
            [['ArrowUp', 'PageUp'], '10.00'],
            [['Home'], '0.00'],
            [['ArrowDown', 'PageDown'], '0.00'],
            [['PageUp', 'ArrowUp', 'ArrowUp', 'ArrowUp'], '1.30'],
        ];

        for (const [keys, expected] of steps) {
            await keysOnLever(page, keys);
            assert.equal((await rate(page)).text, expected, `after ${keys.join(', ')}`);
        }

        assert.equal(await page.$eval('#rate-value', (e) => e.textContent), '1.30');
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('Tab goes lever, footswitch, badge; Space and Return work the footswitch and its lamp', async () => {
        const { page, problems } = await fresh();
        const focused = () => page.evaluate(() => document.activeElement?.id);
        const lamp = () => page.evaluate(() => {
            // The lamp's centre, lit orange or dark, on the canvas.
            const canvas = document.getElementById('face');
            const k = canvas.width / 560;
            const [r, g, b] = canvas.getContext('2d').getImageData(Math.round(275 * k), Math.round(240 * k), 1, 1).data;
            return { r, g, b };
        });
        const frame = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'lever');
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'footswitch');

        await frame();
        const lit = await lamp();
        await page.keyboard.press('Space');
        await frame();
        assert.equal(await page.$eval('#footswitch', (e) => e.getAttribute('aria-pressed')), 'false');
        assert.equal(await page.$eval('#on-state', (e) => e.textContent), 'Off');
        const dark = await lamp();
        assert.ok(lit.r > dark.r + 60, `the lamp goes dark (${JSON.stringify(lit)} then ${JSON.stringify(dark)})`);

        await page.keyboard.press('Enter');
        await frame();
        assert.equal(await page.$eval('#footswitch', (e) => e.getAttribute('aria-pressed')), 'true');
        assert.deepEqual(await lamp(), lit);

        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'badge');
        await page.keyboard.press('Enter');
        assert.equal(await page.$eval('#about', (e) => e.open), true, 'the badge opens the about box');
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('a click on the footswitch flips On once; pressing and sliding off changes nothing', async () => {
        const { page, problems } = await fresh();
        const centre = await onScreen(page, { x: 274, y: 436 });
        await page.mouse.click(centre.x, centre.y);
        assert.equal(await page.$eval('#footswitch', (e) => e.getAttribute('aria-pressed')), 'false');
        assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'footswitch', 'a click takes no focus');

        await page.mouse.move(centre.x, centre.y);
        await page.mouse.down();
        await page.mouse.move(centre.x + 200, centre.y, { steps: 4 });
        await page.mouse.up();
        assert.equal(await page.$eval('#footswitch', (e) => e.getAttribute('aria-pressed')), 'false');
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('a drag on the lever moves Rate by its length, right and up raising it', async () => {
        const { page, problems } = await fresh();
        const cases = [
            // [from the default 3.0: dx, dy in CSS pixels, what it shows]
            [39, 0, 4.56],
            [0, -39, 6.12],
            [-100, 0, 2.12],
            [30, 30, 2.12], // right and down cancel
            [1000, 0, 10],
            [-2000, 500, 0],
        ];

        for (const [dx, dy, expected] of cases) {
            const before = (await rate(page)).value;
            await drag(page, onLever(stem, leverDegrees(before)), dx, dy);
            const after = await rate(page);
            assert.ok(Math.abs(after.value - expected) < 1e-5, `drag ${dx}, ${dy} from ${before}: ${after.value}`);
        }

        assert.deepEqual(problems, []);
        await page.close();
    });

    test('only the lever\'s drawn shape, or 4 design pixels round it, takes the press', async () => {
        const { page, problems } = await fresh();
        const at = (rateValue, point) => onLever(point, leverDegrees(rateValue));
        const tries = [
            ['a transparent corner of the lever\'s area', { x: 135, y: 30 }, false],
            ['3 design pixels right of the stem', { x: stemRightEdge + 3, y: stem.y }, true],
            ['6 design pixels right of the stem', { x: stemRightEdge + 6, y: stem.y }, false],
            ['the head', head, true],
        ];

        for (const [what, point, hits] of tries) {
            const before = (await rate(page)).value;
            await drag(page, at(before, point), 30, 0);
            const after = (await rate(page)).value;
            assert.equal(after !== before, hits, `${what}: ${before} then ${after}`);
        }

        // Turned to its end, the lever is where it is drawn, not where it stands upright.
        await keysOnLever(page, ['End', 'PageDown']);
        await drag(page, head, -30, 0); // the upright head's place
        assert.equal((await rate(page)).text, '9.00');
        await drag(page, at(9, head), -30, 0);
        assert.equal((await rate(page)).text, '7.80');

        await page.mouse.click(...Object.values(await onScreen(page, at(7.8, stem))), { clickCount: 2 });
        assert.equal((await rate(page)).text, '3.00', 'a double-click returns Rate to 3.00');
        assert.deepEqual(problems, []);
        await page.close();
    });

    test('on a phone-sized screen the face fits and a touch drag moves the lever', async () => {
        const page = await browser.newPage();
        const problems = [];
        page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
        await page.emulate({
            viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
            userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
        });
        await page.goto(`${server.origin}/`, { waitUntil: 'load' });
        await page.waitForSelector('body[data-ready="true"]');

        const layout = await page.evaluate(() => ({
            width: document.documentElement.scrollWidth,
            face: document.getElementById('pedal').getBoundingClientRect().width,
            canvas: document.getElementById('face').width,
        }));
        assert.ok(layout.width <= 390, `no sideways scrolling (${layout.width})`);
        assert.ok(layout.face > 300 && layout.face <= 390, `the face fills the width (${layout.face})`);
        assert.equal(layout.canvas, Math.round(layout.face * 3), 'drawn at the device pixel ratio');

        const start = await onScreen(page, onLever(stem, leverDegrees(3)));
        await page.touchscreen.touchStart(start.x, start.y);
        for (let i = 1; i <= 5; ++i)
            await page.touchscreen.touchMove(start.x + 10 * i, start.y);
        await page.touchscreen.touchEnd();
        assert.equal((await rate(page)).text, '5.00', 'a 50-pixel touch drag adds 2.00');
        assert.deepEqual(problems, []);
        await page.close();
    });
    // Each control's box is its art's rect, at the desktop's size and at a phone's: no button's
    // least height makes a tap area stick out past its art or below the face.
    for (const [what, viewport] of [
        ['a desktop', { width: 1100, height: 760, deviceScaleFactor: 1 }],
        ['a phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
    ]) {
        test(`on ${what} the controls lie exactly on their art`, async () => {
            const { page, problems } = await openPage(browser, `${server.origin}/`, { viewport });
            const boxes = await page.evaluate(() => {
                const face = document.getElementById('pedal').getBoundingClientRect();
                const box = (id) => {
                    const r = document.getElementById(id).getBoundingClientRect();
                    const k = 560 / face.width; // in design pixels
                    return [r.left - face.left, r.top - face.top, r.width, r.height].map((v) => v * k);
                };
                return { lever: box('lever'), footswitch: box('footswitch'), badge: box('badge'), faceBottom: face.bottom };
            });
            const art = { lever: [125, 20, 352, 188], footswitch: [227, 386, 94, 100], badge: [510, 550, 44, 44] };

            for (const [name, rect] of Object.entries(art))
                boxes[name].forEach((v, i) => assert.ok(Math.abs(v - rect[i]) < 0.5, `${name}: ${boxes[name]} against ${rect}`));
            assert.deepEqual(problems, []);
            await page.close();
        });
    }

    test('the keyboard-focus ring shows for the keyboard only, one ring at a time', async () => {
        const { page, problems } = await fresh();
        const rings = () => page.evaluate(() => ['lever', 'footswitch', 'badge'].map((id) => {
            const e = document.getElementById(id);
            const after = getComputedStyle(e, '::after');
            // The ring drawn round a control, and any outline the browser would add to it.
            return {
                id,
                focused: document.activeElement === e,
                ring: e.matches(':focus-visible') && after.content !== 'none' && after.borderStyle !== 'none',
                outline: getComputedStyle(e).outlineStyle !== 'none',
            };
        }));

        // The very first press on the page, a drag of the lever, takes the keys with no ring.
        await drag(page, onLever(stem, leverDegrees(3)), 20, 0);
        assert.deepEqual((await rings())[0], { id: 'lever', focused: true, ring: false, outline: false });
        await press(page, ['ArrowUp']);
        assert.equal((await rate(page)).text, '3.90', 'the keys work the lever the drag took');

        for (const id of ['footswitch', 'badge']) {
            await page.keyboard.press('Tab');
            for (const r of await rings())
                assert.deepEqual(r, { id: r.id, focused: r.id === id, ring: r.id === id, outline: false });
        }

        assert.deepEqual(problems, []);
        await page.close();
    });

    // A page taller than the phone's screen, so that a swipe can scroll it.
    test('on a phone a swipe on the heron turns it; one elsewhere in its box scrolls the page', async () => {
        const page = await browser.newPage();
        const problems = [];
        page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
        await page.emulate({
            viewport: { width: 390, height: 600, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
            userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
        });
        await page.goto(`${server.origin}/`, { waitUntil: 'load' });
        await page.waitForSelector('body[data-ready="true"]');

        const swipes = [
            // [where it starts, CSS pixels up, whether the page scrolls, the Rate after]
            ['the heron\'s stem', onLever(stem, leverDegrees(3)), 50, false, '5.00'],
            ['a corner of the lever\'s box, off the heron', { x: 135, y: 30 }, 120, true, '5.00'],
            ['beside the heron\'s head', { x: 440, y: 190 }, 120, true, '5.00'],
        ];

        for (const [what, from, up, scrolls, after] of swipes) {
            await page.evaluate(() => window.scrollTo(0, 0));
            const start = await onScreen(page, from);
            assert.equal(await page.evaluate((p) => document.elementFromPoint(p.x, p.y)?.id, start), 'lever', `${what} is in the lever's box`);
            await page.touchscreen.touchStart(start.x, start.y);
            for (let i = 1; i <= 6; ++i)
                await page.touchscreen.touchMove(start.x, start.y - (up * i) / 6);
            await page.touchscreen.touchEnd();
            await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
            const scrolled = await page.evaluate(() => window.scrollY);
            assert.equal(scrolled > 0, scrolls, `${what}: scrolled ${scrolled}`);
            assert.equal((await rate(page)).text, after, what);
        }

        assert.deepEqual(problems, []);
        await page.close();
    });

    test('the bristles spring after the lever and settle to the picture at rest; at rest no frame is asked for', async () => {
        const { page, problems } = await fresh();
        await page.evaluate(() => {
            // Counts the frames the page asks for, and keeps a hash of the bristles' part of the face.
            window.framesAsked = 0;
            const ask = window.requestAnimationFrame.bind(window);
            window.requestAnimationFrame = (callback) => (++window.framesAsked, ask(callback));
            window.bristlesNow = () => {
                const canvas = document.querySelector('#pedal canvas');
                const k = canvas.width / 560;
                const { data } = canvas.getContext('2d').getImageData(Math.floor(170 * k), Math.floor(100 * k), Math.ceil(210 * k), Math.ceil(70 * k));
                let hash = 0;
                for (let i = 0; i < data.length; ++i)
                    hash = (Math.imul(hash, 31) + data[i]) | 0;
                return hash;
            };
        });
        const wait = (ms) => page.evaluate((ms) => new Promise((resolve) => setTimeout(resolve, ms)), ms);
        const frames = () => page.evaluate(() => window.framesAsked);
        const bristles = () => page.evaluate(() => window.bristlesNow());
        // Until the spring settles; it takes about a second and a half from a swing of the range.
        const settle = async () => {
            for (let tries = 0; tries < 40; ++tries) {
                const before = await frames();
                await wait(250);
                if ((await frames()) === before)
                    return;
            }
            assert.fail('the bristles never settled');
        };

        await settle();
        const loaded = await frames();
        await wait(400);
        assert.equal(await frames(), loaded, 'at rest the page asks for no frames');
        const atThree = await bristles();

        // Two ways to Rate 6: from 3 and from 10. Moving, the bristles lag the lever; settled, they
        // are the same picture whichever way the lever came.
        await keysOnLever(page, ['PageUp', 'PageUp', 'PageUp']);
        await wait(60);
        const moving = await bristles();
        await settle();
        const fromBelow = await bristles();
        const framesSoFar = await frames();
        assert.ok(framesSoFar > 20, `the bristles were drawn frame by frame (${framesSoFar} frames)`);
        assert.notEqual(fromBelow, atThree, 'the bristles follow the lever');
        assert.notEqual(moving, fromBelow, 'moving, the bristles are not yet where they settle');

        await keysOnLever(page, ['End']);
        await settle();
        await keysOnLever(page, ['PageDown', 'PageDown', 'PageDown', 'PageDown']);
        await settle();
        assert.equal((await rate(page)).text, '6.00');
        assert.equal(await bristles(), fromBelow, 'settled from above as from below');

        const settled = await frames();
        await wait(400);
        assert.equal(await frames(), settled, 'settled, the page asks for no more frames');
        assert.deepEqual(problems, []);
        await page.close();
    });

    // The page and the editor at one state, 560 x 600 design pixels at a pixel ratio of 2, compared
    // pixel by pixel over the lever's slot and the bristles, where the face part paints.
    test('the lever and the bristles are the editor\'s pixels, at rest and mid-spring', { skip: !process.env.QUENBY_EDITOR_PICTURE }, async () => {
        const folder = outputFolder('editor-picture');
        const states = [
            // [Rate, spring angle (radians) or 'rest', spring speed (radians a second)]
            [6, 'rest', 0],
            [4.52, 'rest', 0],
            [6.5, -0.3, 2],
        ];

        for (const [rateValue, angle, velocity] of states) {
            const png = join(folder, `editor-${rateValue}-${angle}.png`);
            execFileSync(process.env.QUENBY_EDITOR_PICTURE, [String(rateValue), String(angle), String(velocity), '2', png]);
            const { page, problems } = await openPage(browser, `${server.origin}/`, { viewport: { width: 1100, height: 760, deviceScaleFactor: 2 } });
            const result = await page.evaluate(async (rateValue, angle, velocity, editorPng) => {
                const face = document.getElementById('pedal').pedalFace;
                // Until the art for this pixel ratio is in and drawn.
                while (!face.pieces || face.piecesScale !== document.querySelector('#pedal canvas').width / 560)
                    await new Promise((resolve) => setTimeout(resolve, 20));
                face.state.setRate(rateValue);
                face.springMoving = false;
                if (angle === 'rest')
                    face.module.restSpring(face.leverDegrees());
                else
                    face.module.spring = { angle, velocity };
                face.redraw();
                await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

                const canvas = document.querySelector('#pedal canvas');
                const pageData = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
                const bytes = Uint8Array.from(atob(editorPng), (c) => c.charCodeAt(0));
                const editor = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
                const scratch = new OffscreenCanvas(editor.width, editor.height).getContext('2d');
                scratch.drawImage(editor, 0, 0);
                const editorData = scratch.getImageData(0, 0, editor.width, editor.height).data;

                // Over the slot and the bristles, in device pixels.
                const k = canvas.width / 560;
                const [cx, cy, cw, ch] = face.art.layout.leverClip;
                const x0 = Math.floor(cx * k), y0 = Math.floor(cy * k), x1 = Math.ceil((cx + cw) * k), y1 = Math.ceil((cy + ch) * k);
                const histogram = new Array(256).fill(0);
                let worst = { difference: 0 };
                for (let y = y0; y < y1; ++y) {
                    for (let x = x0; x < x1; ++x) {
                        const i = 4 * (y * canvas.width + x);
                        let d = 0;
                        for (let c = 0; c < 3; ++c)
                            d = Math.max(d, Math.abs(pageData[i + c] - editorData[i + c]));
                        ++histogram[d];
                        if (d > worst.difference)
                            worst = { difference: d, x, y };

                    }
                }
                return { size: [canvas.width, canvas.height, editor.width, editor.height], histogram, worst, pixels: (x1 - x0) * (y1 - y0) };
            }, rateValue, angle, velocity, readFileSync(png).toString('base64'));
            // The page puts the face part's premultiplied pixels on its canvas as straight RGBA, which
            // the canvas premultiplies again: a level either way at some edges. Beyond that, the slot
            // mask is the slot's image stretched and cut round the stem by the browser here and by the
            // framework's rasteriser in the editor, so a few pixels at the slot's and the disc's
            // edges differ more.
            const { histogram, pixels, worst } = result;
            const what = `Rate ${rateValue}, spring ${angle}: worst ${worst.difference} at (${worst.x}, ${worst.y}) device px`;
            assert.deepEqual(result.size, [1120, 1200, 1120, 1200], what);
            assert.ok(histogram[0] >= 0.995 * pixels, `${what}: ${pixels - histogram[0]} of ${pixels} pixels differ`);
            const beyondRounding = pixels - histogram[0] - histogram[1];
            assert.ok(beyondRounding <= 50, `${what}: ${beyondRounding} pixels differ by more than a level`);
            assert.ok(worst.difference <= 40, what);
            assert.deepEqual(problems, []);
            await page.close();
        }
    });
});
