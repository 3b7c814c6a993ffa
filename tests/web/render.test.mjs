// The page's offline render gives quenby-render's output, bit for bit: the same file, Rate and On
// through the page's controls and its download, and through the plug-in's processor at more than
// one block size (the page has none to set: the output is the same at every one). The Rate the
// page shows, and names the download with, is the one that reproduces it. WAV and AIFF files of
// every kind the renderer reads, and the files it reads but warns of or refuses, tell the user what
// the renderer would.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { launchBrowser, openPage } from './support/browser.mjs';
import { outputFolder, renderTool, site } from './support/environment.mjs';
import { drag, keysOnLever, leverDegrees, onLever, rate } from './support/face-driver.mjs';
import { awkwardStereo, firstDifference, plucks, writeAiff, writeWav } from './support/fixtures.mjs';
import { serveSite } from './support/site-server.mjs';
import { readWav } from './support/wav-file.mjs';

const stem = { x: 273.78, y: 131 }; // on the upright lever's stem

// Ways to set the Rate with the face's own controls, from the default 3.00.
const settings = {
    '0.80': async (page) => keysOnLever(page, ['Home', ...Array(8).fill('ArrowUp')]),
    '4.56': async (page) => drag(page, onLever(stem, leverDegrees(3)), 39, 0), // 39 px of 250 is 1.56
    '4.52': async (page) => drag(page, onLever(stem, leverDegrees(3)), 38, 0), // 1.52
    '10.00': async (page) => keysOnLever(page, ['End']),
    '7.30': async (page) => keysOnLever(page, ['PageUp', 'PageUp', 'PageUp', 'PageUp', 'ArrowUp', 'ArrowRight', 'ArrowUp']),
    '3.00': async () => {},
};

// Each file the page renders once, compared with quenby-render at each block size; `plain` ones
// also in a browser without WebAssembly SIMD, where the page loads the engine's other build.
const cases = [
    { file: 'awkward', rate: '0.80', blocks: [512, 37], plain: true },
    { file: 'awkward', rate: '4.56', blocks: [512, 37] },
    { file: 'awkward', rate: '4.52', blocks: [64] },
    { file: 'awkward', rate: '10.00', blocks: [512, 37], plain: true },
    { file: 'mono', rate: '7.30', blocks: [1000], plain: true },
    { file: 'demo', rate: '3.00', blocks: [512], off: true, plain: true },
    { file: 'aiff16', rate: '4.56', blocks: [512] },
    { file: 'aifcSowt24', rate: '0.80', blocks: [512] },
    { file: 'aifcFloat', rate: '10.00', blocks: [512] },
    { file: 'aiff8', rate: '7.30', blocks: [512] },
    {
        file: 'cutShort', rate: '4.52', blocks: [512],
        playing: /^Playing .*; it ends early: 80250 of the 110250 frames its header claims are missing$/,
        says: /; it ends early: (\d+) of the (\d+) frames its header claims are missing, so the render holds the 30000 frames before the end$/,
    },
    { file: 'slow', rate: '7.30', blocks: [512], playing: /^plucks-mono-16bit-1000\.wav is at 1000 Hz, which this browser cannot play; Render to WAV renders it$/ },
];

const renderEnabled = (page) =>
    page.waitForFunction(() => document.getElementById('render').getAttribute('aria-disabled') === 'false', { timeout: 15000 });
const statusText = (page) => page.$eval('#status', (e) => e.textContent);
const chooseFile = async (page, path) => (await page.$('#file-input')).uploadFile(path);

describe('the offline render equals quenby-render', () => {
    let server, browser, folder;
    const files = {};

    before(async () => {
        folder = outputFolder('render');
        const put = (name, file, write) => {
            files[name] = join(folder, file);
            write(files[name]);
        };
        const awkward = awkwardStereo(44100, 2.5);
        put('awkward', 'awkward-stereo-float-44100.wav', (p) => writeWav(p, awkward, 44100, 32));
        put('mono', 'plucks-mono-24bit-96000.wav', (p) => writeWav(p, plucks(96000, 1.5), 96000, 24));
        files.demo = join(site(), 'audio', 'demo-dry.wav');
        put('aiff16', 'awkward-stereo-16bit-48000.aiff', (p) => writeAiff(p, awkward, 48000, 16));
        put('aifcSowt24', 'awkward-stereo-24bit-little-endian.aifc', (p) => writeAiff(p, awkward, 44100, 24, 'sowt'));
        put('aifcFloat', 'plucks-mono-float-88200.aifc', (p) => writeAiff(p, plucks(88200, 1), 88200, 32, 'fl32'));
        put('aiff8', 'plucks-mono-8bit-22050.aif', (p) => writeAiff(p, plucks(22050, 1), 22050, 8));
        put('slow', 'plucks-mono-16bit-1000.wav', (p) => writeWav(p, plucks(1000, 4), 1000, 16));
        // A download cut off inside a frame: 44 header bytes, then 30000.5 stereo 16-bit frames.
        put('cutShort', 'awkward-stereo-16bit-cut-short.wav', (p) => {
            writeWav(p, awkward, 44100, 16);
            writeFileSync(p, readFileSync(p).subarray(0, 44 + 4 * 30000 + 2));
        });
        server = await serveSite(site());
        browser = await launchBrowser();
    });

    after(async () => {
        await browser?.close();
        await server?.close();
    });

    for (const [c, simd] of cases.flatMap((c) => (c.plain ? [[c, true], [c, false]] : [[c, true]]))) {
        test(`${c.file} at Rate ${c.rate}${c.off ? ', off' : ''}${simd ? '' : ', without WebAssembly SIMD'}`, async () => {
            const { page, problems, requests } = await openPage(browser, `${server.origin}/`, { simd });
            const engine = simd ? '/quenby-chorus-simd.wasm' : '/quenby-chorus.wasm';
            // The engine's one build for this browser (the face's own module comes besides it).
            assert.deepEqual(requests.filter((url) => /\/quenby-chorus[^/]*\.wasm$/.test(url)).map((url) => new URL(url).pathname), [engine]);
            const downloads = join(folder, `downloads-${c.file}-${c.rate}${simd ? '' : '-plain'}`);
            rmSync(downloads, { recursive: true, force: true });
            const session = await page.createCDPSession();
            await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

            if (c.file === 'demo')
                await page.click('#play-demo');
            else
                await chooseFile(page, files[c.file]);
            await renderEnabled(page);
            if (c.playing)
                assert.match(await statusText(page), c.playing);

            await settings[c.rate](page);
            const shown = await rate(page);
            assert.equal(shown.text, c.rate, 'what the lever says');
            assert.equal(await page.$eval('#rate-value', (e) => e.textContent), c.rate, 'the readout');

            if (c.off) {
                await page.$eval('#footswitch', (e) => e.focus());
                await page.keyboard.press('Space');
                assert.equal(await page.$eval('#footswitch', (e) => e.getAttribute('aria-pressed')), 'false');
            }

            // From the keyboard, which stays on the button through the render.
            await page.$eval('#render', (e) => e.focus());
            await page.keyboard.press('Enter');
            await page.waitForSelector('#download:not([hidden])', { timeout: 30000 });
            assert.equal(await page.evaluate(() => document.activeElement?.id), 'render');
            const said = await statusText(page);
            assert.match(said, new RegExp(`at Rate ${c.rate.replace('.', '\\.')}, ${c.off ? 'off' : 'on'}`));
            if (c.says)
                assert.match(said, c.says);

            await page.click('#download');
            const name = await page.$eval('#download', (e) => e.download);
            const named = /-quenby-rate-(\d+\.\d\d)(-off)?\.wav$/.exec(name);
            assert.ok(named, `the download's name ${name}`);
            assert.equal(named[1], c.rate);
            const downloaded = join(downloads, name);
            for (let waited = 0; !existsSync(downloaded) && waited < 200; ++waited)
                await new Promise((resolve) => setTimeout(resolve, 50));
            assert.ok(existsSync(downloaded), `the download ${name} arrived (${readdirSync(downloads)})`);
            const fromPage = readWav(downloaded);

            for (const block of c.blocks) {
                // The Rate as the download's name gives it.
                const reference = join(folder, `quenby-render-${c.file}-${c.rate}-${block}.wav`);
                const run = spawnSync(renderTool(), ['--quiet', '--rate', named[1], '--block', String(block),
                    ...(named[2] ? ['--off'] : []), files[c.file], reference], { encoding: 'utf8' });

                if (c.file === 'cutShort') {
                    assert.equal(run.status, 3, run.stderr);
                    const [, missing, claimed] = c.says.exec(said);
                    assert.match(run.stderr, new RegExp(`ends early: ${missing} of the ${claimed} frames`), 'the page says what the tool says');
                } else {
                    assert.equal(run.status, 0, run.stderr);
                }

                const fromPlugin = readWav(reference);
                assert.equal(fromPage.sampleRate, fromPlugin.sampleRate);
                assert.equal(fromPage.channels.length, fromPlugin.channels.length);
                assert.equal(fromPage.channels[0].length, fromPlugin.channels[0].length);
                assert.equal(firstDifference(fromPage.channels, fromPlugin.channels), -1, `first sample that differs, blocks of ${block}`);
            }

            assert.deepEqual(problems, []);
            await page.close();
        });
    }

    // Files the renderer refuses: the page says why in the renderer's terms and offers no render.
    const refused = [
        ['six channels', 'six-channels.wav', (p) => writeWav(p, Array(6).fill(plucks(44100, 0.5)[0]), 44100, 16),
            /^Playing channels 1 and 2 of six-channels\.wav, looping; of its 6 channels the pedal hears the first two, and only mono and stereo files can be rendered$/,
            /has 6 channels; only mono and stereo can be rendered/],
        ['a sample rate above any interface\'s', 'two-megahertz.wav', (p) => writeWav(p, plucks(2000000, 0.1), 2000000, 16),
            /^two-megahertz\.wav could not be read here: it has no usable sample rate: it says 2000000 Hz, and the pedal runs at up to 768000 Hz$/,
            /has no usable sample rate/],
    ];

    for (const [what, file, write, pageSays, toolSays] of refused) {
        test(`a file with ${what} is refused, with the reason`, async () => {
            const path = join(folder, file);
            write(path);
            const tool = spawnSync(renderTool(), ['--quiet', path, join(folder, `refused-${file}`)], { encoding: 'utf8' });
            assert.equal(tool.status, 1);
            assert.match(tool.stderr, toolSays);

            const { page, problems } = await openPage(browser, `${server.origin}/`);
            await chooseFile(page, path);
            await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('Reading'), { timeout: 15000 });
            assert.match(await statusText(page), pageSays);
            assert.equal(await page.$eval('#render', (e) => e.getAttribute('aria-disabled')), 'true');
            assert.deepEqual(problems, []);
            await page.close();
        });
    }

    test('the last render\'s download goes when another file, the microphone or a failed file is chosen', async () => {
        const { page, problems } = await openPage(browser, `${server.origin}/`);
        const broken = join(folder, 'not-audio.wav');
        writeFileSync(broken, 'this is not a sound file');
        const downloadShown = () => page.$eval('#download', (e) => !e.hidden && e.hasAttribute('href'));
        const renderOnce = async () => {
            await renderEnabled(page);
            await page.click('#render');
            await page.waitForSelector('#download:not([hidden])', { timeout: 30000 });
        };

        const choices = [
            ['another file', () => chooseFile(page, files.mono), /^Playing plucks-mono/],
            ['the microphone', () => page.click('#use-mic'), /microphone/],
            ['a failed file', () => chooseFile(page, broken), /^not-audio\.wav could not be read here/],
        ];

        for (const [what, choose, says] of choices) {
            await page.click('#play-demo');
            await renderOnce();
            await choose();
            await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('status').textContent),
                                       { timeout: 15000 }, says.source);
            assert.equal(await downloadShown(), false, `after ${what}`);
        }

        assert.deepEqual(problems, []);
        await page.close();
    });
});
