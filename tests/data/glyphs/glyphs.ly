\version "2.24.0"
% Glyphs of the engine classifier's tests at staff sizes 16, 20 and 24 (font sizes -2, 0 and
% 1.6; markup at font size f is 2^(f/6) of the 20-point staff): for each size the same lines of
% glyphs, in the order tests/engine/symbols/engraved/glyph_classifier_test.cpp lists them.
\paper {
  indent = 0
  ragged-right = ##t
  print-page-number = ##f
  tagline = ##f
  oddHeaderMarkup = ##f
  evenHeaderMarkup = ##f
}
lineA = #(define-markup-command (lineA layout props) ()
  (interpret-markup layout props (make-line-markup (list
    (make-musicglyph-markup "rests.M1")
    (make-musicglyph-markup "rests.0")
    (make-musicglyph-markup "rests.2")
    (make-musicglyph-markup "rests.3")
    (make-musicglyph-markup "rests.4")
    (make-musicglyph-markup "rests.5")
    (make-musicglyph-markup "clefs.G")
    (make-musicglyph-markup "clefs.F")
    (make-musicglyph-markup "clefs.C")
    (make-musicglyph-markup "accidentals.sharp")
    (make-musicglyph-markup "accidentals.flat")
    (make-musicglyph-markup "accidentals.natural")
    (make-musicglyph-markup "accidentals.doublesharp")
    (make-musicglyph-markup "accidentals.flatflat")
    (make-musicglyph-markup "flags.u3")
    (make-musicglyph-markup "flags.u4")
    (make-musicglyph-markup "flags.u5")
    (make-musicglyph-markup "flags.u6")
  ))))
lineB = #(define-markup-command (lineB layout props) ()
  (interpret-markup layout props (make-line-markup (list
    (make-musicglyph-markup "flags.d3")
    (make-musicglyph-markup "flags.d4")
    (make-musicglyph-markup "flags.d5")
    (make-musicglyph-markup "flags.d6")
    (make-musicglyph-markup "dots.dot")
    (make-musicglyph-markup "scripts.sforzato")
    (make-musicglyph-markup "scripts.umarcato")
    (make-musicglyph-markup "scripts.dmarcato")
    (make-musicglyph-markup "scripts.ustaccatissimo")
    (make-musicglyph-markup "scripts.dstaccatissimo")
    (make-musicglyph-markup "scripts.tenuto")
    (make-musicglyph-markup "scripts.ufermata")
    (make-musicglyph-markup "scripts.dfermata")
    (make-musicglyph-markup "scripts.upbow")
    (make-musicglyph-markup "scripts.downbow")
    (make-musicglyph-markup "scripts.trill")
    (make-musicglyph-markup "scripts.mordent")
    (make-musicglyph-markup "scripts.prall")
  ))))
lineC = #(define-markup-command (lineC layout props) ()
  (interpret-markup layout props (make-line-markup (list
    (make-musicglyph-markup "timesig.C44")
    (make-musicglyph-markup "timesig.C22")
    (make-dynamic-markup "p")
    (make-dynamic-markup "f")
    (make-dynamic-markup "mf")
    (make-dynamic-markup "mp")
    (make-dynamic-markup "pp")
    (make-dynamic-markup "ff")
    (make-dynamic-markup "sfz")
    (make-number-markup "2")
    (make-number-markup "3")
    (make-number-markup "4")
    (make-number-markup "5")
    (make-number-markup "6")
    (make-number-markup "7")
    (make-number-markup "8")
    (make-number-markup "9")
  ))))
\markup \override #'(word-space . 3) \fontsize #-2 \lineA
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #-2 \lineB
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #-2 \lineC
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #0 \lineA
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #0 \lineB
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #0 \lineC
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #1.6 \lineA
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #1.6 \lineB
\markup \vspace #1
\markup \override #'(word-space . 3) \fontsize #1.6 \lineC
\markup \vspace #1
