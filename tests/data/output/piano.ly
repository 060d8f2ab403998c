\version "2.24.1"
% A piano piece with triplets, a grace note, a repeat with first and second endings and a change
% from 3/4 to 2/4, in two rows. piano.tokens is the same piece as a token listing.
% The first MIDI plays the piece as written, the second with its repeats unfolded.
\header { title = "Piano piece" tagline = ##f }
music = \new PianoStaff <<
    \new Staff {
      \clef treble \time 3/4
      \repeat volta 2 { c''4 e'' g'' | \tuplet 3/2 { a''8 g'' f'' } e''4 d'' | }
      \alternative { { c''2. } { c''2 r4 } }
      \time 2/4 \grace d''8 c''4 \tuplet 3/2 { b'8 a' g' } | c''2 \bar "|."
    }
    \new Staff {
      \clef bass \time 3/4
      \repeat volta 2 { c2. | f2 g4 | }
      \alternative { { c2. } { c2 r4 } }
      \time 2/4 g,4 g | c2
    }
  >>
\score {
  \music
  \layout { }
}
\score { \music \midi { } }
\score { \unfoldRepeats \music \midi { } }
