#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class VCurve;
class VCurveList;
class VDataSet;

// The hand-set marks of a trip's curves on a parameter chart: one point per mark of every curve
// of a curve list (the marked or the model curves), either their plan marks (curvature chart) or
// their level marks (elevation chart), in frame order. The curve-mark graph edits them: a move,
// an insertion or a deletion changes the curve in the data set at once, keeps the curve's undo
// history, recomputes what depends on the marks and records the list as changed, so that saving
// the trip writes it. The curve being marked (the list's active curve) is shared by every
// provider on the same list.
//
// The points follow a mark index, an ordered view of {curve, mark} pairs that GetVisibleRanges,
// InsertItem and DeleteItem rebuild; until the first rebuild there are no points. X and Y are
// read from the curves themselves, so a moved mark shows where the curve keeps it.
class VCurveMarksData : public VXOrderedDataProvider
{
public:
    // markKind LEVEL selects the level marks, any other code the plan marks; listCode is
    // CURVE_MARKS or MODEL_CURVES, which is loaded with the coordinates. A null data set raises
    // the null-pointer error, another list code "Неверный тип данных: <name>. Допустимые типы
    // данных: CURVE_MARKS и MODEL_CURVES". Active from the start.
    VCurveMarksData(boost::shared_ptr<VDataSet> dataSet, int markKind, int listCode);

    std::size_t GetCount() const override;
    // The absolute coordinate of the mark's frame and the mark's value.
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    // Low 32 bits: 1 for the first mark of its curve, 3 for the last, 2 between (a curve of one
    // mark has a first one); 4, 5 and 6 for the marks of the active curve. High 32 bits: the
    // curve's orientation (-1, 0, +1) as a signed 32-bit value.
    std::uint64_t GetFlags(std::size_t i) const override;
    // The marks never widen an autoscale: X 0 / 0, Y +DBL_MAX / -DBL_MAX.
    double GetMinX() const override;
    double GetMaxX() const override;
    double GetMinY() const override;
    double GetMaxY() const override;

    // Editing with an index past the marks, or one whose mark the curves no longer hold where
    // the index was built, does nothing.
    //
    // Moves mark i to the frame at x (clamped) with the value y (to float precision); only while
    // active. Refused, changing nothing, where the data set allows no mark of the kind, and unless
    // the frame lies strictly between the curve's frame limits of the mark (GetPlanMarkMinFrame
    // and its twins: the shortest element from its neighbours). An accepted move stores the
    // curve's marks in its undo history first, normalises the marks of the active curve once they
    // are complete, and recomputes the plan around the new frame (plan marks) or the level
    // differences (level marks; the model acceleration for the model list).
    void UpdateItem(std::size_t i, double x, double y) override;
    // A mark at the frame at x (an x outside the trip is ignored), also while inactive: added to
    // the active curve, or, with no curve active, the one mark of a new curve that becomes the
    // active one. Nothing changes where the data set allows no mark there.
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override;
    // Deletes mark i, only while active. Its curve is made active first; when it cannot be (another
    // curve is being marked and is not complete), nothing changes. A curve left without marks of
    // either kind is removed.
    void DeleteItem(std::size_t i) override;
    // Offers the activation of the curve of mark from; the selection stays as it is.
    void SelectRange(std::size_t from, std::size_t to) override;
    // Ends the marking of the active curve when its marks are complete (VCurveList::ApplyActiveCurve).
    void ClearSelection() override;

    // Rebuilds the mark index, then the one pair of the marks inside the window (narrowed by the X
    // range), widened to whole curves at both ends and two marks beyond them, so that the outlines
    // of curves cut by the window's edges are drawn whole.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

private:
    struct VEntry
    {
        std::size_t curve;
        std::size_t mark;
        std::uint64_t frame;
    };

    VCurveList& GetList() const;
    VCurve& GetCurve(const VEntry& entry) const;
    // The marks of the provider's kind.
    std::size_t GetMarkCount(const VCurve& curve) const;
    std::uint64_t GetMarkFrame(const VCurve& curve, std::size_t j) const;
    bool HasMarkAt(const VCurve& curve, std::uint64_t frame) const;
    // Whether a mark of the kind may stand at the frame (level: IsLevelMarkAllowed, plan:
    // IsPlanMarkAllowed).
    bool IsMarkAllowed(std::uint64_t frame) const;
    void AddMark(VCurve& curve, std::uint64_t frame, double value) const;
    // Mark j takes the frame and value; the frame lies between its neighbours' frames.
    void SetMark(VCurve& curve, std::size_t j, std::uint64_t frame, double value) const;
    bool IsModel() const;
    // Whether the entry still names a mark of its curve at its frame: the curves may have changed
    // under the index since it was built (another provider on the same list).
    bool IsCurrent(const VEntry& entry) const;
    void RebuildIndex() const;

    boost::shared_ptr<VDataSet> dataSet;
    bool level;
    int listCode;
    mutable std::vector<VEntry> entries;
};
