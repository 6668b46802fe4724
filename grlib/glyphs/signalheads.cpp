/*
 * Lays out signal heads along the axis, with HeadLength as the one measure behind both the total
 * and the drawing.
 */
#include "grlib/glyphs/signalheads.h"

#include "grlib/glyphs/glyphpen.h"

namespace {

constexpr double HEAD_RADIUS = 0.1;
constexpr double LAMP_RADIUS = 0.05;

double HeadLength(int lamps)
{
    if (lamps == 1)
        return 0.3;
    return lamps <= 3 ? 0.5 : 0.7;
}

} // namespace

double SignalHeadsLength(std::initializer_list<int> heads)
{
    double length = 0;
    for (int lamps : heads)
        length += HeadLength(lamps);
    return length;
}

void BuildSignalHeads(VGlyphPen& pen, std::initializer_list<int> heads, double top)
{
    for (int lamps : heads) {
        const double length = HeadLength(lamps);
        pen.Capsule(0, top + HEAD_RADIUS, top + length - HEAD_RADIUS, HEAD_RADIUS);
        // Two lamps in a head of 0.5 sit about 0.17 and 0.33 below its top.
        for (int lamp = 1; lamp <= lamps; ++lamp)
            pen.Circle(0, top + lamp * length / (lamps + 1), LAMP_RADIUS);
        top += length;
    }
}
