#pragma once

#include "grlib/providers/framedata.h"

#include <cstdint>

class VParameter;

// One per-frame parameter of a trip: Y of point i is its value at frame i, flags 1 where the
// frame is marked corrupt. It reads the data set at every call, so a corrected value or mark shows
// at the next paint. With the calculation option SHOW_UNDEFINED_VALUES "Нет" only the stretch
// between the first and the last non-zero value is drawn.
class VParameterData : public VFrameDataProvider
{
public:
    // Loads ABS_COORD, CORRUPT and the code; "Null pointer" for an empty data set.
    VParameterData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    // Straight from the coordinate, value and corrupt arrays; std::out_of_range past the end.
    void GetPoints(std::size_t first, std::size_t count, VPointBlock& block) const override;
    // The parameter's extremes over its non-zero stretch; 0 when it has no non-zero value.
    double GetMinY() const override;
    double GetMaxY() const override;
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;
    // Reads go straight to the data set's arrays; the parameter's non-zero stretch, which it works
    // out on first use, is worked out here.
    bool PrepareToReadAtOnce() const override;

    // Sets (non-zero value) or clears the corrupt mark of frame i and records CORRUPT as changed,
    // so that saving writes it; a parameter keeping no marks stays as it is.
    void SetFlags(std::size_t i, std::uint64_t value) override;

    bool CanSaveCSV() const override;
    void SaveCSV(const std::wstring& path, const VInterval& xInterval) override;
    bool CanSaveSpectrum() const override;
    void SaveSpectrum(const std::wstring& path, const VInterval& xInterval) override;
    bool CanSaveStatistics() const override;
    void SaveStatistics(const std::wstring& path, const VInterval& xInterval) override;

    std::int32_t GetCode() const { return code; }

private:
    VParameter& GetParameter() const;

    std::int32_t code;
};

// The visible range narrowed to the parameter's non-zero stretch; nothing when it has none.
std::vector<std::size_t> NarrowToDefined(std::vector<std::size_t> range, const VParameter& parameter);
