#!/usr/bin/env python3
"""Writes the WAV fixtures of the curve import tests (run it in this folder):

  ramp16_mono.wav    16-bit PCM, mono, 1000 frames/s, 11 frames: sample k = k * 2048 (k / 16)
  ramp16_stereo.wav  16-bit PCM, stereo: channel 0 = k * 2048 (k / 16), channel 1 = 16384 - k * 4096 (1/2 - k / 8)
  ramp24_stereo.wav  24-bit PCM, stereo, 1000 frames/s, 11 frames:
                     channel 0 sample k = k * 131072 (k / 64), channel 1 = -k * 262144 (-k / 32)
  ramp24_mono.wav    24-bit PCM, mono: sample k = k * 131072 (k / 64)
  adpcm_mono.wav     format 2 (ADPCM): a format no reader takes

A sample s of a PCM file of b bits reads as s / 2^(b-1); the values and their midpoints are short
decimals, so the printed values (seven digits) show them exactly.
"""
import struct


def wav(path, fmt, channels, rate, bits, frames):
    data = b"".join(frames)
    block = channels * bits // 8
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, fmt, channels, rate, rate * block, block, bits)
    head += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(head + data)


def s24(v):
    return struct.pack("<i", v)[:3]


wav("ramp16_mono.wav", 1, 1, 1000, 16, [struct.pack("<h", k * 2048) for k in range(11)])
wav("ramp16_stereo.wav", 1, 2, 1000, 16, [struct.pack("<hh", k * 2048, 16384 - k * 4096) for k in range(11)])
wav("ramp24_stereo.wav", 1, 2, 1000, 24, [s24(k * 131072) + s24(-k * 262144) for k in range(11)])
wav("ramp24_mono.wav", 1, 1, 1000, 24, [s24(k * 131072) for k in range(11)])
wav("adpcm_mono.wav", 2, 1, 1000, 4, [b"\x00" for _ in range(8)])
