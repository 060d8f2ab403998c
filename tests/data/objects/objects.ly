\version "2.24.0"
% Engine objects: a grand staff and a bracketed system with ledger lines three deep, crotchets,
% beamed quavers, minims, semibreves, grace notes, slurs, ties, hairpins, double, final and
% repeat barlines and a key of four sharps. The grobs the tests check carry output-attributes,
% so the SVG output names them (class, and for noteheads the duration log, the font size and the
% staff position).
#(set-default-paper-size "a4")
\header { tagline = ##f }
\paper { ragged-last = ##f }
\layout {
  \context {
    \Score
    \override NoteHead.output-attributes =
      #(lambda (grob)
         (list (cons 'class "NoteHead")
               (cons 'data-log (number->string (ly:grob-property grob 'duration-log)))
               (cons 'data-size (number->string (ly:grob-property grob 'font-size 0)))
               (cons 'data-pos (number->string (ly:grob-property grob 'staff-position)))))
    \override StaffSymbol.output-attributes = #'((class . "StaffSymbol"))
    \override LedgerLineSpanner.output-attributes = #'((class . "LedgerLineSpanner"))
    \override BarLine.output-attributes = #'((class . "BarLine"))
    \override SpanBar.output-attributes = #'((class . "SpanBar"))
    \override Stem.output-attributes = #'((class . "Stem"))
    \override Beam.output-attributes = #'((class . "Beam"))
    \override Slur.output-attributes = #'((class . "Slur"))
    \override Tie.output-attributes = #'((class . "Tie"))
    \override Hairpin.output-attributes = #'((class . "Hairpin"))
    \override KeySignature.output-attributes = #'((class . "KeySignature"))
    % Hairpins opening 1.5 spaces (their height is half the opening), so that the engine's wedge
    % test (one to three spaces) can see them.
    \override Hairpin.height = #0.75
  }
}
upper = {
  \clef treble \key e \major \time 4/4
  e'4 a' c'' e'' | c'''8[ b'' a'' g''] e''4 c'' | b'2\< e''2\! | f''1 ~ |
  f''2 \grace { e''16[ d''] } c''2 \bar "||"
  b'4( d'' e'' g'') | a'8[ b' cis'' dis''] e''4 e'' | e'''2\> c''\! | a1 \bar ":|."
  g4 e c' a | f'2( a') | b'1 \bar "|."
}
lower = {
  \clef bass \key e \major \time 4/4
  a,,4 c, e, g, | e' g' b2 | a,2 ~ a, | c1 |
  g4 b, d, f, | e1 | d8[ f a c'] e'4 c' | g'2 ~ g' | e,1 |
  c4( e g b) | d2 b, | c1 |
}
\score {
  \new PianoStaff << \new Staff \upper \new Staff \lower >>
}
\score {
  \new StaffGroup << \new Staff \upper \new Staff \lower >>
}
