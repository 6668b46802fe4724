#pragma once

#include <initializer_list>

class VGlyphPen;

// The signal heads of the signs, on the profile and on the plan alike: each head a capsule of
// radius 0.1 cm, 0.3 cm long for one lamp, 0.5 for two or three and 0.7 for four, its lamps
// circles of 0.05 cm on the axis dividing its length into equal parts. Heads are listed from the
// top by their lamp counts and hang one under the other, touching.

// Centimetres from the top of the first head to the bottom of the last.
double SignalHeadsLength(std::initializer_list<int> heads);
// Adds the heads and their lamps to the pen's path, the first head's top at y.
void BuildSignalHeads(VGlyphPen& pen, std::initializer_list<int> heads, double top);
