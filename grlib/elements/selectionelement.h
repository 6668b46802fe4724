#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;
class VSelectionInfo;

// The blue band of the selected X range over the full height of the axes' area, drawn and
// adjusted with the left button: a press away from the edges starts a new range at the pointer,
// a press within 3 pixels of an edge moves that edge, motion moves the moving end and the
// release drops a range narrower than one data unit. Registered with the drawing for the left
// button down and up and for motion; works only while the selection information is active and
// the pointer is inside the area.
class VSelectionElement : public VElement
{
public:
    // Nothing is checked: the chart builder always gives both.
    VSelectionElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VSelectionInfo> selection);

    // A press answers false, so the other handlers of the press still run; a release answers
    // true.
    bool ProcessEvent(VEvent& event) override;
    void Paint(cairo_t* cr) override;
    // Records whether the drawing-pixel position lies near the start or the end edge (strictly
    // within 3 pixels, inside the area's height); true when either of the two changed.
    bool HitTest(double x, double y) const override;

private:
    double DataXAt(double x) const;

    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VSelectionInfo> selection;
    mutable bool nearStart = false;
    mutable bool nearEnd = false;
    mutable double startEdgeX = 0;
    mutable double endEdgeX = 0;
};
