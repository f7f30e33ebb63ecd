"""Music, effects and voices of the pack, written as MP3.

Music and effects are synthesised here sample by sample (mono, 22050 Hz) from fixed note patterns; voices
are spoken by espeak-ng. Every WAV goes through lame, so the pack holds only MP3 files.
"""

import array
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 22050

# Each heroine's espeak-ng voice: variant, pitch (0..99) and speed (words per minute).
VOICES = {"1": ("ja+f3", 75, 165), "2": ("ja+f5", 55, 150)}

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def freq(name):
    # "A4" = 440 Hz; names are a letter, an optional sharp and an octave digit
    octave = int(name[-1])
    semis = NOTE[name[:-1]] + 12 * (octave + 1) - 69
    return 440.0 * 2 ** (semis / 12)


def osc(kind, phase):
    p = phase % 1.0
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "tri":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if kind == "saw":
        return 2 * p - 1
    return math.sin(2 * math.pi * p)


def add_tone(buf, start, dur, f, kind="square", vol=0.2, attack=0.005, release=0.05, slide=0.0, vibrato=0.0):
    n0 = int(start * RATE)
    n = int(dur * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        if n0 + i >= len(buf):
            break
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if t > dur - release:
            env *= max(0.0, (dur - t) / release)
        ff = f * (1 + slide * t / dur) * (1 + vibrato * math.sin(2 * math.pi * 6 * t))
        phase += ff / RATE
        buf[n0 + i] += vol * env * osc(kind, phase)


def add_noise(buf, start, dur, vol, decay, rnd, lowpass=0.0):
    n0 = int(start * RATE)
    last = 0.0
    for i in range(int(dur * RATE)):
        if n0 + i >= len(buf):
            break
        t = i / RATE
        v = rnd.uniform(-1, 1)
        last = last * lowpass + v * (1 - lowpass)
        buf[n0 + i] += vol * math.exp(-t * decay) * last


def write_wav(path, buf):
    peak = max(1e-6, max(abs(x) for x in buf))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    data = array.array("h", (int(max(-1.0, min(1.0, x * scale)) * 32000) for x in buf))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data.tobytes())


# Tracks: tempo (beats per minute), melody instrument, bass notes per bar, melody as (note or None, beats).
TRACKS = {
    "play": (150, "square", ["C3", "A2", "F2", "G2"],
             "E5 1 G5 1 C6 1 G5 1 A5 2 G5 1 E5 1 F5 1 E5 1 D5 1 C5 1 D5 2 G4 2"),
    "boss": (165, "saw", ["A2", "A2", "F2", "E2"],
             "A4 1 C5 1 E5 1 A5 1 G#5 2 E5 2 F5 1 E5 1 D5 1 C5 1 B4 2 E5 2"),
    "fever": (180, "pulse", ["C3", "D3", "E3", "G3"],
              "C6 0.5 E6 0.5 G6 0.5 E6 0.5 D6 0.5 F6 0.5 A6 0.5 F6 0.5 E6 0.5 G6 0.5 B6 0.5 G6 0.5 C7 2"),
    "other": (110, "tri", ["F2", "D2", "A#2", "C3"],
              "A4 1 C5 1 F5 2 E5 1 D5 1 A4 2 A#4 1 D5 1 F5 2 E5 3 - 1"),
    "title": (128, "square", ["G2", "E2", "C2", "D2"],
              "G4 1 B4 1 D5 1 G5 1 F#5 1 E5 1 D5 2 C5 1 E5 1 G5 1 C6 1 B5 1 A5 1 B5 2"),
    "chara1": (140, "pulse", ["D3", "B2", "G2", "A2"],
               "F#5 1 A5 1 D6 2 C#6 1 A5 1 B5 2 G5 1 B5 1 D6 1 B5 1 A5 4"),
    "chara2": (100, "tri", ["A2", "F2", "C3", "G2"],
               "E5 2 C5 1 A4 1 B4 2 C5 2 D5 1 E5 1 F5 2 E5 4"),
}


def music(name):
    tempo, inst, bass, melody = TRACKS[name]
    beat = 60.0 / tempo
    notes = melody.split()
    seq = [(notes[i], float(notes[i + 1])) for i in range(0, len(notes), 2)]
    bars = 4
    total = beat * 4 * bars
    buf = [0.0] * int(total * RATE + RATE * 0.3)
    t = 0.0
    while t < total - 1e-6:
        for note, beats in seq:
            if t >= total - 1e-6:
                break
            d = beats * beat
            if note != "-":
                add_tone(buf, t, min(d, total - t) * 0.92, freq(note), inst, 0.16, release=0.04)
            t += d
    rnd = random.Random(name)
    for b in range(bars * 4):
        tb = b * beat
        root = freq(bass[(b // 4) % len(bass)])
        add_tone(buf, tb, beat * 0.9, root, "tri", 0.28, release=0.05)
        add_tone(buf, tb + beat / 2, beat * 0.4, root * 2, "tri", 0.12, release=0.05)
        add_noise(buf, tb, 0.12, 0.35 if b % 2 == 0 else 0.2, 30, rnd, lowpass=0.7 if b % 2 == 0 else 0.2)
        add_noise(buf, tb + beat / 2, 0.04, 0.08, 60, rnd)
    return buf


def effect(name):
    rnd = random.Random(name)
    if name == "blast":
        buf = [0.0] * int(0.6 * RATE)
        add_noise(buf, 0, 0.6, 0.9, 9, rnd, lowpass=0.6)
        add_tone(buf, 0, 0.35, 110, "sine", 0.6, release=0.3, slide=-0.6)
    elif name == "bigblast":
        buf = [0.0] * int(1.3 * RATE)
        add_noise(buf, 0, 1.3, 1.0, 3.5, rnd, lowpass=0.85)
        add_tone(buf, 0, 0.9, 70, "sine", 0.8, release=0.8, slide=-0.6)
        add_noise(buf, 0.08, 0.5, 0.5, 8, rnd, lowpass=0.3)
    elif name == "button":
        buf = [0.0] * int(0.14 * RATE)
        add_tone(buf, 0, 0.06, 880, "square", 0.25, release=0.02)
        add_tone(buf, 0.06, 0.08, 1320, "square", 0.25, release=0.04)
    elif name == "countdown":
        # beeps in step with the 3-2-1 numerals, which show at 0.5 s, 1.5 s and 2.5 s
        buf = [0.0] * int(3.2 * RATE)
        for i, f in enumerate((660, 660, 990)):
            add_tone(buf, 0.5 + i, 0.25 if i < 2 else 0.5, f, "square", 0.3, release=0.05)
    elif name == "ufo":
        buf = [0.0] * int(1.4 * RATE)
        add_tone(buf, 0, 1.4, 620, "sine", 0.45, attack=0.1, release=0.3, vibrato=0.18)
        add_tone(buf, 0, 1.4, 930, "tri", 0.15, attack=0.1, release=0.3, vibrato=0.12)
    else:
        raise ValueError("unknown effect " + name)
    return buf


def encode(wav, out):
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", wav, out], check=True)


def make_sound(recipe, out):
    """Writes the MP3 described by the recipe to out."""
    kind, _, rest = recipe.partition(":")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        if kind == "music":
            write_wav(wav, music(rest))
        elif kind == "sfx":
            write_wav(wav, effect(rest))
        elif kind == "voice":
            who, _, line = rest.partition(":")
            variant, pitch, speed = VOICES[who]
            subprocess.run(["espeak-ng", "-v", variant, "-p", str(pitch), "-s", str(speed), "-w", wav, line],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            raise ValueError("unknown sound " + recipe)
        encode(wav, out)
