#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VDataSet;

// The marks of the designed profile of a trip (PROF_MARKS), which bound its profile elements.
// Point i: X the coordinate of mark i's frame, Y its height (cm), flags 1 where a vertical curve
// begins at it, label the height "%0.0f"; X bounds the trip's, Y bounds those of the measured
// profile. Nothing is copied: every answer reads the data set, and every accepted edit changes it
// at once, marks PROF_MARKS changed for the next save and builds the profile elements it touches
// again. Moves, inserts and deletes do nothing while the provider is inactive; SetFlags works
// always. While the stored marks cannot be read, every edit but DeleteAll does nothing: the save
// would replace them by the edited list.
class VProfileElementsData : public VXOrderedDataProvider
{
public:
    // Loads ABS_COORD, PROF_MARKS and PROFILE. "Null pointer" for an empty data set.
    explicit VProfileElementsData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    // The marks on the window's frames and one beyond each edge, on a ride against the kilometres
    // too.
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;
    double GetMinY() const override;
    double GetMaxY() const override;

    // Moves mark i to the frame at x (clamped to the trip) with the height y dropped on the
    // measured profile there (DropMarkOnProfile); its flag stays. Refused where another mark lies
    // on that frame or closer than 5 m, or where the profile has no value. The marks stay in
    // frame order; the elements around the moved mark's new place are recomputed.
    void UpdateItem(std::size_t i, double x, double y) override;
    // Adds a plain mark at the frame at x (clamped) with the measured profile's height there (y
    // is not used), refused as a move is. The elements around it are recomputed, or all of them
    // while the profile's deviation has not been computed yet.
    void InsertItem(double x, double y, double sizeX, double sizeY, const std::wstring& label, int flags) override;
    // Removes mark i; an index at or beyond the count changes nothing.
    void DeleteItem(std::size_t i) override;
    // Removes every mark and builds the profile elements of the whole trip again. The list stays
    // loaded and empty, so that neither the recomputation nor the save reads the stored marks
    // back: the save removes them.
    void DeleteAll() override;
    // Mark i begins a vertical curve for a non-zero value, a plain element otherwise. An index at
    // or beyond the count raises the list's out-of-range error and changes nothing.
    void SetFlags(std::size_t i, std::uint64_t value) override;

private:
    // The stored marks read, or none stored.
    bool KeepsStoredMarks() const;
    // The frame at x clamped to the trip, and the measured profile there; false without one.
    bool FrameAt(double x, std::uint64_t& frame, double& profile) const;

    boost::shared_ptr<VDataSet> dataSet;
};
