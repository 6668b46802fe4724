#pragma once

#include "baselib/math/interval.h"
#include "grlib/drawing/eventhandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VAction;

// Consecutive points of a series read at once: X, Y and flags of each.
struct VPointBlock
{
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::uint64_t> flags;
};

// One series of points as the chart elements read it: for point i an X (a track coordinate in
// metres for nearly every provider), a Y, extents along X and Y, a flags code and texts; for the
// whole series its bounds, the index pairs worth drawing in a window and the value at any X.
// It also keeps the chart's editing state of the series (current point, selection) and, where a
// provider allows it, editing and exports. Elements never see where the points come from.
//
// Held by shared pointers, used by one thread at a time but for the reads of a paint side by side
// (PrepareToReadAtOnce). Reading a record that is not there raises the out-of-range error of the
// container that holds it; nothing is caught here.
class VDataProvider : public VEventHandler, public VActiveObject
{
public:
    // The value of no current point, and of an index search on an empty series.
    static constexpr std::size_t noIndex = static_cast<std::size_t>(-1);

    // Providers ignore events unless they say otherwise.
    bool ProcessEvent(VEvent& event) override;
    // Re-reads the underlying source; the current index and the selection survive it.
    virtual void Refresh();
    virtual void SetName(const std::wstring& value);
    virtual const std::wstring& GetName() const;

    virtual std::size_t GetCount() const = 0;
    virtual double GetX(std::size_t i) const = 0;
    virtual double GetY(std::size_t i) const = 0;
    // Extents of point i along X and Y; 0.
    virtual double GetSizeX(std::size_t i) const;
    virtual double GetSizeY(std::size_t i) const;
    // Per-point code: elements draw a point with non-zero flags in their second colour and break
    // a line where the flags change; 0.
    virtual std::uint64_t GetFlags(std::size_t i) const;
    // The count points from first into block (its arrays resized to count), as GetX, GetY and
    // GetFlags give them. Graphs that draw every point of a long range read them this way, so a
    // provider over arrays answers it without a lookup per point; this one asks per point.
    virtual void GetPoints(std::size_t first, std::size_t count, VPointBlock& block) const;
    // Readies the provider for reads of its points from several threads at once (GetCount, GetX,
    // GetY, GetFlags, GetPoints, GetVisibleRanges) by filling what those reads would fill on
    // first use, and answers whether they are then safe: whether they change nothing, neither here
    // nor in what the provider reads. False unless it says so. The areas of a chart paint side by
    // side only over providers that answer true, asked on the painting thread before the others
    // start.
    virtual bool PrepareToReadAtOnce() const;
    // The label, a short one used when the label does not fit, and texts naming the point's
    // position and value; all empty.
    virtual std::wstring GetLabel(std::size_t i) const;
    virtual std::wstring GetShortLabel(std::size_t i) const;
    virtual std::wstring GetLabelX(std::size_t i) const;
    virtual std::wstring GetLabelY(std::size_t i) const;
    // Bounds of the series; 0. A provider that must not widen an autoscale answers minimum Y
    // +DBL_MAX and maximum Y -DBL_MAX.
    virtual double GetMinY() const;
    virtual double GetMaxY() const;
    virtual double GetMinX() const = 0;
    virtual double GetMaxX() const = 0;

    // Editing; the defaults allow every point and change nothing. Editable providers do nothing
    // while inactive.
    virtual bool IsEditable(std::size_t i) const;
    virtual void UpdateItem(std::size_t i, double x, double y);
    virtual void SetFlags(std::size_t i, std::uint64_t value);
    virtual void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags);
    virtual void DeleteItem(std::size_t i);
    virtual void DeleteAll();

    // The current point; noIndex means none.
    virtual void SetCurrentIndex(std::size_t i);
    virtual std::size_t GetCurrentIndex() const;
    virtual void ClearCurrentIndex();
    // Replaces the selection by from, from + 1, ..., to; nothing when from > to. An end at
    // noIndex (an index search that found nothing) selects nothing, instead of every index there is.
    virtual void SelectRange(std::size_t from, std::size_t to);
    virtual void ClearSelection();
    const std::vector<std::size_t>& GetSelection() const { return selection; }

    // The value at x; +DBL_MAX, the mark of no value.
    virtual double GetYAt(double x) const;
    // Flat list of index pairs {first, last} an element draws inside the window its axes show;
    // {0, n - 1}, or nothing for an empty series. A pair with last < first draws nothing.
    virtual std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const;

    // Run after an edit of a database-backed provider.
    virtual void SetChangeAction(std::shared_ptr<VAction> action);
    const std::shared_ptr<VAction>& GetChangeAction() const { return changeAction; }
    // The X range clips the visible ranges; the Y range is only kept. Both are everything at first.
    virtual void SetXRange(const VInterval& range);
    virtual void SetYRange(const VInterval& range);
    const VInterval& GetXRange() const { return xRange; }
    const VInterval& GetYRange() const { return yRange; }

    // Exports of the stretch x_interval (its inclusive flags honoured); none by default.
    virtual bool CanSaveCSV() const;
    virtual void SaveCSV(const std::wstring& path, const VInterval& xInterval);
    virtual bool CanSaveSpectrum() const;
    virtual void SaveSpectrum(const std::wstring& path, const VInterval& xInterval);
    virtual bool CanSaveStatistics() const;
    virtual void SaveStatistics(const std::wstring& path, const VInterval& xInterval);

    // The points an export writes: the indices whose X lies in the interval, ascending.
    std::vector<std::size_t> GetIndicesIn(const VInterval& xInterval) const;

private:
    std::size_t currentIndex = noIndex;
    std::vector<std::size_t> selection;
    std::shared_ptr<VAction> changeAction;
    std::wstring name;
    VInterval xRange = VInterval::All();
    VInterval yRange = VInterval::All();
};

// A provider whose X does not fall as i grows (equal neighbours allowed): the base of nearly
// every concrete provider. Its searches find the points around an X by bisection, so a visible
// window always holds one point beyond each edge and lines run to the border of the area.
class VXOrderedDataProvider : public VDataProvider
{
public:
    // 0 for an empty series, else the smaller (larger) X of the first and last point.
    double GetMinX() const override;
    double GetMaxX() const override;
    // Between points the line through the two around x, so at an interior point's own X the
    // value of the line through its neighbours; a point with an extent along X (or a NaN one)
    // holds its Y up to the next point; outside the data the end values; +DBL_MAX when empty.
    double GetYAt(double x) const override;
    // The one pair {FindIndexBefore(left), FindIndexAfter(right)} of the window narrowed by the
    // X range (its inclusive flags not used); nothing for an empty series. A window outside the
    // data gives {0, 0} or {n - 1, n - 1}.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

    // The last index whose X lies below x, the first whose X lies above it: 0 for x not above the
    // first X, n - 1 for x not below the last, noIndex for an empty series. An interior exact hit
    // on point k gives k - 1 and k + 1.
    std::size_t FindIndexBefore(double x) const;
    std::size_t FindIndexAfter(double x) const;
};
