// One chorus: an instance of the engine's WebAssembly module, with the two channel buffers it works
// on seen from here. Each user (the audio worklet, an offline render) makes its own instance, since
// an instance is one engine with its own memory.

const imports = {
    wasi_snapshot_preview1: {
        // Reached only on a fault inside the module (an allocation failing in prepare).
        proc_exit(code) {
            throw new Error(`the chorus module stopped (${code})`);
        },
    },
};

export class ChorusInstance {
    /** Builds on an instance made from the module with `ChorusInstance.imports`. */
    constructor(instance) {
        const exports = instance.exports;
        exports._initialize?.();
        this.exports = exports;
        this.maxBlockSize = exports.quenby_max_block_size();

        // The module's memory never grows, so views onto it stay valid for the instance's life.
        const memory = exports.memory.buffer;
        this.channels = [0, 1].map((c) => new Float32Array(memory, exports.quenby_channel(c), this.maxBlockSize));
    }

    static get imports() {
        return imports;
    }

    /** Synchronously, where that is allowed: in a worklet or a worker. */
    static fromModule(module) {
        return new ChorusInstance(new WebAssembly.Instance(module, imports));
    }

    static async instantiate(module) {
        return new ChorusInstance(await WebAssembly.instantiate(module, imports));
    }

    /** As the plug-in prepares: starts in this Rate and On. False for a sample rate it refuses. */
    prepare(sampleRate, rate, on) {
        return this.exports.quenby_prepare(sampleRate, rate, on ? 1 : 0) === 1;
    }

    /** Processes the first `numSamples` samples of `channels[0]` (and `[1]` for two channels) in
        place with this block's Rate and On. */
    process(numChannels, numSamples, rate, on) {
        this.exports.quenby_process(numChannels, numSamples, rate, on ? 1 : 0);
    }
}

/** Fetches and compiles the engine's module, which workers and worklets then instantiate. */
export async function compileChorusModule(url = new URL('../quenby-chorus.wasm', import.meta.url)) {
    const response = await fetch(url);

    if (!response.ok)
        throw new Error(`cannot load the chorus engine (${response.status})`);

    return WebAssembly.compile(await response.arrayBuffer());
}
