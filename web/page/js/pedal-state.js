// The pedal's two parameters as the page holds them, and who hears of their changes.

import { defaultRate, legalRate } from './rate.js';

export class PedalState {
    constructor({ rate = defaultRate, on = true } = {}) {
        this.rate = legalRate(rate);
        this.on = on;
        this.listeners = [];
    }

    /** Calls `listener(state)` now and after every change. */
    listen(listener) {
        this.listeners.push(listener);
        listener(this);
    }

    setRate(value) {
        const rate = legalRate(value);

        if (rate !== this.rate) {
            this.rate = rate;
            this.changed();
        }
    }

    setOn(on) {
        if (on !== this.on) {
            this.on = on;
            this.changed();
        }
    }

    changed() {
        for (const listener of this.listeners)
            listener(this);
    }
}
