// The page's offline render gives quenby-render's output, bit for bit: the same file, Rate, On and
// block size through the page's controls and its download, and through the plug-in's processor.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';

import { launchBrowser, openPage } from './support/browser.mjs';
import { outputFolder, renderTool, site } from './support/environment.mjs';
import { drag, keysOnLever, leverDegrees, onLever, rate } from './support/face-driver.mjs';
import { awkwardStereo, firstDifference, plucks, writeWav } from './support/fixtures.mjs';
import { serveSite } from './support/site-server.mjs';
import { readWav } from './support/wav-file.mjs';

const stem = { x: 273.78, y: 131 }; // on the upright lever's stem

// Ways to set the Rate with the face's own controls, from the default 3.0.
const settings = {
    '0.8': async (page) => keysOnLever(page, ['Home', ...Array(8).fill('ArrowUp')]),
    '4.56': async (page) => drag(page, onLever(stem, leverDegrees(3)), 39, 0), // 39 px of 250 is 1.56
    '10.0': async (page) => keysOnLever(page, ['End']),
    '7.3': async (page) => keysOnLever(page, ['PageUp', 'PageUp', 'PageUp', 'PageUp', 'ArrowUp', 'ArrowRight', 'ArrowUp']),
    '3.0': async () => {},
};

const cases = [
    { file: 'awkward', rate: '0.8', block: 512 },
    { file: 'awkward', rate: '0.8', block: 37 },
    { file: 'awkward', rate: '4.56', block: 512 },
    { file: 'awkward', rate: '4.56', block: 37 },
    { file: 'awkward', rate: '10.0', block: 512 },
    { file: 'awkward', rate: '10.0', block: 37 },
    { file: 'mono', rate: '7.3', block: 1000 },
    { file: 'demo', rate: '3.0', block: 512, off: true },
];

describe('the offline render equals quenby-render', () => {
    let server, browser, folder;
    const files = {};

    before(async () => {
        folder = outputFolder('render');
        files.awkward = join(folder, 'awkward-stereo-float-44100.wav');
        writeWav(files.awkward, awkwardStereo(44100, 2.5), 44100, 32);
        files.mono = join(folder, 'plucks-mono-24bit-96000.wav');
        writeWav(files.mono, plucks(96000, 1.5), 96000, 24);
        files.demo = join(site(), 'audio', 'demo-dry.wav');
        server = await serveSite(site());
        browser = await launchBrowser();
    });

    after(async () => {
        await browser?.close();
        await server?.close();
    });

    for (const c of cases) {
        test(`${c.file} at Rate ${c.rate}${c.off ? ', off' : ''}, blocks of ${c.block}`, async () => {
            const { page, problems } = await openPage(browser, `${server.origin}/`);
            const downloads = join(folder, `downloads-${c.file}-${c.rate}-${c.block}`);
            rmSync(downloads, { recursive: true, force: true });
            const session = await page.createCDPSession();
            await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

            if (c.file === 'demo') {
                await page.click('#play-demo');
            } else {
                const input = await page.$('#file-input');
                await input.uploadFile(files[c.file]);
            }
            await page.waitForFunction(() => !document.getElementById('render').disabled, { timeout: 15000 });

            await settings[c.rate](page);
            const shown = await rate(page);
            // The value itself is the float the parameter holds (0.8 is 0.01f times 80); the text is the host's.
            assert.ok(Math.abs(shown.value - Number(c.rate)) < 1e-6, `the Rate the face was set to: ${shown.value}`);
            assert.equal(shown.text, Number(c.rate).toFixed(1));

            if (c.off) {
                await page.$eval('#footswitch', (e) => e.focus());
                await page.keyboard.press('Space');
                assert.equal(await page.$eval('#footswitch', (e) => e.getAttribute('aria-pressed')), 'false');
            }

            await page.$eval('#block-size', (e, block) => (e.value = String(block)), c.block);
            await page.click('#render');
            await page.waitForSelector('#download:not([hidden])', { timeout: 30000 });
            await page.click('#download');

            const name = await page.$eval('#download', (e) => e.download);
            const downloaded = join(downloads, name);
            for (let waited = 0; !existsSync(downloaded) && waited < 200; ++waited)
                await new Promise((resolve) => setTimeout(resolve, 50));
            assert.ok(existsSync(downloaded), `the download ${name} arrived (${readdirSync(downloads)})`);

            const reference = join(folder, `quenby-render-${c.file}-${c.rate}-${c.block}.wav`);
            execFileSync(renderTool(), ['--quiet', '--rate', String(shown.value), '--block', String(c.block),
                ...(c.off ? ['--off'] : []), files[c.file], reference]);

            const fromPage = readWav(downloaded);
            const fromPlugin = readWav(reference);
            assert.equal(fromPage.sampleRate, fromPlugin.sampleRate);
            assert.equal(fromPage.channels.length, fromPlugin.channels.length);
            assert.equal(fromPage.channels[0].length, fromPlugin.channels[0].length);
            assert.equal(firstDifference(fromPage.channels, fromPlugin.channels), -1, 'first sample that differs');
            assert.deepEqual(problems, []);
            await page.close();
        });
    }
});
