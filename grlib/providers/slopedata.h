#pragma once

// The profile element lists of a trip on the profile charts: the element boundaries as height
// points, the elements as sloped segments with their gradient or radius, the change of gradient
// at each boundary and the difference between one list and the list per element. The providers
// keep no copy of a list: every answer reads the data set's list of the chosen code, so a
// recomputed profile shows at once. None of them is editable; Y bounds are 0.

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class VDataSet;
class VSlopeList;
struct VProfilePoint;

// Flags and label of a straight element of gradient s (per mille): 0 and "0.0" for a level one
// (-0.1 < s < 0.1), else 1 rising or 2 falling and "%0.1f" of s.
std::uint64_t GetGradeFlags(double slope);
std::wstring GetGradeLabel(double slope);
// Height point i over a list: the start of element i, the end of the last element for i at or
// beyond the count. A list without elements raises its out-of-range error.
const VProfilePoint& GetHeightPoint(const VSlopeList& slopes, std::size_t i);
// A height (cm) in metres, "%0.2f".
std::wstring GetHeightLabel(double height);

// The element list a profile provider shows, chosen by a slope code (PROFILE_SLOPE_ELEMENT to
// PROFILE_SLOPE_FICTION); any other code shows the list per element. The chart actions that
// switch the list reach the providers through this base.
class VSlopeParameterType
{
public:
    virtual ~VSlopeParameterType() = default;

    // Keeps the code and has the data set load its list (an unloaded list has no elements).
    virtual void SetSlopeType(std::int32_t code);
    // The code as it was given.
    virtual std::int32_t GetSlopeType() const;

protected:
    // "Null pointer" for an empty data set; loads the list of the code.
    VSlopeParameterType(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    VDataSet& GetDataSet() const { return *dataSet; }
    // The data set's list of the code.
    const VSlopeList& GetSlopes() const;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};

// "HEIGHT": n + 1 points over n elements (none over none), the start of each element and the end
// of the last, Y the height (cm) labelled in metres "%0.2f". Any index at or beyond n answers the
// end of the last element.
class VHeightData : public VXOrderedDataProvider, public VSlopeParameterType
{
public:
    VHeightData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
};

// "SLOPE": one point per element at its start, its extents the element's length and rise. Flags
// 3 for a convex vertical curve (its centre below its start), 4 for a concave one, else those of
// its gradient; a curve is labelled "R=%0.2f" with its radius in kilometres, a straight with its
// gradient. An index at or beyond the count raises the list's out-of-range error.
class VSlopeData : public VXOrderedDataProvider, public VSlopeParameterType
{
public:
    VSlopeData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;

    // The elements whose start lies in the interval, in CP1251: the header "Начало (м), Км, м,
    // Профиль (см), Конец (м), Км, м, Профиль (см), Уклон/Радиус, Длина (м)", then per element
    // its start, the start's kilometre and metres, its start height, the same of its end, its
    // label and its length rounded to whole metres, separated by ", ", numbers with 12
    // significant digits and a point. The file is written whole or not at all: one that cannot be
    // written throws VSimpleException "Не удалось открыть файл для записи" with the path, and
    // whatever was there stays.
    bool CanSaveCSV() const override;
    void SaveCSV(const std::wstring& path, const VInterval& xInterval) override;
};

// One point per element at its end, Y 0, labelled with the change of gradient to the next
// element, "%0.1f" per mille; empty at the last element and where either is a vertical curve.
// GetX and GetLabel at or beyond the count raise the list's out-of-range error.
class VSlopeAngleData : public VXOrderedDataProvider, public VSlopeParameterType
{
public:
    VSlopeAngleData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
};

// "SLOPE_DIFF": the height difference (cm) between the list per element and the chosen list at
// every element end of either that the other covers, ascending in X, labelled "%0.0f". At the
// ends of the chosen list it is the list per element's height less the chosen one, at the ends of
// the list per element the other way round; the first difference found at an X is kept. The
// differences are found at construction and by SetSlopeType only. An index at or beyond the count
// throws "Out of bounds".
class VSlopeDiffData : public VXOrderedDataProvider, public VSlopeParameterType
{
public:
    // Loads the list per element too.
    VSlopeDiffData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

    // Switches the list and finds the differences again.
    void SetSlopeType(std::int32_t code) override;

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;

private:
    void Build();
    const std::pair<double, double>& GetEntry(std::size_t i) const;

    // X and difference, ascending in X: a chart reads every point in turn.
    std::vector<std::pair<double, double>> entries;
};
