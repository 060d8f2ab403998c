\version "2.24.1"
% A lead sheet: a melody with two verses of lyrics, chord symbols, a segno and D.S. al Fine,
% in two rows. leadsheet.tokens is the same piece as a token listing. The first MIDI plays the
% piece as written, the second with the D.S. al Fine taken.
\header { title = "Lead sheet" tagline = ##f }
melody = {
  \clef treble \key f \major \time 4/4
  f'4 g' a' bes' | c''2 a' |
  \repeat segno 2 {
    g'4 a' bes' g' | f'1
    \volta 2 \fine
    \volta 1 { a'8 bes' c''4 c'' d'' | c''2. r4 }
  }
}
\score {
  <<
    \new ChordNames \chordmode { f1 | f2 d:m | c1:7 | f1 | f2 bes | f1 }
    \new Staff \new Voice = "tune" \melody
    \new Lyrics \lyricsto "tune" { One two three four five six sev -- en eight nine ten e -- le -- ven end }
    \new Lyrics \lyricsto "tune" { Uno due tre quat -- tro cin -- que sei set -- te ot -- to no -- ve fin }
  >>
  \layout { }
}
\score { \new Staff \melody \midi { } }
\score { \new Staff \unfoldRepeats \melody \midi { } }
