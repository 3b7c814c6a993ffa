// The face's art as the plug-in carries it: the manifest's rects in design pixels, and each piece
// at the densities it comes in, picked for the pixels it is drawn at as the editor picks them.

import { decodePng } from './face-module.js';

const densities = { logo: [1, 2, 3] };
// The lever and the bristles are painted by the face part, from their pixels (see pixels()).
const pieceNames = ['panel', 'leverClip', 'lamp', 'footswitchDown', 'logo'];

function loadImage(url) {
    const image = new Image();
    image.src = url;
    return image.decode().then(() => image);
}

export class FaceArt {
    constructor(text, base) {
        const manifest = JSON.parse(text);
        this.text = text; // for the face part, which reads it itself
        this.base = base;
        this.design = manifest.design;
        this.layout = manifest.layout;
        this.images = new Map(); // "lever@2x" -> promise of an image
    }

    static async load(base = new URL('../art/', import.meta.url)) {
        const response = await fetch(new URL('art.json', base));

        if (!response.ok)
            throw new Error(`cannot load the face's manifest (${response.status})`);

        return new FaceArt(await response.text(), base);
    }

    rect(name) {
        const [x, y, width, height] = this.layout[name] ?? [0, 0, 0, 0];
        return { x, y, width, height };
    }

    /** The density to draw a piece at for a display scale (device pixels per design pixel): the
        next one up that it comes in, a sharper image scaled down looking better than the reverse. */
    density(name, displayScale) {
        const available = densities[name] ?? [1, 2];
        const wanted = Math.min(3, Math.max(1, Math.ceil(displayScale - 0.001)));
        return available.find((d) => d >= wanted) ?? available[available.length - 1];
    }

    image(name, density) {
        const key = `${name}@${density}x`;

        if (!this.images.has(key))
            this.images.set(key, loadImage(new URL(`${key}.png`, this.base)));

        return this.images.get(key);
    }

    /** A piece's pixels as its PNG holds them, straight RGBA, for the face part. */
    async pixels(name, density) {
        const response = await fetch(new URL(`${name}@${density}x.png`, this.base));

        if (!response.ok)
            throw new Error(`cannot load the face's ${name} (${response.status})`);

        return decodePng(new Uint8Array(await response.arrayBuffer()));
    }

    /** Every piece at the density it needs for this display scale. */
    async piecesFor(displayScale) {
        const entries = await Promise.all(
            pieceNames.map(async (name) => [name, await this.image(name, this.density(name, displayScale))]));
        return Object.fromEntries(entries);
    }
}
