#pragma once

#include "grlib/elements/rmnkstrip.h"
#include "grlib/elements/switcheselement.h"

// The strips of the track-condition tape that show the objects of the way along X, one symbol an
// item of the provider about the strip's zero line (Y 0): bridges, tunnels, crossings, joints,
// RFID tags, switches and switch sections. Colours are packed 0xRRGGBBAA, line widths in millimetres, clip
// flags those of VArea::ClipAndTranslate.

// A bridge area: two thin lines over the item's extent, 0.15 cm above and below the zero line.
class VRMNKBridgeAreaElement : public VRMNKColoredStrip
{
public:
    using VRMNKColoredStrip::VRMNKColoredStrip;
    void Paint(cairo_t* cr) override;
};

// A chamfered joint: the bridge area's two lines, twice as thick.
class VRMNKChamferedJointElement : public VRMNKColoredStrip
{
public:
    using VRMNKColoredStrip::VRMNKColoredStrip;
    void Paint(cairo_t* cr) override;
};

// A bridge: the two lines with their ends bent outwards.
class VRMNKBridgeElement : public VRMNKColoredStrip
{
public:
    using VRMNKColoredStrip::VRMNKColoredStrip;
    void Paint(cairo_t* cr) override;
};

// A tunnel: the two lines with their ends bent inwards.
class VRMNKTunnelElement : public VRMNKColoredStrip
{
public:
    using VRMNKColoredStrip::VRMNKColoredStrip;
    void Paint(cairo_t* cr) override;
};

// A crossing: three lines over the extent and a vertical at each end.
class VRMNKCrossingElement : public VRMNKColoredStrip
{
public:
    using VRMNKColoredStrip::VRMNKColoredStrip;
    void Paint(cairo_t* cr) override;
};

// An insulated joint: a stem up from the zero line to a bar with a tick at each end.
class VRMNKInsulatedJointsElement : public VRMNKStyledStrip
{
public:
    using VRMNKStyledStrip::VRMNKStyledStrip;
    void Paint(cairo_t* cr) override;
};

// An RFID tag: a small filled disc on the zero line.
class VRMNKRFIDElement : public VRMNKStyledStrip
{
public:
    using VRMNKStyledStrip::VRMNKStyledStrip;
    void Paint(cairo_t* cr) override;
};

// A switch section: a line along the zero line over its extent, its label centred above it at the
// strip's top.
class VRMNKSwitchSectionsElement : public VRMNKStyledStrip
{
public:
    using VRMNKStyledStrip::VRMNKStyledStrip;
    void Paint(cairo_t* cr) override;
};

// The switches: drawn as the switch card draws them.
class VRMNKSwitchesElement : public VSwitchesElement
{
public:
    using VSwitchesElement::VSwitchesElement;
};
