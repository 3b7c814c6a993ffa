// The page: the face, the sound and the render, put together.

import { compileChorusModule } from './chorus-instance.js';
import { FaceArt } from './art.js';
import { PedalAudio } from './pedal-audio.js';
import { PedalFace } from './face.js';
import { PedalState } from './pedal-state.js';
import { formatRate } from './rate.js';
import { readWav, sampleRateOf } from './wav.js';

const $ = (id) => document.getElementById(id);
const status = (text) => ($('status').textContent = text);

const state = new PedalState();
let chosen = null; // { name, bytes } of what plays now, for the render
let downloadUrl = null;
let renderCount = 0;
const pendingRenders = new Map();

/** A file's samples at its own sample rate, as the plug-in would hear it in a session of that
    rate: a WAV file read as the plug-in's renderer reads it, anything else decoded by the browser. */
async function samplesOf(bytes, audio) {
    const wav = readWav(bytes);

    if (wav) {
        if (wav.channels.length > 2)
            throw new Error(`the file has ${wav.channels.length} channels; only mono and stereo are rendered`);
        return wav;
    }

    const sampleRate = sampleRateOf(bytes) || (await audio.start()).sampleRate;
    const decoded = await new OfflineAudioContext(1, 1, sampleRate).decodeAudioData(bytes.slice(0));
    const channels = [];
    for (let c = 0; c < Math.min(decoded.numberOfChannels, 2); ++c)
        channels.push(decoded.getChannelData(c).slice());
    return { sampleRate, channels };
}

async function main() {
    const [module, art] = await Promise.all([compileChorusModule(), FaceArt.load()]);
    const audio = new PedalAudio(module, state);
    audio.onError = status;

    await PedalFace.create({ root: $('pedal'), art, state, onBadge: () => $('about').showModal() });
    $('about-close').addEventListener('click', () => $('about').close());

    state.listen(({ rate, on }) => {
        $('rate-value').textContent = formatRate(rate);
        $('on-state').textContent = on ? 'On' : 'Off';
        $('on-state').classList.toggle('off', !on);
    });

    const playing = (what) => {
        $('stop').disabled = false;
        $('compare').disabled = false;
        $('render').disabled = chosen === null;
        status(`Playing ${what}`);
    };

    const playBytes = async (name, bytes) => {
        // What plays is what the render renders.
        const wav = readWav(bytes);
        const buffer = wav ? await audio.bufferOf(wav) : await audio.decode(bytes);
        chosen = { name, bytes };
        audio.play(buffer);
        playing(`${name}, looping`);
    };

    const playFile = async (file) => {
        try {
            status(`Decoding ${file.name}…`);
            await playBytes(file.name, await file.arrayBuffer());
        } catch (error) {
            status(`${file.name} could not be decoded here: ${error.message ?? error}`);
        }
    };

    $('play-demo').addEventListener('click', async () => {
        try {
            const response = await fetch(new URL('../audio/demo-dry.wav', import.meta.url));
            await playBytes('demo-dry.wav', await response.arrayBuffer());
        } catch (error) {
            status(`The demo clip could not be played: ${error.message ?? error}`);
        }
    });

    $('open-file').addEventListener('click', () => $('file-input').click());
    $('file-input').addEventListener('change', () => {
        const [file] = $('file-input').files;
        if (file)
            playFile(file);
    });

    // A file dropped anywhere on the page.
    document.addEventListener('dragover', (event) => {
        event.preventDefault();
        document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        document.body.classList.remove('dragging');
        const [file] = event.dataTransfer.files;
        if (file)
            playFile(file);
    });

    $('use-mic').addEventListener('click', async () => {
        try {
            await audio.playMicrophone();
            chosen = null;
            playing('the microphone (headphones keep it from feeding back)');
        } catch (error) {
            status(`No microphone: ${error.message ?? error}`);
        }
    });

    $('stop').addEventListener('click', () => {
        audio.stop();
        $('stop').disabled = true;
        status('Stopped');
    });

    $('compare').addEventListener('click', () => {
        const dry = !audio.dry;
        audio.setDry(dry);
        $('compare').setAttribute('aria-pressed', String(dry));
        $('compare').textContent = dry ? 'Compare: hear the pedal' : 'Compare: hear it dry';
    });

    const worker = new Worker(new URL('./render-worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => {
        pendingRenders.get(data.id)?.(data);
        pendingRenders.delete(data.id);
    };

    $('render').addEventListener('click', async () => {
        if (!chosen)
            return;

        const { name, bytes } = chosen;
        const blockSize = Number($('block-size').value);
        if (!Number.isInteger(blockSize) || blockSize < 1 || blockSize > 65536) {
            status('The block size is a whole number of samples from 1 to 65536');
            return;
        }
        const { rate, on } = state;

        try {
            $('render').disabled = true;
            status(`Rendering ${name}…`);

            const { sampleRate, channels } = await samplesOf(bytes, audio);

            const id = ++renderCount;
            const result = await new Promise((resolve) => {
                pendingRenders.set(id, resolve);
                worker.postMessage({ id, module, channels, sampleRate, settings: { rate, on, blockSize } },
                                   channels.map((c) => c.buffer));
            });

            if (result.error)
                throw new Error(result.error);

            if (downloadUrl)
                URL.revokeObjectURL(downloadUrl);

            downloadUrl = URL.createObjectURL(new Blob([result.wav], { type: 'audio/wav' }));
            const base = name.replace(/\.[^.]*$/, '');
            const link = $('download');
            link.href = downloadUrl;
            link.download = `${base}-quenby-rate-${formatRate(rate)}${on ? '' : '-off'}.wav`;
            link.textContent = `Download ${link.download}`;
            link.hidden = false;
            status(`Rendered at Rate ${formatRate(rate)}, ${on ? 'on' : 'off'}, in blocks of ${blockSize}, ${sampleRate} Hz`);
        } catch (error) {
            status(`The render failed: ${error.message ?? error}`);
        } finally {
            $('render').disabled = false;
        }
    });

    document.body.dataset.ready = 'true';
}

main().catch((error) => status(`The page could not start: ${error.message ?? error}`));
