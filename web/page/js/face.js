// The pedal face on a canvas, drawn from the plug-in's art as its editor draws it, with the
// editor's controls laid over their art: the lever (its hit shape, its drag, its keys), the
// footswitch and lamp, and the maker's badge.
//
// The lever and the bristles are painted by the plug-in's own face part (face-module.js): the
// bristles bend, spring and settle as in the editor, a frame at a time while they move; at rest
// nothing is drawn until something changes.

import { FaceModule } from './face-module.js';
import { defaultRate, formatRate, proportionToRate, rateToProportion } from './rate.js';

// As the editor's lever: a drag of this many pixels, right plus up, sweeps the whole range.
const pixelsForFullDrag = 250;

// A wheel notch moves the lever as far as it does in the plug-in's window: 0.15 of the range per
// unit of wheel, a notch being 50/256 of a unit there, and at least one step of the Rate.
const wheelProportionPerNotch = 0.15 * (50 / 256);


export class PedalFace {
    constructor({ root, art, state, onBadge, module }) {
        this.root = root;
        this.module = module; // the face part: the lever's angle, hit test, keys and painter
        root.pedalFace = this; // for the tests, which set the bristles' spring, and the console
        this.art = art;
        this.state = state;
        this.onBadge = onBadge;
        this.canvas = root.querySelector('canvas');
        this.lever = root.querySelector('#lever');
        this.footswitch = root.querySelector('#footswitch');
        this.badge = root.querySelector('#badge');
        this.pieces = null;
        this.piecesScale = 0;
        this.footswitchDown = false;
        this.badgeDown = false;
        this.drag = null;
        this.frame = 0;

        const [pivotX, pivotY] = art.layout.leverPivot;
        this.pivot = { x: pivotX, y: pivotY };
        this.stemRadius = module.stemRadius;
        this.leverImages = new Map(); // density -> promise of its straight pixels

        this.place(this.lever, art.rect('leverArea'));
        this.place(this.footswitch, art.rect('footswitch'));
        this.place(this.badge, art.rect('logo'));
        this.wireLever();
        this.wireFootswitch();
        this.wireBadge();

        let shownRate = state.rate;
        state.listen(() => {
            this.updateControls();

            if (state.rate !== shownRate) {
                shownRate = state.rate;
                this.moveBristles();
            }

            this.redraw();
        });

        new ResizeObserver(() => this.resize()).observe(root);
        this.watchPixelRatio();
    }

    static async create(options) {
        const module = await FaceModule.load(options.art.text);
        const face = new PedalFace({ ...options, module });
        module.setLeverArt(await face.leverPixels(1));
        face.resize();
        return face;
    }

    // Design pixels as fractions of the face, so the controls follow it at any size.
    place(element, rect) {
        const { width, height } = this.art.design;
        Object.assign(element.style, {
            left: `${(100 * rect.x) / width}%`,
            top: `${(100 * rect.y) / height}%`,
            width: `${(100 * rect.width) / width}%`,
            height: `${(100 * rect.height) / height}%`,
        });
    }

    /** The lever's angle from upright for the current Rate, in degrees clockwise. */
    leverDegrees() {
        return this.module.degreesAt(this.state.rate);
    }

    /** Design pixels per CSS pixel is the face's width over the design's. */
    designScale() {
        return this.root.clientWidth / this.art.design.width;
    }

    toDesign(event) {
        const bounds = this.root.getBoundingClientRect();
        const scale = bounds.width / this.art.design.width;
        return { x: (event.clientX - bounds.left) / scale, y: (event.clientY - bounds.top) / scale };
    }

    leverPixels(density) {
        if (!this.leverImages.has(density))
            this.leverImages.set(density, this.art.pixels('lever', density));

        return this.leverImages.get(density);
    }

    /** Whether a design point falls on the lever's drawn shape or near it, as in the plug-in. */
    hitsLever(point) {
        return this.module.hits(point, this.leverDegrees());
    }

    wireLever() {
        const lever = this.lever;

        lever.addEventListener('pointerdown', (event) => {
            if (!this.hitsLever(this.toDesign(event))) {
                event.preventDefault(); // the click is not the lever's: it keeps no focus either
                return;
            }

            lever.setPointerCapture(event.pointerId);
            this.drag = { id: event.pointerId, x: event.clientX, y: event.clientY, from: rateToProportion(this.state.rate) };
            // Taken by the pointer, it takes the keys too, but shows no keyboard-focus ring.
            lever.focus({ preventScroll: true, focusVisible: false });
            event.preventDefault();
        });

        // On a touch screen a swipe on the heron turns it, and one anywhere else in the lever's
        // box scrolls the page: only a touch that starts on the heron keeps the page still.
        lever.addEventListener('touchstart', (event) => {
            const [touch] = event.changedTouches;
            if (event.touches.length === 1 && touch && this.hitsLever(this.toDesign(touch)))
                event.preventDefault();
        }, { passive: false });

        lever.addEventListener('pointermove', (event) => {
            if (this.drag && event.pointerId === this.drag.id) {
                // Right and up raise the Rate, left and down lower it, from where the press began.
                const moved = event.clientX - this.drag.x + (this.drag.y - event.clientY);
                const proportion = Math.min(1, Math.max(0, this.drag.from + moved / pixelsForFullDrag));
                this.state.setRate(proportionToRate(proportion));
                return;
            }

            lever.style.cursor = this.hitsLever(this.toDesign(event)) ? 'ew-resize' : 'default';
        });

        const endDrag = (event) => {
            if (this.drag && event.pointerId === this.drag.id)
                this.drag = null;
        };
        lever.addEventListener('pointerup', endDrag);
        lever.addEventListener('pointercancel', endDrag);

        lever.addEventListener('dblclick', (event) => {
            if (this.hitsLever(this.toDesign(event)))
                this.state.setRate(defaultRate);
        });

        lever.addEventListener('wheel', (event) => {
            if (!this.hitsLever(this.toDesign(event)))
                return;

            event.preventDefault();
            const notches = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? event.deltaY / 100 : event.deltaY / 3;
            const delta = notches === 0 ? 0 : -notches * wheelProportionPerNotch;
            const proportion = Math.min(1, Math.max(0, rateToProportion(this.state.rate) + delta));
            const step = proportionToRate(proportion) - this.state.rate;

            if (step !== 0)
                this.state.setRate(this.state.rate + Math.sign(step) * Math.max(this.module.rate.interval, Math.abs(step)));
        }, { passive: false });

        lever.addEventListener('keydown', (event) => {
            if (event.altKey || event.ctrlKey || event.metaKey)
                return;

            const key = {
                ArrowRight: 'stepUp',
                ArrowUp: 'stepUp',
                ArrowLeft: 'stepDown',
                ArrowDown: 'stepDown',
                PageUp: 'pageUp',
                PageDown: 'pageDown',
                Home: 'lowest',
                End: 'highest',
            }[event.key];

            if (key === undefined)
                return;

            event.preventDefault();
            this.state.setRate(this.module.afterKey(key, this.state.rate));
        });
    }

    wireFootswitch() {
        const footswitch = this.footswitch;
        const show = (down) => {
            if (down !== this.footswitchDown) {
                this.footswitchDown = down;
                this.redraw();
            }
        };

        // The pressed image shows while the pointer is held down over the footswitch.
        footswitch.addEventListener('pointerdown', (event) => {
            event.preventDefault(); // a click leaves the keyboard focus where it was
            footswitch.setPointerCapture(event.pointerId);
            this.pressing = event.pointerId;
            show(true);
        });
        footswitch.addEventListener('pointermove', (event) => {
            if (this.pressing === event.pointerId) {
                const r = footswitch.getBoundingClientRect();
                show(event.clientX >= r.left && event.clientX < r.right && event.clientY >= r.top && event.clientY < r.bottom);
            }
        });
        footswitch.addEventListener('pointerup', (event) => {
            if (this.pressing !== event.pointerId)
                return;

            this.pressing = undefined;
            const released = this.footswitchDown;
            show(false);

            if (released)
                this.state.setOn(!this.state.on);
        });
        footswitch.addEventListener('pointercancel', () => {
            this.pressing = undefined;
            show(false);
        });

        // Space and Return, from the keyboard; clicks by pointer were taken above.
        footswitch.addEventListener('click', (event) => {
            if (event.detail === 0)
                this.state.setOn(!this.state.on);
        });
    }

    wireBadge() {
        const badge = this.badge;
        badge.addEventListener('pointerdown', () => {
            this.badgeDown = true;
            this.redraw();
        });
        const release = () => {
            this.badgeDown = false;
            this.redraw();
        };
        badge.addEventListener('pointerup', release);
        badge.addEventListener('pointerleave', release);
        badge.addEventListener('click', () => this.onBadge?.());
    }

    updateControls() {
        const { rate, on } = this.state;
        this.lever.setAttribute('aria-valuenow', String(rate));
        this.lever.setAttribute('aria-valuetext', formatRate(rate));
        this.footswitch.setAttribute('aria-pressed', String(on));
    }

    watchPixelRatio() {
        const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
        query.addEventListener('change', () => {
            this.watchPixelRatio();
            this.resize();
        }, { once: true });
    }

    async resize() {
        const width = this.root.clientWidth;

        if (width <= 0)
            return;

        const ratio = window.devicePixelRatio || 1;
        this.canvas.width = Math.round(width * ratio);
        this.canvas.height = Math.round((width * ratio * this.art.design.height) / this.art.design.width);

        // Device pixels per design pixel picks the images, as in the plug-in's window.
        const displayScale = this.canvas.width / this.art.design.width;

        if (displayScale !== this.piecesScale) {
            this.piecesScale = displayScale;
            const pieces = await this.art.piecesFor(displayScale);

            if (this.piecesScale !== displayScale)
                return; // a later resize took over

            this.module.setLeverImage(await this.leverPixels(this.art.density('lever', displayScale)));

            if (this.piecesScale !== displayScale)
                return;

            const density = (name) => this.art.density(name, displayScale);
            const [brush, mask] = await Promise.all([
                this.art.pixels('quenbyBrush', density('quenbyBrush')),
                this.art.pixels('quenbyBrushMask', density('quenbyBrushMask'))]);

            if (this.piecesScale !== displayScale)
                return;

            this.pieces = pieces;
            this.leverMask = null;
            this.bristlesBend = this.module.setBristles(brush, mask);

            if (!this.springMoving)
                this.module.restSpring(this.leverDegrees());
        }

        this.redraw();
    }

    /** Draws on the next frame, once however many changes come before it. */
    redraw() {
        if (this.frame === 0)
            this.frame = requestAnimationFrame((time) => {
                this.frame = 0;
                this.stepSpring(time);
                this.draw();
            });
    }

    /** Sets the bristles moving towards the lever, frame by frame until they settle. */
    moveBristles() {
        if (this.bristlesBend && !this.springMoving) {
            this.springMoving = true;
            this.springTime = undefined;
        }
    }

    // As the editor's animation: the time since the last frame, at most 0.05 s, and the next
    // frame only while the spring has not settled.
    stepSpring(time) {
        if (!this.springMoving)
            return;

        const seconds = this.springTime === undefined ? 0 : Math.min(0.05, Math.max(0, (time - this.springTime) / 1000));
        this.springTime = time;
        this.springMoving = this.module.stepSpring(this.leverDegrees(), seconds);

        if (this.springMoving)
            this.redraw();
    }

    draw() {
        const pieces = this.pieces;

        if (!pieces)
            return;

        const context = this.canvas.getContext('2d');
        const k = this.canvas.width / this.art.design.width;
        const piece = (name, rectName = name) => {
            const r = this.art.rect(rectName);
            context.drawImage(pieces[name], r.x, r.y, r.width, r.height);
        };

        context.setTransform(k, 0, 0, k, 0, 0);
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = 'high';
        context.clearRect(0, 0, this.art.design.width, this.art.design.height);
        context.drawImage(pieces.panel, 0, 0, this.art.design.width, this.art.design.height);

        if (this.state.on)
            piece('lamp');

        if (this.footswitchDown)
            piece('footswitchDown');

        const degrees = this.leverDegrees();
        const bristles = this.bristlesBend ? this.module.paintBristles(degrees, k) : null;
        const brush = this.art.rect('quenbyBrush');
        const layer = (image) => {
            if (!this.bristleLayer || this.bristleLayer.width !== image.width || this.bristleLayer.height !== image.height)
                this.bristleLayer = new OffscreenCanvas(image.width, image.height);

            this.bristleLayer.getContext('2d').putImageData(image, 0, 0);
            context.drawImage(this.bristleLayer, brush.x, brush.y, brush.width, brush.height);
        };

        if (bristles)
            layer(bristles.under);

        this.drawLever(context, k);

        if (bristles)
            layer(bristles.over);

        const logo = this.art.rect('logo');
        const inset = this.badgeDown ? 0.04 * logo.width : 0;
        context.drawImage(pieces.logo, logo.x + inset, logo.y + inset, logo.width - 2 * inset, logo.height - 2 * inset);
    }

    // The lever turned about its pivot by the plug-in's own painter, inside the slot's mask, its
    // stem cut where the bristles take its place.
    drawLever(context, k) {
        const mask = this.leverMaskFor(k);
        const painted = this.module.paintLever(this.leverDegrees(), mask, k);

        if (!painted)
            return;

        if (!this.leverLayer || this.leverLayer.width !== painted.image.width || this.leverLayer.height !== painted.image.height)
            this.leverLayer = new OffscreenCanvas(painted.image.width, painted.image.height);

        const layer = this.leverLayer.getContext('2d');
        layer.putImageData(painted.image, 0, 0);
        context.save();
        context.setTransform(1, 0, 0, 1, 0, 0);
        context.drawImage(this.leverLayer, painted.x, painted.y);
        context.restore();
    }

    // The slot's shape, less the stem's disc, as a byte of coverage a device pixel over the clip
    // rect's whole device pixels: the mask the painter cuts the lever with.
    leverMaskFor(k) {
        if (this.leverMask?.scale === k)
            return this.leverMask;

        const clip = this.art.rect('leverClip');
        const x = Math.floor(clip.x * k);
        const y = Math.floor(clip.y * k);
        const width = Math.max(1, Math.ceil((clip.x + clip.width) * k) - x);
        const height = Math.max(1, Math.ceil((clip.y + clip.height) * k) - y);
        const canvas = new OffscreenCanvas(width, height);
        const m = canvas.getContext('2d', { willReadFrequently: true });
        m.setTransform(k, 0, 0, k, -x, -y);
        m.imageSmoothingQuality = 'high';
        const outsideStem = new Path2D();
        outsideStem.rect(clip.x, clip.y, clip.width, clip.height);
        outsideStem.arc(this.pivot.x, this.pivot.y, this.stemRadius, 0, 2 * Math.PI);
        m.clip(outsideStem, 'evenodd');
        m.drawImage(this.pieces.leverClip, clip.x, clip.y, clip.width, clip.height);
        const rgba = m.getImageData(0, 0, width, height).data;
        const data = new Uint8Array(width * height);
        for (let i = 0; i < data.length; ++i)
            data[i] = rgba[4 * i + 3];

        this.leverMask = { scale: k, x, y, width, height, data };
        return this.leverMask;
    }
}
