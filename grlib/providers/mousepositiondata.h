#pragma once

#include "grlib/providers/dataprovider.h"

// The last pointer position over the drawing, in drawing pixels, as one point: (0, 0) until the
// pointer first moves. The chart builder registers it with the drawing for pointer motion.
class VMousePositionData : public VXOrderedDataProvider
{
public:
    // Stores the position of a pointer motion and answers true; any other event changes nothing.
    bool ProcessEvent(VEvent& event) override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    double x = 0;
    double y = 0;
};
