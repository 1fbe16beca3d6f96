#pragma once
// The punctuation rules of the dispatcher. They measure the box on the page
// in page coordinates (the glyph's sheet view and x0..y1), against the four
// lines of its text line; w and h are the box's size when the dispatcher was
// entered, y1 its bottom after the descender trim.
#include "recognition/rule.h"

// Each rule adds its candidates to the box and returns the code the
// dispatcher stops with, or next_rule to go on with the next rule.
int dash_or_underscore_rule(const Glyph& b);
int equals_rule(const Glyph& b);
int colon_rule(const Glyph& b);
int semicolon_rule(const Glyph& b);
int period_rule(const Glyph& b);
int comma_rule(const Glyph& b);
int quote_rule(const Glyph& b);
int tilde_rule(const Glyph& b);
int caret_rule(const Glyph& b);
