\version "2.24.1"
% A four-part chorale on a grand staff: soprano and alto on the upper staff, tenor and bass on
% the lower, in two rows. chorale.tokens is the same piece as a token listing.
% The first MIDI plays the piece as written, the second with its repeats unfolded.
\header { title = "Chorale" tagline = ##f }
music = \new PianoStaff <<
    \new Staff {
      \clef treble \key g \major \time 4/4
      << { b'4 a' g' a' | b'2 a' | b'4 c'' d'' c'' | b'2. r4 | g'1 \bar "|." }
      \\ { g'4 fis' e' fis' | g' g' fis'2 | g'4 a' b' a' | g'2. r4 | d'1 } >>
    }
    \new Staff {
      \clef bass \key g \major \time 4/4
      << { d'4 d' b d' | d'2 d' | d'4 e' d' e' | d'2. r4 | b1 }
      \\ { g4 d e d | g g, d2 | g4 a b a | g2. r4 | g,1 } >>
    }
  >>
\score {
  \music
  \layout { }
}
\score { \music \midi { } }
\score { \unfoldRepeats \music \midi { } }
