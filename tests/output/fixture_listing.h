#pragma once
// Readable token listings of the output fixtures (tests/data/output/*.tokens) turned into the
// score model's streams, token by token, so that a fixture can be walked, written as a score
// file and compared with LilyPond's rendering of the same piece.
//
// A listing holds header lines and staff lines; a line starting with '#' is a comment.
//   staves N                    slots 1..N are musical staves (slot 0: page texts)
//   name S "Violin"             the staff's name
//   lines S n / tab S           its line count / a tablature staff
//   @S token token ...          tokens appended to slot S's stream
// Tokens:
//   clef:G clef:G8 clef:F clef:C3 clef:C4 clef:tab clef:perc     clefs
//   key:2# key:3b key:0  time:3/4  time:c (4/4 common)            key and time signatures
//   q:g4  h.:e4,g4,c5  e[:b4  e=:c#5  q&1:c4  e^:d5                chords: value (b w h q e s t),
//       dots, then flags ([ beam start, = beamed, & starts with the previous event, ^ grace,
//       0-3 the voice) and noteheads: pitch names (with #, b or n for a shown sharp, flat or
//       natural), s<string>f<fret> on tablature, p<position> on percussion staves
//   r:q  r:h.1  mr:4             rests (voice digit after the dots), a multi-bar rest
//   tuplet:3/8:1/4  slur:1/4  tie                          tuplets, slurs (lengths), ties
//   | || |: :| :|: |.          barlines;  /  row end;  //  page end
//   lyric:"la"  dyn:"mf"  text:"dolce"  tempo:"Allegro"  title:"..." composer:"..."
//   chord:root,type,bass  segno  coda  ending:N:BARS  cresc  dim
// Every stream is closed with its end marker.

#include <cstdint>
#include <string>
#include <vector>

struct FixtureListing {
    int32_t staves = 0;
    std::vector<std::u16string> names;         // by slot
    std::vector<int32_t> lines;                // by slot
    std::vector<bool> tablature;               // by slot
    std::vector<std::vector<uint8_t>> streams; // by slot, end markers included
};

// Reads a listing; throws std::runtime_error naming the line of a token it cannot read.
FixtureListing ReadFixtureListing(const std::string& path);
// Makes the listing the open score: streams, staff tables, pages and their offsets.
void LoadFixtureIntoScore(const FixtureListing& listing);
