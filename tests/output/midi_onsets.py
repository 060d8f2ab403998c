#!/usr/bin/python3
"""Lists the notes of a MIDI file as exact fractions of a whole note, one line a note:
"track onset length", tracks numbered from 1 among those that hold notes. The reference that
the score walker's timing is checked against (LilyPond's MIDI of a fixture). With --keys each
line ends with the note's MIDI key as well (the exporters' pitches are checked against it)."""
import sys
from fractions import Fraction

import mido


def main(source, target, keys=False):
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
                notes.append((start, now - start, key[1]))
        if not notes:
            continue
        number += 1
        for start, length, note in sorted(notes):
            onset, span = Fraction(start, whole), Fraction(length, whole)
            line = "%d %d/%d %d/%d" % (number, onset.numerator, onset.denominator,
                                       span.numerator, span.denominator)
            lines.append(line + (" %d" % note if keys else ""))
    with open(target, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if a != "--keys"]
    main(arguments[0], arguments[1], "--keys" in sys.argv[1:])
