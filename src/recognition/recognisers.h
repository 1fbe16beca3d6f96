#pragma once
// The character recognisers, in the families of their files. Each takes the
// glyph context, adds candidates to the box and returns the box's code, or
// its own character when it has just added it with weight 100 or more.
#include "recognition/glyph.h"

// digits.cpp
int recognise_digit(GlyphContext* context);

// strokes.cpp: l is called with the box, its glyph and the threshold.
int recognise_l(Box* box, Pixmap* glyph, int threshold);
int recognise_ij(GlyphContext* context);

// arches.cpp
int recognise_n(GlyphContext* context);
int recognise_m(GlyphContext* context);
int recognise_h(GlyphContext* context);
int recognise_M(GlyphContext* context);
int recognise_N(GlyphContext* context);
int recognise_H(GlyphContext* context);

// bowls.cpp
int recognise_e(GlyphContext* context);
int recognise_b(GlyphContext* context);
int recognise_d(GlyphContext* context);
int recognise_r(GlyphContext* context);
int recognise_g(GlyphContext* context);
int recognise_s(GlyphContext* context);

// rounds.cpp
int recognise_c(GlyphContext* context);
int recognise_o(GlyphContext* context);
int recognise_q(GlyphContext* context);

// letter_a.cpp
int recognise_a(GlyphContext* context);
