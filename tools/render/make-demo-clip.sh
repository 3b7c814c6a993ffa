#!/bin/sh
# Makes demo/demo-dry.wav: a 4 s dry test clip for trying quenby-render, a plucked Cmaj7 and then
# an Am arpeggio, each note panned a little differently, 48 kHz stereo 16-bit. Needs Debian's sox.
# -R seeds sox's random numbers (the plucks start from noise) so every run makes the same file.
set -eu
cd "$(dirname "$0")"
mkdir -p demo

# Eight plucks, one per channel (semitones from A4), delayed into two four-note arpeggios and mixed
# down to two channels.
sox -R -r 48000 -c 8 -n -r 48000 -b 16 -c 2 -D demo/demo-dry.wav \
    synth 4 pluck %-21 pluck %-17 pluck %-14 pluck %-10 pluck %-24 pluck %-21 pluck %-17 pluck %-12 \
    delay 0 0.25 0.5 0.75 2 2.25 2.5 2.75 \
    remix 1v0.8,2v0.5,3v0.3,4v0.6,5v0.8,6v0.5,7v0.3,8v0.6 \
          1v0.4,2v0.6,3v0.8,4v0.5,5v0.4,6v0.6,7v0.8,8v0.5 \
    trim 0 4 norm -3
