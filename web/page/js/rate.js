// The Rate parameter as the plug-in holds it (0 to 10 in steps of 0.01), stored as a 32-bit float.
// The engine hears the stored float, so the page keeps exactly the values the plug-in can hold,
// computed with the same single-precision steps as the plug-in's parameter.

import { defaultRate, maximumRate, minimumRate, rateInterval } from './rate-range.js';

export { defaultRate, maximumRate, minimumRate };

const f = Math.fround;
const interval = f(rateInterval);

// The step's decimals: 2 for a step of 0.01.
const decimals = Math.max(0, Math.round(-Math.log10(rateInterval)));

// Nearest step of the range, as the parameter's range snaps a value.
function snap(value) {
    const v = f(minimumRate + f(interval * Math.floor(f(f(f(value) - minimumRate) / interval) + 0.5)));
    return v <= minimumRate ? minimumRate : v >= maximumRate ? maximumRate : v;
}

function toProportion(value) {
    const p = f(f(snap(value) - minimumRate) / (maximumRate - minimumRate));
    return Math.min(Math.max(p, 0), 1);
}

function fromProportion(proportion) {
    const p = Math.min(Math.max(f(proportion), 0), 1);
    return snap(f(minimumRate + f((maximumRate - minimumRate) * p)));
}

/** The value the plug-in's Rate parameter stores when it is set to `value` (in 0..10 or beyond),
    through its normalised form and back, as a host or the editor sets it. */
export function legalRate(value) {
    if (!Number.isFinite(value))
        return defaultRate;

    return fromProportion(toProportion(fromProportion(toProportion(value))));
}

/** The Rate's position along its range, 0 to 1, as the lever's slider sees it. */
export function rateToProportion(value) {
    return toProportion(value);
}

/** The Rate at a position along the range, as the lever's slider turns a drag into a value. */
export function proportionToRate(proportion) {
    return legalRate(f((maximumRate - minimumRate) * f(proportion)) + minimumRate);
}

/** The Rate to its step, the hundredth: "3.00", "4.52". This is the value that reproduces what the
    page plays and renders (quenby-render --rate 4.52), where a host's one decimal would not. */
export function formatRate(value) {
    // A stored Rate is within a float's rounding of a whole number of steps.
    const scale = 10 ** decimals;
    return (Math.round(value * scale) / scale).toFixed(decimals);
}
