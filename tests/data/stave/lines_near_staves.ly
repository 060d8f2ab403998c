\version "2.24.0"
% A snare drum on a one-line stave above a piano, under and over long lines that are not staves:
% a sustain pedal bracket held across whole systems below the bass, an octave line across
% systems above the treble, and first- and second-time brackets above the snare.
#(set-default-paper-size "a4")
\header { title = "Lines" tagline = ##f }
\paper { system-count = 4 }
upper = \relative c'' {
  \clef treble \time 4/4
  \repeat volta 2 {
    \ottava #1 \repeat unfold 7 { c4 d e f | } \ottava #0
  }
  \alternative { { \repeat unfold 3 { g4 a b c | } } { \repeat unfold 3 { e,4 f g a | } } }
}
lower = \relative c {
  \clef bass \time 4/4
  \set Staff.pedalSustainStyle = #'bracket
  \repeat volta 2 { c1\sustainOn \repeat unfold 6 { c4 e g c, | } }
  \alternative { { \repeat unfold 3 { g'2 c, | } } { \repeat unfold 2 { f2 c | } c1\sustainOff } }
}
snare = \drummode {
  \repeat volta 2 { \repeat unfold 7 { sn4 sn8 sn sn4 sn | } }
  \alternative { { \repeat unfold 3 { sn4 sn sn sn | } } { \repeat unfold 3 { sn2 sn | } } }
}
\score {
  <<
    \new DrumStaff \with {
      drumStyleTable = #percussion-style
      \override StaffSymbol.line-count = #1
    } \snare
    \new PianoStaff << \new Staff = "up" \upper \new Staff = "down" \lower >>
  >>
}
