#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ (16-bit mono WAV, 22050 Hz).

  music.wav  a 12 s loop (8 bars at 160 bpm) that joins seamlessly: every note is written
             into a circular buffer, so a tail that runs past the end sounds at the start.
  click.wav  a short soft button click.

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
    bars = 8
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
        def f(t):
            env = min(1.0, t / 0.004) * math.exp(-t / tau)
            ph = 2 * math.pi * freq * t
            return amp * env * (math.sin(ph) + 0.35 * math.sin(4 * ph) * math.exp(-t / (tau * 0.3)))
        return f

    def bass(freq, amp):
        def f(t):
            env = min(1.0, t / 0.01) * math.exp(-t / 0.5)
            ph = 2 * math.pi * freq * t
            return amp * env * (math.sin(ph) + 0.25 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph))
        return f

    # C G Am F | C G F G: the last G leads back into the first C when the loop restarts.
    chords = [(60, 64, 67), (59, 62, 67), (57, 60, 64), (57, 60, 65),
              (60, 64, 67), (59, 62, 67), (57, 60, 65), (59, 62, 67)]
    roots = [36, 43, 45, 41, 36, 43, 41, 43]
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
    }
    rng = random.Random(7)
    for bar in range(bars):
        t0 = bar * 4 * beat
        for n in chords[bar]:
            add(t0, 4 * beat + 0.4, pad(midi_hz(n), 4 * beat + 0.4, 0.05))
        add(t0, 1.6, bass(midi_hz(roots[bar]), 0.28))
        add(t0 + 2 * beat, 1.6, bass(midi_hz(roots[bar] + (7 if bar % 2 else 12)), 0.2))
        tones = chords[bar]
        for k, idx in enumerate(shapes[(bar // 2) % 2]):
            add(t0 + k * beat / 2, 0.6, pluck(midi_hz(tones[idx] + 12), 0.07, 0.16))
        for b, note, dur in melody[bar]:
            add(t0 + b * beat, dur * beat + 0.5, pluck(midi_hz(note), 0.16, 0.35 + 0.1 * dur))
        for k in range(4):  # soft off-beat shaker
            start = t0 + (k + 0.5) * beat
            noise = [rng.uniform(-1, 1) for _ in range(int(0.05 * RATE))]
            add(start, 0.05, lambda t, noise=noise: 0.025 * (noise[min(len(noise) - 1, int(t * RATE))] -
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


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    music()
    click()
