#pragma once
// Connected components: every ink component of the page as a Box.
#include "core/pixmap.h"

// Pipeline step: appends one Box per 8-connected ink component of the page to
// the job's boxes and sets box_count, sum_width and sum_height. Returns box_count.
int extract_components(Pixmap* page);
