#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

class VElement;

// Draws the elements in their order on the context, the way a drawing paints its layers.
//
// On an image surface painted whole (the context's matrix the identity, no group pushed, its clip
// the whole surface), every run of consecutive elements that name their rows (GetPaintRows) is
// painted side by side: the rows of the run are split into bands that no element's rows cross,
// and the bands are painted side by side (RunSideBySide), each on a surface over its rows of the
// image, with its elements in their order. Every pixel so gets the same paints in the same order as on one
// thread, and no two threads touch the same pixels. Elements that may paint anywhere are drawn on
// the context itself, between the runs. Elsewhere (vector pages, a transformed or clipped
// context) every element is drawn on the context.
//
// A failing element stops its band; the other bands of its run are finished, and then the failure
// of the topmost failing band is raised.
void PaintElements(cairo_t* cr, const std::vector<std::shared_ptr<VElement>>& elements);
