#pragma once
// The rereading of unsure words. The passes read each box on its own; where
// print broke a letter into strokes, or ran letters together, the pieces read
// as strokes (an x-height stem as l or I) or not at all. Each run of close
// boxes holding such a piece is read again as every way of grouping its
// pieces, and the grouping whose readings are surest takes their place.
#include "core/options.h"
#include "core/page.h"
#include "core/status.h"

// Pipeline step, after the first recognition pass and before the boxes learn
// from each other; mode bit 0x800 leaves the boxes as the passes read them.
Status reread_unsure_words(Page& page, const Options& options);
