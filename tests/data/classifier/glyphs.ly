\version "2.24.0"
% Training glyphs of the shape-classifier tests: one line of glyphs a size, in the order the
% tests expect: treble clef, bass clef, quarter rest, time digits 3 and 4, sharp, flat, filled
% head, staccato, accent. Sizes around the 20-point staff of page.ly, which is held out.
\paper {
  indent = 0
  ragged-right = ##t
  print-page-number = ##f
  tagline = ##f
  oddHeaderMarkup = ##f
  evenHeaderMarkup = ##f
}
glyphLine = #(define-markup-command (glyph-line layout props) ()
  (interpret-markup layout props
    (make-line-markup
      (list (make-musicglyph-markup "clefs.G")
            (make-musicglyph-markup "clefs.F")
            (make-musicglyph-markup "rests.2")
            (make-number-markup "3")
            (make-number-markup "4")
            (make-musicglyph-markup "accidentals.sharp")
            (make-musicglyph-markup "accidentals.flat")
            (make-musicglyph-markup "noteheads.s2")
            (make-musicglyph-markup "scripts.staccato")
            (make-musicglyph-markup "scripts.sforzato")))))
\markup \override #'(word-space . 4) \fontsize #-2 \glyph-line
\markup \vspace #2
\markup \override #'(word-space . 4) \fontsize #-1 \glyph-line
\markup \vspace #2
\markup \override #'(word-space . 4) \fontsize #1 \glyph-line
\markup \vspace #2
\markup \override #'(word-space . 4) \fontsize #2 \glyph-line
