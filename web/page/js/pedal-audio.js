// What the page plays: a source (the demo clip or a file, looping, or the microphone) through the
// chorus in an audio worklet, beside the dry source for comparison.

const crossfadeSeconds = 0.01; // the comparison switches as quickly as the footswitch

export class PedalAudio {
    constructor(module, state) {
        this.module = module;
        this.state = state;
        this.context = null;
        this.source = null;
        this.stream = null;
        this.dry = false;
    }

    /** The audio context and the chorus in it, made on the first user gesture. */
    async start() {
        if (!this.context) {
            const context = new AudioContext({ latencyHint: 'interactive' });
            await context.audioWorklet.addModule(new URL('../chorus-worklet.js', import.meta.url));

            this.node = new AudioWorkletNode(context, 'quenby-chorus', {
                numberOfInputs: 1,
                numberOfOutputs: 1,
                outputChannelCount: [2],
                processorOptions: { module: this.module, rate: this.state.rate, on: this.state.on },
            });
            this.node.port.onmessage = ({ data }) => this.onError?.(data.error);
            this.wet = new GainNode(context, { gain: 1 });
            this.dryGain = new GainNode(context, { gain: 0 });
            this.node.connect(this.wet).connect(context.destination);
            this.dryGain.connect(context.destination);
            this.context = context;

            this.state.listen(({ rate, on }) => {
                const now = this.context.currentTime;
                this.node.parameters.get('rate').setValueAtTime(rate, now);
                this.node.parameters.get('on').setValueAtTime(on ? 1 : 0, now);
            });
        }

        await this.context.resume();
        return this.context;
    }

    connect(node) {
        this.stop();
        node.connect(this.node);
        node.connect(this.dryGain);
        this.source = node;
    }

    /** Plays an audio buffer, looping, at the buffer's own rate. */
    async play(buffer) {
        await this.start();
        const source = new AudioBufferSourceNode(this.context, { buffer, loop: true });
        this.connect(source);
        source.start();
    }

    async playMicrophone() {
        await this.start();
        // A musician's signal, as it is: no echo cancelling, gain riding or noise gating.
        const stream = await navigator.mediaDevices.getUserMedia({
            audio: { echoCancellation: false, autoGainControl: false, noiseSuppression: false },
        });
        this.connect(new MediaStreamAudioSourceNode(this.context, { mediaStream: stream }));
        this.stream = stream;
    }

    stop() {
        if (this.source) {
            this.source.stop?.();
            this.source.disconnect();
            this.source = null;
        }

        if (this.stream) {
            for (const track of this.stream.getTracks())
                track.stop();
            this.stream = null;
        }
    }

    /** Hears the source dry (true) or through the pedal (false), crossfading in 10 ms. */
    setDry(dry) {
        this.dry = dry;

        if (!this.context)
            return;

        const now = this.context.currentTime;

        for (const [gain, level] of [[this.wet.gain, dry ? 0 : 1], [this.dryGain.gain, dry ? 1 : 0]]) {
            gain.cancelScheduledValues(now);
            gain.setValueAtTime(gain.value, now);
            gain.linearRampToValueAtTime(level, now + crossfadeSeconds);
        }
    }
}
