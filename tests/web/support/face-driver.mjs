// Using the pedal face as a person does: keys, and presses and drags at points of the art.

export const design = { width: 560, height: 600 };

/** Where a design point is on screen, in CSS pixels of the page. */
export async function onScreen(page, point) {
    return page.$eval('#pedal', (pedal, p) => {
        const r = pedal.getBoundingClientRect();
        const scale = r.width / 560;
        return { x: r.left + p.x * scale, y: r.top + p.y * scale };
    }, point);
}

/** A point of the upright lever's art, turned about the pivot as the lever stands at `degrees`. */
export function onLever(point, degrees, pivot = { x: 273.78, y: 305.61 }) {
    const a = (degrees * Math.PI) / 180;
    const qx = point.x - pivot.x, qy = point.y - pivot.y;
    return { x: pivot.x + qx * Math.cos(a) - qy * Math.sin(a), y: pivot.y + qx * Math.sin(a) + qy * Math.cos(a) };
}

export const leverDegrees = (rate) => ((29.21 + 28.19) * rate) / 10 - 28.19;

export async function rate(page) {
    return page.$eval('#lever', (e) => ({ value: Number(e.getAttribute('aria-valuenow')), text: e.getAttribute('aria-valuetext') }));
}

export async function press(page, keys) {
    for (const key of keys)
        await page.keyboard.press(key);
}

/** Focuses the lever with the keyboard (it is first in the Tab order) and presses keys on it. */
export async function keysOnLever(page, keys) {
    await page.$eval('#lever', (e) => e.focus());
    await press(page, keys);
}

/** Drags with the mouse from a design point by (dx, dy) CSS pixels, in steps. */
export async function drag(page, from, dx, dy, steps = 5) {
    const start = await onScreen(page, from);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let i = 1; i <= steps; ++i)
        await page.mouse.move(start.x + (dx * i) / steps, start.y + (dy * i) / steps);
    await page.mouse.up();
}
