\version "2.24.0"
% A page of the shape-classifier tests, engraved without stave lines: per stave a clef, a key
% signature of one accidental, the time 3/4, a quarter rest, and two stemless heads (on the
% middle line and in the space above) with a staccato and an accent above them.
\paper {
  indent = 0
  ragged-right = ##t
  print-page-number = ##f
  tagline = ##f
  oddHeaderMarkup = ##f
  evenHeaderMarkup = ##f
}
\layout {
  \context {
    \Staff
    \remove "Staff_symbol_engraver"
    \remove "Bar_engraver"
    \override Stem.transparent = ##t
    \override Flag.transparent = ##t
    % Room between the clef and the key signature, so that each stands in its own columns.
    \override Clef.space-alist.key-signature = #'(extra-space . 2.5)
  }
}
\score { \new Staff { \clef treble \key g \major \time 3/4 r4 b'4^. c''4^> } }
\markup \vspace #4
\score { \new Staff { \clef bass \key f \major \time 3/4 r4 d4^. e4^> } }
