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

// The smallest module that uses a SIMD instruction: one function that splats an i32 into a v128.
// A browser without WebAssembly SIMD refuses it.
const simdProbe = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // the magic number and version 1
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // types: () -> v128
    0x03, 0x02, 0x01, 0x00, // one function of that type
    0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x11, 0x0b, // its code: i32.const 0, i32x4.splat
]);

/** The engine's module for this browser: the build with SIMD where it has it, the one without
    otherwise. They give the same bits. */
export function chorusModuleUrl() {
    const name = WebAssembly.validate(simdProbe) ? 'quenby-chorus-simd.wasm' : 'quenby-chorus.wasm';
    return new URL(`../${name}`, import.meta.url);
}

/** Fetches and compiles the engine's module, which workers and worklets then instantiate. */
export async function compileChorusModule(url = chorusModuleUrl()) {
    const response = await fetch(url);

    if (!response.ok)
        throw new Error(`cannot load the chorus engine (${response.status})`);

    return WebAssembly.compile(await response.arrayBuffer());
}
