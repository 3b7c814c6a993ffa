// The chorus on the audio thread: the engine's module instantiated here, fed each render quantum
// with the Rate and On of that quantum. After the constructor nothing is allocated: the views onto
// the module's channel buffers are made once, and each quantum only copies samples and calls in.

import { ChorusInstance } from './js/chorus-instance.js';

class QuenbyChorusProcessor extends AudioWorkletProcessor {
    static get parameterDescriptors() {
        return [
            { name: 'rate', defaultValue: 3, minValue: 0, maxValue: 10, automationRate: 'k-rate' },
            { name: 'on', defaultValue: 1, minValue: 0, maxValue: 1, automationRate: 'k-rate' },
        ];
    }

    constructor(options) {
        super();
        const { module, rate, on } = options.processorOptions;
        this.chorus = ChorusInstance.fromModule(module);

        // Prepared as the plug-in is, in the values the page starts in.
        this.ready = this.chorus.prepare(sampleRate, rate, on);
        this.makeViews(128);

        if (!this.ready)
            this.port.postMessage({ error: `the chorus cannot run at ${sampleRate} Hz` });
    }

    makeViews(length) {
        const [left, right] = this.chorus.channels;
        this.length = length;
        this.left = left.subarray(0, length);
        this.right = right.subarray(0, length);
    }

    process(inputs, outputs, parameters) {
        const input = inputs[0];
        const output = outputs[0];
        const length = output[0].length;

        if (!this.ready) {
            for (const channel of output)
                channel.fill(0);
            return true;
        }

        if (length !== this.length)
            this.makeViews(length); // only if the browser changes its quantum

        const rate = parameters.rate[0];
        const on = parameters.on[0] > 0.5;

        // A mono source runs through one voice, as a mono track through the plug-in; no source at
        // all is silence through both, so the delay lines empty as they would.
        let numChannels = Math.min(input.length, 2);

        if (numChannels === 0) {
            this.left.fill(0);
            this.right.fill(0);
            numChannels = 2;
        } else {
            this.left.set(input[0]);

            if (numChannels === 2)
                this.right.set(input[1]);
        }

        this.chorus.process(numChannels, length, rate, on);

        output[0].set(this.left);

        if (output.length > 1)
            output[1].set(numChannels === 2 ? this.right : this.left);

        return true;
    }
}

registerProcessor('quenby-chorus', QuenbyChorusProcessor);
