// The page's folder served on 127.0.0.1, as a static server would serve it, keeping a list of
// every request so that a test can see that nothing outside the folder was asked for.

import { createServer } from 'node:http';
import { readFile, realpath } from 'node:fs/promises';
import { extname, join, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.png': 'image/png',
    '.wasm': 'application/wasm',
    '.wav': 'audio/wav',
};

export async function serveSite(folder) {
    const root = await realpath(folder);
    const requests = [];

    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
        const entry = { path, status: 404 };
        requests.push(entry);

        try {
            const real = await realpath(file);

            if (real !== root && !real.startsWith(root + sep))
                throw new Error('outside the folder');

            const body = await readFile(real);
            entry.status = 200;
            response.writeHead(200, { 'Content-Type': types[extname(real)] ?? 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found');
        }
    });

    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;

    return {
        origin,
        requests,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}
