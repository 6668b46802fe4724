#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VDataSet;

// The marks of the straights of a trip (LINE_MARKS), which split a straight between two curves
// into plan elements. Point i: X the coordinate of mark i's frame, Y the Y parameter there (0
// without one); X bounds the trip's, Y bounds 0. Nothing is copied: every answer reads the data
// set, and every accepted edit changes it at once, marks LINE_MARKS changed for the next save and
// builds the plan of the marked (model) curves again. The edits do nothing while the provider is
// inactive; while the stored marks cannot be read, every edit but DeleteAll does nothing: the save
// would replace them by the edited list.
class VLineMarkData : public VXOrderedDataProvider
{
public:
    // Loads ABS_COORD, LINE_MARKS, the curves of both lists and the side-track sections, which
    // the placement check reads, and the Y parameter (code 0: none); model chooses the plan that
    // the edits recompute. "Null pointer" for an empty data set.
    VLineMarkData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t yCode, bool model);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    // The marks on the window's frames and one beyond each edge, on a ride against the kilometres
    // too.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

    // Moves mark i to the frame at x (clamped to the trip) where the data set allows a straight
    // mark there (no curve being marked, outside every curve's plan marks and side-track
    // section) and no other mark lies on that frame; y is not used. The plan is recomputed
    // around the new frame. An index at or beyond the count raises the list's out-of-range error.
    void UpdateItem(std::size_t i, double x, double y) override;
    // Adds a mark at the frame at x (clamped), allowed as for a move; only x is used.
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override;
    // Removes mark i and recomputes the plan around its frame; an index at or beyond the count
    // raises the list's out-of-range error and changes nothing.
    void DeleteItem(std::size_t i) override;
    // Removes every mark and recomputes the whole plan. The list stays loaded and empty, so that
    // neither the recomputation nor the save reads the stored marks back: the save removes them.
    void DeleteAll() override;

private:
    // The stored marks read, or none stored.
    bool KeepsStoredMarks() const;
    // The frame at x clamped to the trip, where a straight mark is allowed and no mark but the
    // moved one (noIndex: none) lies; noIndex otherwise.
    std::size_t AllowedFrame(double x, std::size_t moved) const;
    // The edited marks become the list in frame order; then the code is marked and the plan
    // recomputed around the frame.
    void Store(std::vector<std::uint64_t> frames, std::uint64_t frame);

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t yCode;
    bool model;
};
