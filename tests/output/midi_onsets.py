#!/usr/bin/python3
"""Lists the notes of a MIDI file as exact fractions of a whole note, one line a note:
"track onset length", tracks numbered from 1 among those that hold notes. The reference that
the score walker's timing is checked against (LilyPond's MIDI of a fixture)."""
import sys
from fractions import Fraction

import mido


def main(source, target):
    midi = mido.MidiFile(source)
    whole = 4 * midi.ticks_per_beat
    lines = []
    number = 0
    for track in midi.tracks:
        now = 0
        sounding = {}
        notes = []
        for message in track:
            now += message.time
            key = (getattr(message, "channel", 0), getattr(message, "note", 0))
            if message.type == "note_on" and message.velocity > 0:
                sounding.setdefault(key, []).append(now)
            elif message.type in ("note_on", "note_off") and sounding.get(key):
                start = sounding[key].pop(0)
                notes.append((start, now - start))
        if not notes:
            continue
        number += 1
        for start, length in sorted(notes):
            onset, span = Fraction(start, whole), Fraction(length, whole)
            lines.append("%d %d/%d %d/%d" % (number, onset.numerator, onset.denominator,
                                             span.numerator, span.denominator))
    with open(target, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
