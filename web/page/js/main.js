// The page: the face, the sound and the render, put together.

import { compileChorusModule } from './chorus-instance.js';
import { FaceArt } from './art.js';
import { PedalAudio } from './pedal-audio.js';
import { PedalFace } from './face.js';
import { PedalState } from './pedal-state.js';
import { formatRate } from './rate.js';
import { readAudio } from './audio-reader.js';
import { renderWav } from './wav-render.js';

const $ = (id) => document.getElementById(id);

// The line that says what happened, kept in sight: on a phone it is below the buttons.
function status(text) {
    const line = $('status');
    line.textContent = text;
    line.scrollIntoView({ block: 'nearest' });
}

// Buttons that cannot act for now say so but keep the keyboard focus, which a disabled button
// would drop onto the page's body.
const setEnabled = (id, enabled) => $(id).setAttribute('aria-disabled', String(!enabled));
const isEnabled = (id) => $(id).getAttribute('aria-disabled') !== 'true';

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

async function main() {
    const [module, art] = await Promise.all([compileChorusModule(), FaceArt.load()]);
    const state = new PedalState();
    const audio = new PedalAudio(module, state);
    audio.onError = status;

    let chosen = null; // { name, audio } of the file that plays now, for the render
    let choice = 0; // counts the sources chosen, so that work for an earlier one is dropped
    let rendering = null; // the render under way, or the last one, which holds its download

    await PedalFace.create({ root: $('pedal'), art, state, onBadge: () => $('about').showModal() });
    $('about-close').addEventListener('click', () => $('about').close());

    state.listen(({ rate, on }) => {
        $('rate-value').textContent = formatRate(rate);
        $('on-state').textContent = on ? 'On' : 'Off';
        $('on-state').classList.toggle('off', !on);
    });

    // A new source: the last render's download, and any render under way, belong to the old one.
    const dropRender = () => {
        rendering?.release();
        rendering = null;
        const link = $('download');
        link.hidden = true;
        link.removeAttribute('href');
        link.removeAttribute('download');
    };

    const newChoice = () => {
        dropRender();
        setEnabled('render', false);
        return ++choice;
    };

    // Lets go of the file that played, so that two long files never take memory at once.
    const dropFile = () => {
        audio.stop();
        chosen = null;
        setEnabled('stop', false);
    };

    const playFile = async (name, source) => {
        const current = newChoice();
        dropFile();

        try {
            status(`Reading ${name}…`);
            const loaded = await readAudio(source, audio);

            if (current !== choice)
                return;

            const { buffer, numChannels, frames, missingFrames } = loaded;
            const notes = [];

            if (missingFrames > 0)
                notes.push(`it ends early: ${missingFrames} of the ${frames + missingFrames} frames its header claims are missing`);

            if (numChannels > 2)
                notes.push(`of its ${numChannels} channels the pedal hears the first two, and only mono and stereo files can be rendered`);
            else
                chosen = { name, audio: loaded };

            if (buffer) {
                await audio.play(buffer);
                setEnabled('stop', true);
                setEnabled('compare', true);
                const what = numChannels > 2 ? `channels 1 and 2 of ${name}` : name;
                notes.unshift(`Playing ${what}, looping`);
            } else {
                notes.unshift(`${name} is at ${loaded.sampleRate} Hz, which this browser cannot play; Render to WAV renders it`);
            }

            setEnabled('render', chosen !== null);
            status(notes.join('; '));
        } catch (error) {
            if (current === choice)
                status(`${name} could not be read here: ${error.message ?? error}`);
        }
    };

    $('play-demo').addEventListener('click', () =>
        playFile('demo-dry.wav', new URL('../audio/demo-dry.wav', import.meta.url).href));

    const openFile = (file) => playFile(file.name, file);

    $('open-file').addEventListener('click', () => $('file-input').click());
    $('file-input').addEventListener('change', () => {
        const [file] = $('file-input').files;
        $('file-input').value = ''; // the same file chosen again is a new choice
        if (file)
            openFile(file);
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
            openFile(file);
    });

    $('use-mic').addEventListener('click', async () => {
        const current = newChoice();

        try {
            await audio.playMicrophone();

            if (current !== choice)
                return;

            chosen = null;
            setEnabled('stop', true);
            setEnabled('compare', true);
            status('Playing the microphone (headphones keep it from feeding back)');
        } catch (error) {
            if (current === choice) {
                setEnabled('render', chosen !== null);
                status(`No microphone: ${error.message ?? error}`);
            }
        }
    });

    $('stop').addEventListener('click', () => {
        if (!isEnabled('stop'))
            return;

        audio.stop();
        setEnabled('stop', false);
        status('Stopped');
    });

    $('compare').addEventListener('click', () => {
        if (!isEnabled('compare'))
            return;

        const dry = !audio.dry;
        audio.setDry(dry);
        $('compare').setAttribute('aria-pressed', String(dry));
        $('compare').textContent = dry ? 'Compare: hear the pedal' : 'Compare: hear it dry';
    });

    $('render').addEventListener('click', async () => {
        if (!isEnabled('render') || !chosen)
            return;

        const { name, audio: { channels, sampleRate, frames, missingFrames } } = chosen;
        const { rate, on } = state;
        const current = choice;
        dropRender(); // the download before, which this one replaces
        const render = renderWav(module, channels, sampleRate, { rate, on });
        rendering = render;

        try {
            setEnabled('render', false);
            status(`Rendering ${name}…`);
            const url = await render.done;

            if (current !== choice)
                return;

            const base = name.replace(/\.[^.]*$/, '');
            const link = $('download');
            link.href = url;
            link.download = `${base}-quenby-rate-${formatRate(rate)}${on ? '' : '-off'}.wav`;
            link.textContent = `Download ${link.download}`;
            link.hidden = false;

            // As quenby-render warns of it: a batch must not take it for the whole file.
            const short = missingFrames > 0
                ? `; it ends early: ${missingFrames} of the ${frames + missingFrames} frames its header claims are missing, so the render holds the ${plural(frames, 'frame')} before the end`
                : '';
            status(`Rendered ${name} at Rate ${formatRate(rate)}, ${on ? 'on' : 'off'}, ${sampleRate} Hz${short}`);
        } catch (error) {
            if (current === choice)
                status(`The render failed: ${error.message ?? error}`);
        } finally {
            if (current === choice)
                setEnabled('render', true);
        }
    });

    document.body.dataset.ready = 'true';
}

main().catch((error) => status(`The page could not start: ${error.message ?? error}`));
