// The page's memory on a long file: a 10-minute 16-bit stereo WAV at 48 kHz (115 MB; 230 MB as
// 32-bit float samples) chosen, played, rendered, and then the microphone chosen instead. Prints
// the proportional set size of all of Chromium's processes together, above what the page takes
// when it has just loaded: while the file plays, at the render's peak (sampled every 50 ms), once
// the render is done, and after the microphone replaced the file (then 15 s later, and after a
// garbage collection forced from the developer tools' protocol, which shows what nothing holds).
//
//   node bench/web/memory-bench.mjs SITE_FOLDER [MINUTES]   (run from tests/web's packages: see
//                                                             engine-bench.mjs)

import { closeSync, openSync, readFileSync, readdirSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const support = join(here, '..', '..', 'tests', 'web', 'support');
const { launchBrowser, openPage } = await import(pathToFileURL(join(support, 'browser.mjs')));
const { serveSite } = await import(pathToFileURL(join(support, 'site-server.mjs')));

const folder = resolve(process.argv[2] ?? 'build-web/site');
const minutes = Number(process.argv[3] ?? 10);
const sampleRate = 48000;

// The file, written a second at a time: a tone on each side and a little noise.
function writeLongWav(path) {
    const frames = Math.round(minutes * 60 * sampleRate);
    const dataBytes = frames * 4;
    const header = Buffer.alloc(44);
    header.write('RIFF', 0, 'latin1');
    header.writeUInt32LE(36 + dataBytes, 4);
    header.write('WAVEfmt ', 8, 'latin1');
    header.writeUInt32LE(16, 16);
    header.writeUInt16LE(1, 20);
    header.writeUInt16LE(2, 22);
    header.writeUInt32LE(sampleRate, 24);
    header.writeUInt32LE(sampleRate * 4, 28);
    header.writeUInt16LE(4, 32);
    header.writeUInt16LE(16, 34);
    header.write('data', 36, 'latin1');
    header.writeUInt32LE(dataBytes, 40);

    const file = openSync(path, 'w');
    writeSync(file, header);
    let seed = 1;
    const second = new Int16Array(2 * sampleRate);

    for (let start = 0; start < frames; start += sampleRate) {
        const n = Math.min(sampleRate, frames - start);
        for (let i = 0; i < n; ++i) {
            seed = (seed * 1664525 + 1013904223) >>> 0;
            const t = (start + i) / sampleRate;
            const noise = (seed / 2 ** 32 - 0.5) * 2000;
            second[2 * i] = Math.round(9000 * Math.sin(2 * Math.PI * 220 * t) + noise);
            second[2 * i + 1] = Math.round(7000 * Math.sin(2 * Math.PI * 331 * t) - noise);
        }
        writeSync(file, new Uint8Array(second.buffer, 0, 4 * n));
    }

    closeSync(file);
}

// Chromium's process and every process under it.
function processTree(root) {
    const parents = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name))
            continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'latin1');
            parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
        } catch {
            // gone already
        }
    }
    const tree = new Set([root]);
    for (let grew = true; grew;) {
        grew = false;
        for (const [pid, parent] of parents)
            if (tree.has(parent) && !tree.has(pid)) {
                tree.add(pid);
                grew = true;
            }
    }
    return [...tree];
}

function megabytes(root) {
    let kilobytes = 0;
    for (const pid of processTree(root)) {
        try {
            const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1');
            kilobytes += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
        } catch {
            // gone already
        }
    }
    return kilobytes / 1024;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const input = join(tmpdir(), `quenby-memory-bench-${process.pid}.wav`);
writeLongWav(input);

const server = await serveSite(folder);
const browser = await launchBrowser();
const root = browser.process().pid;

try {
    const { page } = await openPage(browser, `${server.origin}/`);
    await sleep(1500);
    const base = megabytes(root);

    await (await page.$('#file-input')).uploadFile(input);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Playing'), { timeout: 120000 });
    await sleep(3000);
    const playing = megabytes(root) - base;

    let peak = 0;
    const started = Date.now();
    await page.click('#render');
    for (;;) {
        peak = Math.max(peak, megabytes(root) - base);
        if (await page.$eval('#download', (e) => !e.hidden))
            break;
        if (Date.now() - started > 300000)
            throw new Error('the render took over 5 minutes');
        await sleep(50);
    }
    const seconds = (Date.now() - started) / 1000;
    await sleep(3000);
    const after = megabytes(root) - base;

    await page.click('#use-mic');
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('microphone'), { timeout: 15000 });
    await sleep(3000);
    const replaced = megabytes(root) - base;
    await sleep(12000);
    const later = megabytes(root) - base;
    // What is left that nothing holds: garbage the next collection takes.
    const session = await page.createCDPSession();
    await session.send('HeapProfiler.collectGarbage');
    await sleep(2000);
    const collected = megabytes(root) - base;

    console.log(`${minutes}-minute stereo file, memory above the loaded page (PSS of all Chromium's processes):`);
    console.log(`  playing ${playing.toFixed(0)} MB, render peak ${peak.toFixed(0)} MB (render ${seconds.toFixed(1)} s), ` +
                `after the render ${after.toFixed(0)} MB, after choosing the microphone ${replaced.toFixed(0)} MB ` +
                `(${later.toFixed(0)} MB 15 s later, ${collected.toFixed(0)} MB after a garbage collection) ` +
                `(the loaded page: ${base.toFixed(0)} MB)`);
} finally {
    await browser.close();
    await server.close();
    rmSync(input, { force: true });
}
