// What the tests are pointed at, from the environment CTest sets.

import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function site() {
    const folder = process.env.QUENBY_WEB_SITE;
    if (!folder)
        throw new Error('QUENBY_WEB_SITE must name the built page (the site folder of the web build)');
    return folder;
}

export function renderTool() {
    const tool = process.env.QUENBY_RENDER;
    if (!tool)
        throw new Error('QUENBY_RENDER must name the quenby-render program');
    return tool;
}

/** A folder for what a test leaves to look at (screenshots), or a scratch folder. */
export function outputFolder(name) {
    const base = process.env.QUENBY_WEB_OUTPUT;
    if (!base)
        return mkdtempSync(join(tmpdir(), `quenby-web-${name}-`));
    const folder = join(base, name);
    mkdirSync(folder, { recursive: true });
    return folder;
}
