#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// The painters of the station-way plan: each draws one class's symbol on the way's axis around the
// origin of the context's user space, which the caller has moved (and for some classes turned) to
// the object's anchor, in centimetres of the axes (y downwards), with the line width and colour the
// caller set except where a symbol has colours of its own, and returns the extents of its outline
// path in pixels. Painters keep nothing between calls and leave the context's state as they found
// it. A length is the object's length in units of X; it runs to the right of the anchor (to the
// left when negative). Long symbols build only the part that lies within the clip, so that a
// damaged length or a fine scale cannot make a paint loop run away.

// Nothing: the extents of whatever path is current, all zero when there is none.
VGlyphBox DrawEmptyGlyph(cairo_t* cr, const std::shared_ptr<VAxes>& axes);

VGlyphBox DrawBorder1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// A tick under the text "ГПП" in bold Arial of the chart font size.
VGlyphBox DrawBorder2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawBrakePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawBridge1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawBridge2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Bridges of types 3 and 4.
VGlyphBox DrawBridge3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// At least 0.3 cm wide, centred, light grey outlined in black.
VGlyphBox DrawBuildingPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
VGlyphBox DrawCommunicationLinePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawConcoursePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Nothing for length 0.
VGlyphBox DrawCraneWayPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
// Crossings of types 1 and 3.
VGlyphBox DrawCrossing1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Crossings of types 2 and 4.
VGlyphBox DrawCrossing2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawDeadEnd1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawDeadEnd2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawDeadEnd3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawFootBridgePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawGalleryPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawGatePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawGuide1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawGuide2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawHump1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawHump2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawInstrumentColumnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Also every joint of the insulated-joints element: a bar across the track with cross strokes at
// both ends.
VGlyphBox DrawIzostyk1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawIzostyk2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);

// The diverging switches and the kickers: the track 1 cm to one side of the anchor and the branch
// to a point 0.15 cm (switches) or 0.25 cm (kickers) above or below its end.
VGlyphBox DrawSwitchPlanLeftBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitchPlanRightAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitchPlanLeftAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitchPlanRightBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawKickerPlanLeftBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawKickerPlanRightAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawKickerPlanLeftAbove(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawKickerPlanRightBelow(cairo_t* cr, const std::shared_ptr<VAxes>& axes);

VGlyphBox DrawOverpassPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawPier1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawPier2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawPier3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Nothing for length 0; a hatched box.
VGlyphBox DrawPlatform1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
// As the first platform with a dashed outline; the dashes end with the painter.
VGlyphBox DrawPlatform2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
// Turned by -45 degrees for side -1 and by +45 degrees for side +1.
VGlyphBox DrawPowerLinePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, int side);
VGlyphBox DrawRailBrakePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// A base bar and the signal heads of the profile stacked upwards on a 0.15 cm stem.
VGlyphBox DrawSign1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign3Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign4Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSign5Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// At least 0.6 cm wide, centred, with the text "ПЗ" in bold Arial of the chart font size.
VGlyphBox DrawStationPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
VGlyphBox DrawStolbik1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawStolbik2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawStopBlock1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawStopBlock2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch7Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawSwitch8Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Pipes of all four types.
VGlyphBox DrawTubePlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawTubingPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawUnderpassPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
// Nothing for length 0; a box with ticks out of both long sides every 0.2 cm.
VGlyphBox DrawViaductPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double length);
VGlyphBox DrawWeightBridge1Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawWeightBridge2Plan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
VGlyphBox DrawWheelCounterPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes);
