// Debian's Chromium, headless, driven through puppeteer-core; and a page of it that keeps what the
// console said and what was requested.

import puppeteer from 'puppeteer-core';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

function findChromium() {
    if (process.env.CHROMIUM)
        return process.env.CHROMIUM;

    for (const folder of (process.env.PATH ?? '').split(delimiter))
        for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
            if (folder && existsSync(join(folder, name)))
                return join(folder, name);

    throw new Error('no Chromium on PATH (set CHROMIUM to its path)');
}

export async function launchBrowser() {
    const profile = mkdtempSync(join(tmpdir(), 'quenby-web-'));
    const args = [
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        // Nothing of the browser's own may reach out: this machine's network refuses it, and the
        // page's tests must see only the page's requests.
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--disable-default-apps',
        '--disable-extensions',
        '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
        '--autoplay-policy=no-user-gesture-required',
        '--use-fake-ui-for-media-stream',
        '--use-fake-device-for-media-stream',
    ];

    // Chromium refuses to start as root with its sandbox; users are never root.
    if (process.getuid?.() === 0)
        args.push('--no-sandbox');

    const browser = await puppeteer.launch({
        executablePath: findChromium(),
        headless: true,
        userDataDir: profile,
        args,
    });

    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

/** A new page that records console errors, uncaught exceptions and every request it makes. With
    `simd: false` it is a browser without WebAssembly SIMD, as far as the page can tell: one that
    refuses the page's probe for it. */
export async function openPage(browser, url, { viewport = { width: 1100, height: 760, deviceScaleFactor: 1 }, simd = true } = {}) {
    const page = await browser.newPage();
    if (!simd)
        await page.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; });
    const problems = [];
    const requests = [];

    page.on('console', (message) => {
        if (message.type() === 'error')
            problems.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
    page.on('request', (request) => requests.push(request.url()));
    page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));

    await page.setViewport(viewport);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    return { page, problems, requests };
}
