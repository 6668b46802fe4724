#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

class VDataSet;

// The stretches of a trip where the car left the way for a side track, or which are declared an
// incomplete curve (SIDEWAYS). Point i: X the coordinate of section i's first frame, size X the
// stretch to its last frame, Y 0, label the kind's short name ("Съезд", "Крив.", "?", "Путь");
// X bounds from the first section's start to the last one's end (0 without sections); it never
// widens a Y autoscale. Nothing is copied: every answer reads the data set, and every accepted
// edit changes it at once and marks SIDEWAYS changed for the next save. The edits work whether the
// provider is active or not.
class VSidewayData : public VDataProvider
{
public:
    // Loads ABS_COORD, SIDEWAYS and what a declaration is checked against: the curves of both
    // lists and the straight marks. "Null pointer" for an empty data set.
    explicit VSidewayData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    double GetMinY() const override;
    double GetMaxY() const override;

    // Declares the stretch between x and x + sizeX (its ends clamped to the trip, the lower one
    // first) a section of the kind flags. A crossover or an incomplete curve that meets a curve of either list, a straight
    // mark or another such section raises the data set's error "Невозможно объявить участок
    // съездом на боковой путь или неполной кривой. Пересечение с кривой, ..." and changes nothing.
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override;
    // Removes section i; an index at or beyond the count changes nothing.
    void DeleteItem(std::size_t i) override;
    // The kind of section i becomes the value's low 32 bits, except a crossover or an incomplete
    // curve that would meet the marking as a declaration would: refused, nothing changes. An
    // index at or beyond the count raises the list's out-of-range error and changes nothing.
    void SetFlags(std::size_t i, std::uint64_t value) override;

private:
    double CoordinateOf(std::uint64_t frame) const;

    boost::shared_ptr<VDataSet> dataSet;
};
