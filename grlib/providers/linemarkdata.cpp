/*
 * Shows a trip's line marks as points and lets an active provider edit them. A mark is stored only
 * as a frame index; its X and Y are looked up from that frame at each read. Moving, inserting and
 * deleting a mark follow one path: copy the frames with FramesOf, change the copy, then hand it to
 * Store, which replaces the list, marks it changed and has the plan recalculated. AllowedFrame
 * vets the target frame of a move or an insertion beforehand.
 */
#include "grlib/providers/linemarkdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// Returns a copy, so an edit that is refused or throws halfway leaves the data set's own list
// untouched.
std::vector<std::uint64_t> FramesOf(const VLineMarkList& marks)
{
    std::vector<std::uint64_t> frames;
    frames.reserve(marks.GetCount());
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
        frames.push_back(marks.GetItem(i).frameIndex);
    return frames;
}

} // namespace

VLineMarkData::VLineMarkData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t yCode, bool model)
    : dataSet(RequireDataSet(dataSet)), yCode(yCode), model(model)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(LINE_MARKS);
    // The placement check reads the curves and the side-track sections as they are loaded.
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES, SIDEWAYS})
        dataSet->Load(code);
    if (yCode != 0)
        dataSet->Load(yCode);
}

std::size_t VLineMarkData::GetCount() const
{
    return dataSet->GetLineMarks().GetCount();
}

double VLineMarkData::GetX(std::size_t i) const
{
    return dataSet->GetAbsCoord().GetItem(dataSet->GetLineMarks().GetItem(i).frameIndex);
}

double VLineMarkData::GetY(std::size_t i) const
{
    const std::uint64_t frame = dataSet->GetLineMarks().GetItem(i).frameIndex;
    // Without a Y parameter the marks lie on the zero line.
    if (yCode == 0)
        return 0;
    const VParameter& parameter = dataSet->GetParameter(yCode);
    return frame < parameter.GetCount() ? static_cast<double>(parameter.GetItem(frame)) : 0;
}

double VLineMarkData::GetMinX() const
{
    return GetFrameSpanMin(*dataSet);
}

double VLineMarkData::GetMaxX() const
{
    return GetFrameSpanMax(*dataSet);
}

std::vector<std::size_t> VLineMarkData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    const auto& marks = dataSet->GetLineMarks();
    return GetFrameMarkRanges(
        *dataSet, marks.GetCount(), [&](std::size_t k) { return marks.GetItem(k).frameIndex; }, xMin, xMax,
        GetXRange());
}

// A file that holds no marks passes too, so the first mark of a trip can be inserted.
bool VLineMarkData::KeepsStoredMarks() const
{
    // Marks stored but unreadable would be replaced by the edited list at the next save.
    return dataSet->GetLineMarks().IsLoaded() || !dataSet->FileHasParameter(LINE_MARKS);
}

// Answers the frame nearest to a usable place for the mark, or noIndex to refuse it. The parameter
// moved is the position of the mark being dragged, which may stay on its own frame; an insertion
// passes noIndex, which matches no mark.
std::size_t VLineMarkData::AllowedFrame(double x, std::size_t moved) const
{
    const std::size_t frame = dataSet->GetAbsCoord().FindIndex(x, true);
    // The failed search has to be caught first, since its result is no frame to ask the data set
    // about.
    if (frame == parameterNoIndex || !dataSet->IsLineMarkAllowed(frame))
        return noIndex;
    // A second mark on a marked frame would cut a straight of no length.
    const std::int64_t marked = dataSet->GetLineMarks().FindByIndex(frame);
    if (marked >= 0 && static_cast<std::size_t>(marked) != moved)
        return noIndex;
    return frame;
}

void VLineMarkData::Store(std::vector<std::uint64_t> frames, std::uint64_t frame)
{
    // A moved mark can pass its neighbours and an inserted one is appended at the end, while
    // GetFrameMarkRanges bisects the marks and needs ascending frames. Moving mark 0 of 10, 40, 70
    // to frame 50 gives 40, 50, 70, so that mark now has index 1.
    std::sort(frames.begin(), frames.end());
    std::vector<VLineMark> marks;
    marks.reserve(frames.size());
    for (std::uint64_t f : frames)
        marks.push_back(VLineMark{f});
    dataSet->GetLineMarks().Assign(std::move(marks), dataSet->GetAbsCoord().GetCount());
    dataSet->MarkChanged(LINE_MARKS);
    // Comes last, so that the recalculation starts with the new list in place.
    dataSet->RecalcPlanAt(frame, model);
}

void VLineMarkData::UpdateItem(std::size_t i, double x, double)
{
    if (!IsActive() || !KeepsStoredMarks())
        return;
    std::vector<std::uint64_t> frames = FramesOf(dataSet->GetLineMarks());
    // A bad index throws here, before anything is changed.
    std::uint64_t& moved = frames.at(i);
    const std::size_t frame = AllowedFrame(x, i);
    if (frame == noIndex)
        return;
    moved = frame;
    Store(std::move(frames), frame);
}

void VLineMarkData::InsertItem(double x, double, double, double, const std::wstring&, int)
{
    if (!IsActive() || !KeepsStoredMarks())
        return;
    const std::size_t frame = AllowedFrame(x, noIndex);
    if (frame == noIndex)
        return;
    std::vector<std::uint64_t> frames = FramesOf(dataSet->GetLineMarks());
    frames.push_back(frame);
    Store(std::move(frames), frame);
}

void VLineMarkData::DeleteItem(std::size_t i)
{
    if (!IsActive() || !KeepsStoredMarks())
        return;
    std::vector<std::uint64_t> frames = FramesOf(dataSet->GetLineMarks());
    // Read before the erase, because Store still needs the frame where the mark stood to
    // recalculate the plan there.
    const std::uint64_t frame = frames.at(i);
    frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(i));
    Store(std::move(frames), frame);
}

void VLineMarkData::DeleteAll()
{
    if (!IsActive())
        return;
    // Does not go through Store: the data set does the removal itself, given the curve code that
    // goes with the model flag.
    dataSet->DeleteLineMarks(model ? MODEL_CURVES : CURVE_MARKS);
}
