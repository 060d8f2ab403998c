\version "2.24.0"
% One melody stave per system: a song line with ledger lines, slurs, dynamics and words.
#(set-default-paper-size "a4")
\header {
  title = "Air"
  composer = "Traditional"
  tagline = ##f
}
\paper { system-count = 8 }
\relative c' {
  \clef treble \key g \major \time 3/4
  \repeat unfold 4 {
    g'4\p( a b) | c2 d4 | e8( d c b a g) | fis2. |
    a'4\f-> b c | d,2 b'4 | c,8 e g b d fis, | g2.\fermata |
    c,,4-. d-. e-. | fis4( g a) | b4.\< c8 d e\! | d2 r4 |
  }
  g,1*3/4^"rit." \bar "|."
}
