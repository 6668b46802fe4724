/*
 * Serves the marks of a designed profile as chart points and turns chart edits into changes of the
 * shared data set. Reads go straight to the data set's lists, which the constructor loads. Moves,
 * inserts, deletes and flag changes take one path: guards first, then an edit on a copy of the
 * marks, then Store to sort the copy and write it back, then a recomputation of the profile
 * elements. Store has to come first, because the recomputation is given only a position in the
 * stored list.
 */
#include "grlib/providers/profileelementsdata.h"

#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/tripprofile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// Edits work on this copy, so a refused or failed edit leaves the stored list untouched.
std::vector<VProfileMark> MarksOf(const VProfileMarkList& list)
{
    std::vector<VProfileMark> marks;
    marks.reserve(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        marks.push_back(list.GetItem(i));
    return marks;
}

// The marks become the data set's list in frame order (equal frames by coordinate), marked
// changed. The position of the mark that was at `kept` is returned.
std::size_t Store(VDataSet& dataSet, std::vector<VProfileMark> marks, std::size_t kept)
{
    std::vector<std::size_t> order(marks.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Positions are sorted instead of the marks, so that the kept mark can be found again
    // afterwards. With marks on frames 10, 40 and 70 and the first one moved to frame 50, the
    // order becomes 1, 0, 2 and the mark kept at 0 ends at place 1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const VProfileMark& ma = marks[a];
        const VProfileMark& mb = marks[b];
        return ma.frameIndex != mb.frameIndex ? ma.frameIndex < mb.frameIndex : ma.coordinate < mb.coordinate;
    });
    std::vector<VProfileMark> sorted;
    sorted.reserve(marks.size());
    // Stays as given when no mark has that position, as after deleting the last mark or all of
    // them.
    std::size_t place = kept;
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        if (order[k] == kept)
            place = k;
        sorted.push_back(marks[order[k]]);
    }
    dataSet.GetProfileMarks().Assign(std::move(sorted), dataSet.GetAbsCoord().GetCount());
    // Only the list is written and flagged here; each caller must still recompute the elements.
    dataSet.MarkChanged(PROF_MARKS);
    return place;
}

} // namespace

VProfileElementsData::VProfileElementsData(const boost::shared_ptr<VDataSet>& dataSet)
    : dataSet(RequireDataSet(dataSet))
{
    // The parameter is known to be non-null here, since RequireDataSet has already run in the
    // initializer.
    dataSet->Load(ABS_COORD);
    dataSet->Load(PROF_MARKS);
    dataSet->Load(PROFILE);
}

std::size_t VProfileElementsData::GetCount() const
{
    return dataSet->GetProfileMarks().GetCount();
}

double VProfileElementsData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(dataSet->GetProfileMarks().GetItem(i).frameIndex);
}

double VProfileElementsData::GetY(std::size_t i) const
{
    return dataSet->GetProfileMarks().GetItem(i).height;
}

std::uint64_t VProfileElementsData::GetFlags(std::size_t i) const
{
    return dataSet->GetProfileMarks().GetItem(i).curve ? 1 : 0;
}

std::wstring VProfileElementsData::GetLabel(std::size_t i) const
{
    return (ClassicFormat(L"%0.0f") % GetY(i)).str();
}

double VProfileElementsData::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VProfileElementsData::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

// The lambda hands over the frame of mark k, so the range search needs no copy of the marks. The Y
// bounds play no part.
std::vector<std::size_t> VProfileElementsData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    const auto& marks = dataSet->GetProfileMarks();
    return GetFrameMarkRanges(
        *dataSet, marks.GetCount(), [&](std::size_t k) { return marks.GetItem(k).frameIndex; }, xMin, xMax,
        GetXRange());
}

double VProfileElementsData::GetMinY() const
{
    return GetProfileMin(*dataSet);
}

double VProfileElementsData::GetMaxY() const
{
    return GetProfileMax(*dataSet);
}

// False only when the file holds marks that did not load. After DeleteAll the list counts as
// loaded, so edits are accepted again.
bool VProfileElementsData::KeepsStoredMarks() const
{
    // Marks stored but unreadable would be replaced by the edited list at the next save.
    return dataSet->GetProfileMarks().IsLoaded() || !dataSet->FileHasParameter(PROF_MARKS);
}

bool VProfileElementsData::FrameAt(double x, std::uint64_t& frame, double& profile) const
{
    const std::size_t found = dataSet->GetAbsCoord().FindIndex(x, true);
    const VProfile& measured = dataSet->GetProfile();
    // The measured profile may hold fewer values than there are coordinates, so the index is
    // checked against it too. The outputs are written only on success.
    if (found == parameterNoIndex || found >= measured.GetCount())
        return false;
    frame = found;
    profile = measured.GetItem(found);
    return true;
}

void VProfileElementsData::UpdateItem(std::size_t i, double x, double y)
{
    if (!IsActive() || !KeepsStoredMarks())
        return;
    std::vector<VProfileMark> marks = MarksOf(dataSet->GetProfileMarks());
    // An index beyond the marks throws here, before anything is changed.
    VProfileMark& moved = marks.at(i);
    std::uint64_t frame = 0;
    double profile = 0;
    // FrameAt must run first, as it fills the frame that the second check tests. That check is
    // told i because only other marks can refuse the frame.
    if (!FrameAt(x, frame, profile) || !dataSet->CanMoveProfileMark(frame, i))
        return;
    moved.frameIndex = frame;
    // The coordinate is taken from the frame rather than from x, so the mark sits exactly on a
    // measured frame.
    moved.coordinate = dataSet->GetAbsCoord().GetItem(frame);
    moved.height = DropMarkOnProfile(profile, y);
    // The move may carry the mark past its neighbours, so the elements are recomputed at the
    // returned place, not at i.
    const std::size_t place = Store(*dataSet, std::move(marks), i);
    dataSet->RecalcProfileElements(place);
}

void VProfileElementsData::InsertItem(double x, double, double, double, const std::wstring&, int)
{
    if (!IsActive() || !KeepsStoredMarks())
        return;
    std::uint64_t frame = 0;
    double profile = 0;
    if (!FrameAt(x, frame, profile) || !dataSet->CanAddProfileMark(frame))
        return;
    std::vector<VProfileMark> marks = MarksOf(dataSet->GetProfileMarks());
    // The new mark is appended, so its position before sorting is the old count.
    const std::size_t added = marks.size();
    marks.push_back(VProfileMark{frame, dataSet->GetAbsCoord().GetItem(frame), profile, false});
    const std::size_t place = Store(*dataSet, std::move(marks), added);
    // The local recomputation is used only once DIFF_PROFILE is loaded; until then the whole
    // profile is computed.
    if (dataSet->IsLoaded(DIFF_PROFILE))
        dataSet->RecalcProfileElements(place);
    else
        dataSet->RecalcProfile();
}

void VProfileElementsData::DeleteItem(std::size_t i)
{
    // The index is checked here because erasing at or beyond the end would be undefined behaviour.
    if (!IsActive() || !KeepsStoredMarks() || i >= GetCount())
        return;
    std::vector<VProfileMark> marks = MarksOf(dataSet->GetProfileMarks());
    marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(i));
    const std::size_t left = marks.size();
    Store(*dataSet, std::move(marks), i);
    // The element that now begins where the removed mark lay, or the last one.
    dataSet->RecalcProfileElements(left == 0 ? 0 : std::min(i, left - 1));
}

void VProfileElementsData::DeleteAll()
{
    // KeepsStoredMarks is not asked: the stored marks are meant to go, readable or not.
    if (!IsActive())
        return;
    // Loaded and empty: the save removes the stored marks.
    Store(*dataSet, {}, 0);
    dataSet->RecalcProfile();
}

void VProfileElementsData::SetFlags(std::size_t i, std::uint64_t value)
{
    if (!KeepsStoredMarks())
        return;
    std::vector<VProfileMark> marks = MarksOf(dataSet->GetProfileMarks());
    marks.at(i).curve = value != 0;
    Store(*dataSet, std::move(marks), i);
    // The flag is no sort key, so a list already in order keeps it and i still names the same
    // mark.
    dataSet->RecalcProfileElements(i);
}
