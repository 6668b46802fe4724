#pragma once

#include "grlib/drawing/element.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VArea;
class VAxes;
class VDrawingDevice;
class VLiveEventInfoData;

// The page x of each event column of the event table, for the events' own page x in their
// order: an event stands at its own x unless that overlaps the column before it, then it is
// pushed one column (of the given width) past it, to larger x, or to smaller x when X runs right
// to left. A column pushed beyond 0 .. width is not drawn (nothing) and does not push the next.
std::vector<std::optional<double>> PlaceEventColumns(const std::vector<double>& eventX, double width,
                                                     double column, bool reversed);

// Where the arrow of a framed event points along the page: +1 to larger x for the start of an
// object (kind 2) and -1 for its end (kind 0), both the other way when X runs right to left; 0
// (no arrow) for any other kind.
int GetEventArrow(std::uint64_t kind, bool reversed);

// The event table of the track-condition tape: one turned column of texts an event or
// overstep (metre, type, degree, value, length, score, restriction from the area's bottom up),
// framed events boxed with an arrow for the start or end of an object, faded ones pale,
// important ones in bold. Every drawn event is marked painted; pushed-out ones stay unpainted.
class VRMNKEventElement : public VElement
{
public:
    // Null events or axes raise the null-pointer error.
    VRMNKEventElement(std::shared_ptr<VLiveEventInfoData> events, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VAxes>& GetAxes() const { return axes; }
    const std::shared_ptr<VLiveEventInfoData>& GetEvents() const { return events; }

private:
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VLiveEventInfoData> events;
};

// The column header of the event table, right of the area: a box and the column names at the
// heights where the table writes its texts.
class VRMNKEventAreaName : public VElement
{
public:
    // A null area or device raises the null-pointer error; the line width is in millimetres.
    VRMNKEventAreaName(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device, double lineWidth);

    void Paint(cairo_t* cr) override;
    const std::shared_ptr<VArea>& GetArea() const { return area; }
    double GetLineWidth() const { return lineWidth; }

private:
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    double lineWidth;
};
