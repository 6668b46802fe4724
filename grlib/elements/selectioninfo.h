#pragma once

#include "grlib/drawing/eventhandler.h"

// The X range the user marks on a chart, in data units of the X axis, shared by the drawing's
// selection element and the chart actions that read or change it. Inactive when built: events
// change nothing until an action switches it on. Start and end are not ordered; readers take
// the minimum and maximum themselves.
class VSelectionInfo : public VActiveObject
{
public:
    VSelectionInfo();

    // A range at least one data unit wide.
    bool HasSelection() const;
    // Start and end become 0; the selecting and highlight flags stay.
    void ClearSelection();
    void SetStart(double x) { start = x; }
    void SetEnd(double x) { end = x; }
    double GetStart() const { return start; }
    double GetEnd() const { return end; }
    // A drag is under way.
    void SetSelecting(bool value) { selecting = value; }
    bool IsSelecting() const { return selecting; }
    void SetEdgesHighlighted(bool value) { edgesHighlighted = value; }
    bool AreEdgesHighlighted() const { return edgesHighlighted; }

private:
    double start = 0;
    double end = 0;
    bool selecting = false;
    bool edgesHighlighted = false;
};
