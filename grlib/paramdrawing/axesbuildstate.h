#pragma once

#include <memory>

class VAxes;
class VLegendElement;
class VMousePositionData;
class VTrackValueElement;

// What the chart build has made for the axes it is building, for the tools of that axes: they
// add their elements, legend entries and tracked values to these. The drawing-wide objects (the
// selection, the page info, the data sets) are the drawing's own members.
struct VAxesBuildState
{
    std::shared_ptr<VAxes> axes;
    // Follows the pointer over the axes; registered for mouse moves.
    std::shared_ptr<VMousePositionData> mousePosition;
    std::shared_ptr<VLegendElement> legend;
    std::shared_ptr<VTrackValueElement> trackValue;
};
