#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ (16-bit mono WAV, 22050 Hz).

  music.wav   a 24 s loop (16 bars at 160 bpm) that joins seamlessly: every note is written
              into a circular buffer, so a tail that runs past the end sounds at the start.
              The second eight bars vary the first: the tune climbs higher, the bells ring
              on every beat and the shaker plays in eighths.
  click.wav   a short soft button click.

The board's sounds, each short and quiet under the music (peaks well below full scale):

  step.wav    a soft footfall, one per tile walked.
  slide.wav   a block scraping across the tiles as it is pushed.
  drop.wav    the wooden thunk of a block settling into its gap.
  splash.wav  a block falling into the water.
  switch.wav  a switch plate pressed: a click and a rising two-note chime.
  spikes.wav  the metallic ring of spikes moving.
  alarm.wav   a guard's alarm: two quick alternating beeps.
  win.wav     a rising arpeggio for a won level.
  lose.wav    a falling three-note sigh for a lost level.

Deterministic (fixed seed): running it again gives the same files. The game ships the WAVs,
so nothing has to run this at build time.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def write_wav(name, samples):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))
    print("wrote", os.path.normpath(path), f"{len(samples) / RATE:.2f} s")


def normalise(samples, peak):
    m = max(abs(s) for s in samples) or 1.0
    return [s * peak / m for s in samples]


def music():
    bpm = 160
    beat = 60.0 / bpm
    bars = 16
    length = int(round(bars * 4 * beat * RATE))
    buf = [0.0] * length

    def add(start_s, dur_s, fn):
        start = int(round(start_s * RATE))
        for i in range(int(dur_s * RATE)):
            buf[(start + i) % length] += fn(i / RATE)

    def pad(freq, dur, amp):
        def f(t):
            env = min(1.0, t / 0.25) * min(1.0, max(0.0, (dur - t) / 0.45))
            ph = 2 * math.pi * freq * t
            return amp * env * (math.sin(ph) + 0.5 * math.sin(ph * 1.004) + 0.18 * math.sin(2 * ph))
        return f

    def pluck(freq, amp, tau):
        # Upper partials that die faster than the note: a bright attack over a round body.
        def f(t):
            env = min(1.0, t / 0.004) * math.exp(-t / tau)
            ph = 2 * math.pi * freq * t
            return amp * env * (math.sin(ph) + 0.3 * math.sin(2 * ph) * math.exp(-t / (tau * 0.5)) +
                                0.35 * math.sin(4 * ph) * math.exp(-t / (tau * 0.3)) +
                                0.12 * math.sin(6 * ph) * math.exp(-t / (tau * 0.2)))
        return f

    def bell(freq, amp):
        # A glockenspiel-like ring: inharmonic partials well above 1 kHz.
        def f(t):
            env = min(1.0, t / 0.002) * math.exp(-t / 0.45)
            ph = 2 * math.pi * freq * t
            return amp * env * (math.sin(ph) + 0.45 * math.sin(2.76 * ph) * math.exp(-t / 0.2) +
                                0.25 * math.sin(5.4 * ph) * math.exp(-t / 0.1))
        return f

    def bass(freq, amp):
        def f(t):
            env = min(1.0, t / 0.01) * math.exp(-t / 0.5)
            ph = 2 * math.pi * freq * t
            return amp * env * (math.sin(ph) + 0.25 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph))
        return f

    # C G Am F | C G F G, twice: the last G leads back into the first C when the loop restarts.
    chords = [(60, 64, 67), (59, 62, 67), (57, 60, 64), (57, 60, 65),
              (60, 64, 67), (59, 62, 67), (57, 60, 65), (59, 62, 67)] * 2
    roots = [36, 43, 45, 41, 36, 43, 41, 43] * 2
    # Arpeggio shapes (indices into chord tones an octave up), one per bar pair, for variety.
    shapes = [[0, 1, 2, 1, 0, 2, 1, 2], [0, 2, 1, 2, 0, 1, 2, 1]]
    melody = {  # bar -> (beat, midi note, beats) on top, pentatonic over the chords
        0: [(0, 76, 1.5), (1.5, 79, 0.5), (2, 76, 1), (3, 74, 1)],
        1: [(0, 74, 2), (2, 71, 1), (3, 74, 1)],
        2: [(0, 72, 1.5), (1.5, 76, 0.5), (2, 79, 2)],
        3: [(0, 77, 1), (1, 76, 1), (2, 72, 2)],
        4: [(0, 79, 1), (1, 76, 1), (2, 79, 1), (3, 81, 1)],
        5: [(0, 79, 2), (2, 74, 2)],
        6: [(0, 72, 1), (1, 74, 1), (2, 76, 1), (3, 77, 1)],
        7: [(0, 74, 3), (3, 71, 1)],
        # The second time round the tune climbs higher and answers itself.
        8: [(0, 79, 1), (1, 81, 0.5), (1.5, 79, 0.5), (2, 76, 1), (3, 79, 1)],
        9: [(0, 79, 1.5), (1.5, 74, 0.5), (2, 71, 1), (3, 74, 1)],
        10: [(0, 81, 1), (1, 79, 1), (2, 76, 1), (3, 72, 1)],
        11: [(0, 77, 1.5), (1.5, 81, 0.5), (2, 84, 2)],
        12: [(0, 84, 1), (1, 81, 1), (2, 79, 1), (3, 76, 1)],
        13: [(0, 79, 1), (1, 74, 1), (2, 79, 2)],
        14: [(0, 77, 1), (1, 76, 1), (2, 74, 1), (3, 72, 1)],
        15: [(0, 74, 2), (2, 71, 1), (3, 67, 1)],
    }
    rng = random.Random(7)
    for bar in range(bars):
        t0 = bar * 4 * beat
        second = bar >= 8
        for n in chords[bar]:
            add(t0, 4 * beat + 0.4, pad(midi_hz(n), 4 * beat + 0.4, 0.05))
        add(t0, 1.6, bass(midi_hz(roots[bar]), 0.28))
        add(t0 + 2 * beat, 1.6, bass(midi_hz(roots[bar] + (7 if bar % 2 else 12)), 0.2))
        tones = chords[bar]
        for k, idx in enumerate(shapes[(bar // 2) % 2]):
            add(t0 + k * beat / 2, 0.6, pluck(midi_hz(tones[idx] + 12), 0.07, 0.16))
        for b, note, dur in melody[bar]:
            add(t0 + b * beat, dur * beat + 0.5, pluck(midi_hz(note), 0.16, 0.35 + 0.1 * dur))
        # Bells two octaves over the chord on the first and third beats; in the second half
        # on every beat, so the loop brightens before it comes round again.
        for k in range(4) if second else (0, 2):
            add(t0 + k * beat, 0.9, bell(midi_hz(tones[(k + bar) % 3] + 24), 0.06))
        for k in range(8 if second else 4):  # soft off-beat shaker, in eighths the second time
            start = t0 + ((k + 0.5) * beat / 2 if second else (k + 0.5) * beat)
            noise = [rng.uniform(-1, 1) for _ in range(int(0.05 * RATE))]
            add(start, 0.05, lambda t, noise=noise: 0.05 * (noise[min(len(noise) - 1, int(t * RATE))] -
                                                          noise[max(0, int(t * RATE) - 1)]) * math.exp(-t / 0.012))
    write_wav("music.wav", normalise(buf, 0.7))


def click():
    n = int(0.045 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.0015)
        s = 0.8 * math.sin(2 * math.pi * 1650 * t) * math.exp(-t / 0.006)
        s += 0.5 * math.sin(2 * math.pi * 820 * t) * math.exp(-t / 0.012)
        out.append(attack * s)
    out[-1] = 0.0
    write_wav("click.wav", normalise(out, 0.6))


def envelope(t, attack, decay):
    return min(1.0, t / attack) * math.exp(-t / decay)


def lowpass(samples, cutoff, poles=1):
    """Low-pass of `poles` one-pole stages (6 dB per octave each); `cutoff` in Hz, either a
    number or a function of time."""
    out = samples
    for _ in range(poles):
        src, out, y = out, [], 0.0
        for i, x in enumerate(src):
            fc = cutoff(i / RATE) if callable(cutoff) else cutoff
            a = 1.0 - math.exp(-2 * math.pi * fc / RATE)
            y += a * (x - y)
            out.append(y)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def finish(name, samples, peak):
    # A few milliseconds of fade at the end so that no sound stops on a click.
    fade = min(len(samples), int(0.004 * RATE))
    for k in range(fade):
        samples[-1 - k] *= k / fade
    write_wav(name, normalise(samples, peak))


def step():
    n = int(0.09 * RATE)
    thud = [math.sin(2 * math.pi * (150 - 500 * (i / RATE)) * (i / RATE)) * envelope(i / RATE, 0.002, 0.022)
            for i in range(n)]
    grit = lowpass(noise(0.09, 11), 1800)
    finish("step.wav", [a + 0.35 * b * envelope(i / RATE, 0.001, 0.012) for i, (a, b) in enumerate(zip(thud, grit))],
           0.3)


def slide():
    dur = 0.5
    # Dull, not hissy: the scrape's noise falls off steeply above a wavering cut-off.
    scrape = lowpass(noise(dur, 12), lambda t: 700 + 400 * math.sin(2 * math.pi * 7 * t), poles=3)
    out = []
    for i, x in enumerate(scrape):
        t = i / RATE
        env = min(1.0, t / 0.04) * min(1.0, (dur - t) / 0.15)
        rumble = 0.3 * math.sin(2 * math.pi * 70 * t)
        out.append(env * (x + rumble))
    finish("slide.wav", out, 0.28)


def drop():
    dur = 0.4
    out = []
    knock = lowpass(noise(dur, 13), 1200)
    for i in range(int(dur * RATE)):
        t = i / RATE
        f = 120 - 60 * min(1.0, t / 0.2)
        body = math.sin(2 * math.pi * f * t) * envelope(t, 0.002, 0.09)
        wood = 0.6 * math.sin(2 * math.pi * 420 * t) * envelope(t, 0.001, 0.03)
        out.append(body + wood + 0.5 * knock[i] * envelope(t, 0.001, 0.02))
    finish("drop.wav", out, 0.45)


def splash():
    dur = 0.8
    wash = lowpass(noise(dur, 14), lambda t: 300 + 3200 * math.exp(-t / 0.15), poles=2)
    out = []
    for i, x in enumerate(wash):
        t = i / RATE
        plop = 0.5 * math.sin(2 * math.pi * (260 - 180 * min(1.0, t / 0.08)) * t) * envelope(t, 0.002, 0.05)
        out.append(x * envelope(t, 0.01, 0.22) + plop)
    finish("splash.wav", out, 0.4)


def switch():
    dur = 0.32
    out = []
    for i in range(int(dur * RATE)):
        t = i / RATE
        click = math.sin(2 * math.pi * 2000 * t) * envelope(t, 0.0008, 0.004)
        s = 0.5 * click
        for start, freq in ((0.02, 660.0), (0.11, 990.0)):
            if t >= start:
                u = t - start
                s += 0.5 * (math.sin(2 * math.pi * freq * u) + 0.2 * math.sin(4 * math.pi * freq * u)) * envelope(u, 0.003, 0.08)
        out.append(s)
    finish("switch.wav", out, 0.35)


def spikes():
    dur = 0.45
    hiss = lowpass(noise(dur, 15), 5000)
    out = []
    for i in range(int(dur * RATE)):
        t = i / RATE
        ring = sum(a * math.sin(2 * math.pi * f * t) for f, a in ((1230, 0.5), (1870, 0.35), (2710, 0.25)))
        out.append(ring * envelope(t, 0.002, 0.12) + 0.4 * hiss[i] * envelope(t, 0.001, 0.03))
    finish("spikes.wav", out, 0.3)


def alarm():
    out = []
    beep = 0.11
    for k, freq in enumerate((880.0, 660.0, 880.0, 660.0)):
        for i in range(int(beep * RATE)):
            t = i / RATE
            env = min(1.0, t / 0.005) * min(1.0, (beep - t) / 0.02)
            # A soft square: odd harmonics only, falling off fast.
            ph = 2 * math.pi * freq * t
            out.append(env * (math.sin(ph) + 0.3 * math.sin(3 * ph) + 0.12 * math.sin(5 * ph)))
        out.extend([0.0] * int(0.03 * RATE))
    finish("alarm.wav", out, 0.22)


def pluck_notes(notes, total, tau, seed):
    out = [0.0] * int(total * RATE)
    for start, note in notes:
        f = midi_hz(note)
        for i in range(int(start * RATE), len(out)):
            t = i / RATE - start
            ph = 2 * math.pi * f * t
            out[i] += envelope(t, 0.004, tau) * (math.sin(ph) + 0.3 * math.sin(2 * ph) * math.exp(-t / 0.1))
    return out


def win():
    # C E G C' up, then the last note rings with its fifth.
    notes = [(0.0, 72), (0.11, 76), (0.22, 79), (0.33, 84), (0.33, 91)]
    finish("win.wav", pluck_notes(notes, 1.3, 0.35, 16), 0.42)


def lose():
    out = [0.0] * int(1.2 * RATE)
    for start, note, length in ((0.0, 67, 0.28), (0.3, 66, 0.28), (0.6, 65, 0.6)):
        f = midi_hz(note)
        for i in range(int(start * RATE), min(len(out), int((start + length) * RATE))):
            t = i / RATE - start
            env = min(1.0, t / 0.02) * min(1.0, (length - t) / 0.08)
            wobble = 1.0 + 0.006 * math.sin(2 * math.pi * 5.5 * t)
            ph = 2 * math.pi * f * wobble * t
            out[i] += env * (math.sin(ph) + 0.4 * math.sin(2 * ph) + 0.15 * math.sin(3 * ph))
    finish("lose.wav", lowpass(out, 2500), 0.28)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    music()
    click()
    for make in (step, slide, drop, splash, switch, spikes, alarm, win, lose):
        make()
