#pragma once

#include "grlib/elements/rmnkstrip.h"

#include <optional>

// The strips of the track-condition tape that show oversteps and the state of the passport, the
// sleepers and the threads along X, one mark an item of the provider.

// The half-height in millimetres of the bar of an overstep of the degree (its extent along Y):
// 0.2, 0.5, 1.0 and 2.5 for degrees 1 to 4; nothing for any other value, NaN and values far
// beyond an integer's range included.
std::optional<double> GetOverstepHalfHeight(double degree);

// An overstep: a bar over its extent about the axes' origin value Y, as high as its degree says;
// an overstep that counts (flags 0) filled in the fill colour and outlined in the colour, an
// excluded one only outlined in the fill colour.
class VRMNKOverstepElement : public VRMNKStyledStrip
{
public:
    using VRMNKStyledStrip::VRMNKStyledStrip;
    void Paint(cairo_t* cr) override;
};

// A strip in black whose only setting is its clip flags.
class VRMNKStatusStrip : public VDataElement
{
public:
    VRMNKStatusStrip(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, int clipFlags);

    int GetClipFlags() const { return clipFlags; }

protected:
    int clipFlags;
};

// The passport state: a short tick down from the strip's top at every item with non-zero flags.
class VRMNKPassportStatusElement : public VRMNKStatusStrip
{
public:
    using VRMNKStatusStrip::VRMNKStatusStrip;
    void Paint(cairo_t* cr) override;
};

// The sleepers: a band of two lines about the zero line across the whole strip, drawn even with
// no item visible, and one, two or three ticks across it at each item by its flags (2 one, 0 two,
// 1 and 3 three).
class VRMNKSpalaStatusElement : public VRMNKStatusStrip
{
public:
    using VRMNKStatusStrip::VRMNKStatusStrip;
    void Paint(cairo_t* cr) override;
};

// The threads: a tick above the zero line for flags -1 and below it for 1 (the low 32 bits).
class VRMNKThreadStatusElement : public VRMNKStatusStrip
{
public:
    using VRMNKStatusStrip::VRMNKStatusStrip;
    void Paint(cairo_t* cr) override;
};
