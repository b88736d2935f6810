#!/usr/bin/env python3
"""Writes the till's two short sounds as 16-bit mono 44.1 kHz WAV files.

add_to_cart.wav: a soft two-note pop (660 Hz then 880 Hz) with quick fades.
scan_success.wav: a bright 1.8 kHz beep.

Usage: tools/make_pos_sounds.py [output folder]  (default: src/features/pos/ui/sounds)
"""

import math
import os
import struct
import sys
import wave

RATE = 44100


def note(frequency, seconds, volume, attack=0.004, release=0.03):
    count = int(round(seconds * RATE))
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / attack, (seconds - t) / release)
        samples.append(volume * max(0.0, envelope) * math.sin(2 * math.pi * frequency * t))
    return samples


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "features", "pos", "ui", "sounds")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "add_to_cart.wav"), note(660, 0.055, 0.35) + note(880, 0.075, 0.35))
    write(os.path.join(folder, "scan_success.wav"), note(1800, 0.09, 0.3, attack=0.002, release=0.02))


if __name__ == "__main__":
    main()
