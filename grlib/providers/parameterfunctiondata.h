#pragma once

#include "grlib/providers/framedata.h"
#include "calclib/parameters/parameter.h"

#include <string>

// A parameter computed once from a formula over the trip's parameters: one value per frame, with
// the corrupt marks of the result. It does not follow later changes of the data set. Only its
// non-zero stretch is drawn.
class VParameterFunctionData : public VFrameDataProvider
{
public:
    // Loads ABS_COORD and evaluates the formula; a formula error leaves with the parser's message.
    VParameterFunctionData(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& formula);

    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

    bool CanSaveCSV() const override;
    void SaveCSV(const std::wstring& path, const VInterval& xInterval) override;
    bool CanSaveStatistics() const override;
    void SaveStatistics(const std::wstring& path, const VInterval& xInterval) override;

private:
    VParameter values;
};
