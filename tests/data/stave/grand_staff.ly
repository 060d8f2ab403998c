\version "2.24.0"
% Piano music: treble and bass staves joined by a brace and by barlines.
#(set-default-paper-size "a4")
\header { title = "Study" tagline = ##f }
\paper { system-count = 6 }
upper = \relative c'' {
  \clef treble \key d \major \time 4/4
  \repeat unfold 6 {
    d8( fis a d) cis( a e cis) | b4-. d-. fis-. a-. |
    <d, fis a>2 <cis e a> | d16 e fis g a b cis d e d cis b a g fis e |
  }
  <d fis a d>1 \bar "|."
}
lower = \relative c {
  \clef bass \key d \major \time 4/4
  \repeat unfold 6 {
    d2 a' | g4 fis e a, | <d, d'>2 <a' a'> | d,8 a' d fis a fis d a |
  }
  <d, d'>1 \bar "|."
}
\score {
  \new PianoStaff <<
    \new Staff = "up" \upper
    \new Staff = "down" \lower
  >>
}
