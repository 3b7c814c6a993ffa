// The plug-in's face part, compiled to WebAssembly (quenby-face.wasm): the one reading of the
// manifest, the Rate-to-angle mapping, the lever's hit test, its key steps and its painter, the
// same code the editor runs. Images go in as the straight RGBA their PNGs hold, decoded here, so
// the face premultiplies them as the editor does and no canvas rounds them first.

const noSystem = () => 0;
const imports = {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: noSystem, environ_sizes_get: noSystem, environ_get: noSystem },
};

const keys = ['stepUp', 'stepDown', 'pageUp', 'pageDown', 'lowest', 'highest'];

/** A PNG's pixels as straight RGBA bytes: 8-bit RGBA or RGB, not interlaced, as the art is made. */
export async function decodePng(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let offset = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const compressed = [];

    while (offset < bytes.length) {
        const length = view.getUint32(offset);
        const type = String.fromCharCode(...bytes.subarray(offset + 4, offset + 8));
        const data = bytes.subarray(offset + 8, offset + 8 + length);

        if (type === 'IHDR') {
            width = view.getUint32(offset + 8);
            height = view.getUint32(offset + 12);
            const [depth, colour, , , interlace] = data.subarray(8, 13);
            channels = { 6: 4, 2: 3 }[colour];
            if (depth !== 8 || !channels || interlace !== 0)
                throw new Error('the art is 8-bit RGB or RGBA PNG, not interlaced');
        } else if (type === 'IDAT') {
            compressed.push(data);
        }

        offset += 12 + length;
    }

    const stream = new Blob(compressed).stream().pipeThrough(new DecompressionStream('deflate'));
    const raw = new Uint8Array(await new Response(stream).arrayBuffer());
    const rowBytes = width * channels;
    const rows = new Uint8Array(rowBytes * height);

    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (rowBytes + 1)];
        const line = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
        const out = rows.subarray(y * rowBytes, (y + 1) * rowBytes);
        const above = y > 0 ? rows.subarray((y - 1) * rowBytes, y * rowBytes) : new Uint8Array(rowBytes);

        for (let i = 0; i < rowBytes; ++i) {
            const a = i >= channels ? out[i - channels] : 0;
            const b = above[i];
            const c = i >= channels ? above[i - channels] : 0;
            let predicted = 0;

            if (filter === 1) predicted = a;
            else if (filter === 2) predicted = b;
            else if (filter === 3) predicted = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }

            out[i] = (line[i] + predicted) & 0xff;
        }
    }

    if (channels === 4)
        return { width, height, data: rows };

    const rgba = new Uint8Array(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        rgba.set(rows.subarray(3 * i, 3 * i + 3), 4 * i);
        rgba[4 * i + 3] = 255;
    }
    return { width, height, data: rgba };
}

export class FaceModule {
    constructor(instance, manifestText) {
        this.exports = instance.exports;
        this.exports._initialize?.();
        const text = new TextEncoder().encode(manifestText);
        const at = this.copyIn(text);
        const read = this.exports.face_load_manifest(at, text.length);
        this.exports.face_release(at);

        if (!read)
            throw new Error("the face's manifest is not one");

        const e = this.exports;
        /** The Rate parameter as the plug-in declares it. */
        this.rate = {
            minimum: e.face_rate_minimum(),
            maximum: e.face_rate_maximum(),
            interval: e.face_rate_interval(),
            default: e.face_rate_default(),
        };
        /** Where the bristles stand in for the stem: a disc round the pivot, in design pixels. */
        this.stemRadius = e.face_stem_radius();
    }

    static async load(manifestText, url = new URL('../quenby-face.wasm', import.meta.url)) {
        const { instance } = await WebAssembly.instantiateStreaming(fetch(url), imports);
        return new FaceModule(instance, manifestText);
    }

    bytes() {
        return new Uint8Array(this.exports.memory.buffer);
    }

    copyIn(bytes) {
        const at = this.exports.face_allocate(bytes.length);
        this.bytes().set(bytes, at);
        return at;
    }

    withImage(image, call) {
        const at = this.copyIn(image.data);
        call(at, image.width, image.height);
        this.exports.face_release(at);
    }

    /** The 1x lever, for the hit test. */
    setLeverArt(image) {
        this.withImage(image, (at, w, h) => this.exports.face_set_lever_art(at, w, h));
    }

    /** The lever at the density it is painted from. */
    setLeverImage(image) {
        this.withImage(image, (at, w, h) => this.exports.face_set_lever_image(at, w, h));
    }

    degreesAt(rate) {
        return this.exports.face_degrees_at(rate);
    }

    hits(point, degrees) {
        return this.exports.face_hits(point.x, point.y, degrees) !== 0;
    }

    /** The Rate a key asks for: 'stepUp', 'stepDown', 'pageUp', 'pageDown', 'lowest', 'highest'. */
    afterKey(key, rate) {
        return this.exports.face_after_key(keys.indexOf(key), rate);
    }

    /** The lever painted at `degrees` over the device pixels of a coverage mask (one byte a
        pixel, its top left at x, y device pixels), `scale` device pixels a design pixel: the
        written part as ImageData and where it goes, or null when nothing is. */
    paintLever(degrees, mask, scale) {
        const at = this.copyIn(mask.data);
        const out = this.exports.face_paint_lever(degrees, at, mask.width, mask.height, mask.x, mask.y, scale);
        this.exports.face_release(at);

        if (out === 0)
            return null;

        const [x, y, width, height] = new Int32Array(this.exports.memory.buffer, this.exports.face_written(), 4);

        if (width <= 0 || height <= 0)
            return null;

        const pixels = new Uint8ClampedArray(width * height * 4);
        const bytes = this.bytes();
        for (let row = 0; row < height; ++row) {
            const from = out + 4 * ((y + row) * mask.width + x);
            pixels.set(bytes.subarray(from, from + 4 * width), 4 * row * width);
        }

        return { image: new ImageData(pixels, width, height), x: mask.x + x, y: mask.y + y };
    }

    /** The bristles' image and mask at the density they are drawn from; whether they bend. */
    setBristles(brush, mask) {
        const e = this.exports;
        const brushAt = this.copyIn(brush.data);
        const maskAt = this.copyIn(mask.data);
        const bends = e.face_set_bristles(brushAt, brush.width, brush.height, maskAt, mask.width, mask.height) !== 0;
        e.face_release(brushAt);
        e.face_release(maskAt);
        return bends;
    }

    /** The spring at rest with the lever at `degrees`. */
    restSpring(degrees) {
        this.exports.face_spring_rest(degrees);
    }

    /** The spring moved on by `seconds` towards the lever at `degrees`: whether it still moves. */
    stepSpring(degrees, seconds) {
        return this.exports.face_spring_step(degrees, seconds) !== 0;
    }

    /** The spring's angle (radians) and velocity (radians a second), read or set. */
    get spring() {
        return { angle: this.exports.face_spring_angle(), velocity: this.exports.face_spring_velocity() };
    }

    set spring({ angle, velocity }) {
        this.exports.face_spring_set(angle, velocity);
    }

    /** The two bristle layers for the lever at `degrees` and the spring as it stands, `scale`
        device pixels a design pixel, as ImageData: under goes before the lever, over after it,
        both stretched over the bristles' rect. */
    paintBristles(degrees, scale) {
        const e = this.exports;

        if (!e.face_paint_bristles(degrees, scale))
            return null;

        const [, , width, height] = new Int32Array(e.memory.buffer, e.face_written(), 4);
        const layer = (which) => new ImageData(
            new Uint8ClampedArray(e.memory.buffer, e.face_bristle_layer(which), width * height * 4).slice(), width, height);
        return { under: layer(0), over: layer(1) };
    }
}
