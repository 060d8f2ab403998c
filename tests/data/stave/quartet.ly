\version "2.24.0"
% Four staves bracketed into one system, with instrument names indenting the first system.
#(set-default-paper-size "a4")
\header { title = "Quartet" tagline = ##f }
\paper { system-count = 3 }
global = { \time 2/4 \key f \major }
\score {
  \new StaffGroup <<
    \new Staff \with { instrumentName = "Violin I" } \relative c'' {
      \global \repeat unfold 4 { f8( g a bes) | c4-. a-. | bes16 a g f e d c bes | a4 r | }
    }
    \new Staff \with { instrumentName = "Violin II" } \relative c'' {
      \global \repeat unfold 4 { c4 d | e f | d8 c bes a | c4 r | }
    }
    \new Staff \with { instrumentName = "Viola" } \relative c' {
      \clef alto \global \repeat unfold 4 { a4 bes | c c | f,8 g a bes | f4 r | }
    }
    \new Staff \with { instrumentName = "Cello" } \relative c {
      \clef bass \global \repeat unfold 4 { f4 e | d c | bes8 c d e | f4 r | }
    }
  >>
}
