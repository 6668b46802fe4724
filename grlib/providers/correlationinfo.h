#pragma once

#include "grlib/providers/textprovider.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class VDataSet;

// One line "Корреляция: r" (four decimals) of one parameter between two trips matched by
// coordinate: the pairs at the same coordinate where both trips have values and neither frame is
// corrupt; 0 when either parameter is missing or the trips do not overlap. The text is computed
// anew when either trip's first or last coordinate has moved since it was last computed (an
// alignment, a shift), and only then: a changed value with the same ends keeps the text.
class VCorrelationInfo : public VTextProvider
{
public:
    // Loads the coordinates and the code in both trips; a null data set raises the null-pointer
    // error.
    VCorrelationInfo(boost::shared_ptr<VDataSet> first, boost::shared_ptr<VDataSet> second, std::int32_t code);

    std::size_t GetCount() const override;
    // The same line whatever i.
    const std::wstring& GetLine(std::size_t i) const override;

private:
    // First coordinates of both trips, then last ones; 0 for a trip without frames.
    std::array<double, 4> GetEnds() const;

    boost::shared_ptr<VDataSet> first;
    boost::shared_ptr<VDataSet> second;
    std::int32_t code;
    // None until the first line: a pair of trips without frames still gets its line.
    mutable std::optional<std::array<double, 4>> ends;
    mutable std::wstring text;
};

// One line "Корреляция: r" of two parameters of one trip frame by frame over frames 500 to
// n - 501, frames corrupt in either left out; "Нет данных для расчёта корреляции" in its place
// when their frame counts differ, either is missing, the trip has fewer than 1000 frames or no
// frame is left. Computed once, at construction.
class VParameterCorrelationInfo : public VTextProvider
{
public:
    // Loads the coordinates and both codes; a null data set raises the null-pointer error.
    VParameterCorrelationInfo(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t firstCode,
                              std::int32_t secondCode);

    std::size_t GetCount() const override;
    const std::wstring& GetLine(std::size_t i) const override;

private:
    std::wstring text;
};
