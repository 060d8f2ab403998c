\version "2.24.1"
% An ensemble over two pages: a B-flat clarinet (written pitch) that ends in a four-bar rest, a
% drum staff, guitar tablature and bass tablature. ensemble.tokens is the same piece as a token
% listing.
% The first MIDI plays the piece as written, the second with its repeats unfolded.
\header { title = "Ensemble" tagline = ##f }
music = <<
    \new Staff \with { instrumentName = "Clarinet in B♭" } {
      \clef treble \key g \major \time 4/4
      d''4 e'' fis''2 | e''2. c''4 | d''4 e'' fis'' g'' | a''1 | \pageBreak
      \compressMMRests { R1*4 } \bar "|."
    }
    \new DrumStaff \with { instrumentName = "Drums" } \drummode {
      \repeat unfold 7 { <bd hh>4 <sn hh> <bd hh> <sn hh> | } <bd cymc>1
    }
    \new TabStaff \with { instrumentName = "Guitar" } {
      \repeat unfold 4 { <g,\6 b,\5 d\4>2 <g,\6 b,\5 d\4> | <c\5 e\4 g\3>1 | }
    }
    \new TabStaff \with { instrumentName = "Bass" stringTunings = #bass-tuning } {
      \repeat unfold 4 { g,,4\4 g,,\4 a,,\3 a,,\3 | c,2\3 c,\3 | }
    }
  >>
\score {
  \music
  \layout { }
}
\score { \music \midi { } }
\score { \unfoldRepeats \music \midi { } }
