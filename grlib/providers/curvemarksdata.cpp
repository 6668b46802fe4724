/*
 * Turns the marks of a curve list into chart points and carries chart edits back into the curves.
 * A point number leads through the entries index to a curve number and a mark number, and the
 * position, value and flags are then read from that curve. Moves and deletions first compare the
 * entry with the curve, since the list can change under the index. After an accepted edit the data
 * set is told that the list changed and recomputes dependent values; insertion and deletion also
 * rebuild the index, while a move only corrects its own entry.
 */
#include "grlib/providers/curvemarksdata.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <algorithm>
#include <cfloat>
#include <utility>

VCurveMarksData::VCurveMarksData(boost::shared_ptr<VDataSet> dataSet, int markKind, int listCode)
    : dataSet(std::move(dataSet)), level(markKind == LEVEL), listCode(listCode)
{
    // The member has to be named through this: the parameter of the same name was moved from in
    // the initialiser list and is empty by now.
    if (!this->dataSet)
        throw NULL_POINTER_ERROR;
    // Checked before either load, so a wrong list code leaves the data set untouched.
    if (listCode != CURVE_MARKS && listCode != MODEL_CURVES)
        throw RUNTIME_ERROR("Неверный тип данных: " + WStringToUtf8(GetParameterName(listCode)) +
                            ". Допустимые типы данных: CURVE_MARKS и MODEL_CURVES");
    this->dataSet->Load(ABS_COORD);
    this->dataSet->Load(listCode);
}

bool VCurveMarksData::IsModel() const
{
    return listCode == MODEL_CURVES;
}

// A const method can hand out a modifiable list because the constness of the shared pointer does
// not extend to the data set behind it. The editing methods rely on this.
VCurveList& VCurveMarksData::GetList() const
{
    return dataSet->GetCurveList(listCode);
}

VCurve& VCurveMarksData::GetCurve(const VEntry& entry) const
{
    return GetList().GetItem(entry.curve);
}

std::size_t VCurveMarksData::GetMarkCount(const VCurve& curve) const
{
    return level ? curve.GetLevelMarkCount() : curve.GetPlanMarkCount();
}

std::uint64_t VCurveMarksData::GetMarkFrame(const VCurve& curve, std::size_t j) const
{
    return level ? curve.GetLevelMark(j).index : curve.GetPlanMark(j).index;
}

bool VCurveMarksData::HasMarkAt(const VCurve& curve, std::uint64_t frame) const
{
    for (std::size_t j = 0; j < GetMarkCount(curve); ++j)
        if (GetMarkFrame(curve, j) == frame)
            return true;
    return false;
}

bool VCurveMarksData::IsMarkAllowed(std::uint64_t frame) const
{
    return level ? dataSet->IsLevelMarkAllowed(frame, listCode) : dataSet->IsPlanMarkAllowed(frame, listCode);
}

void VCurveMarksData::AddMark(VCurve& curve, std::uint64_t frame, double value) const
{
    if (level)
        curve.AddLevelMark(frame, value);
    else
        curve.AddPlanMark(frame, value);
}

// Works by deleting mark j and adding a new one, so the caller must already have checked the frame
// against the neighbours. With marks at 100, 200 and 300, moving mark 1 to 250 leaves it number 1;
// a move to 350 would make it number 2, and the index entry would name another mark.
void VCurveMarksData::SetMark(VCurve& curve, std::size_t j, std::uint64_t frame, double value) const
{
    // Between its neighbours the mark keeps its place in the sorted list.
    if (level)
        curve.DeleteLevelMark(j);
    else
        curve.DeletePlanMark(j);
    AddMark(curve, frame, value);
}

// The tests run from the outside in: curve number, mark number, then frame. Each one guards the
// lookup after it, so an entry of a deleted curve or mark gives false instead of reaching GetItem
// or the mark with a bad number.
bool VCurveMarksData::IsCurrent(const VEntry& entry) const
{
    const VCurveList& list = GetList();
    if (entry.curve >= list.GetCount())
        return false;
    const VCurve& curve = list.GetItem(entry.curve);
    return entry.mark < GetMarkCount(curve) && GetMarkFrame(curve, entry.mark) == entry.frame;
}

void VCurveMarksData::RebuildIndex() const
{
    entries.clear();
    const VCurveList& list = GetList();
    for (std::size_t c = 0; c < list.GetCount(); ++c)
    {
        const VCurve& curve = list.GetItem(c);
        for (std::size_t j = 0; j < GetMarkCount(curve); ++j)
            entries.push_back({c, j, GetMarkFrame(curve, j)});
    }
    // Sorting by frame alone is enough because the sort is stable: entries on the same frame keep
    // the order in which they were collected, by curve and then by mark.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VEntry& a, const VEntry& b) { return a.frame < b.frame; });
}

std::size_t VCurveMarksData::GetCount() const
{
    return entries.size();
}

double VCurveMarksData::GetX(std::size_t i) const
{
    // at() throws std::out_of_range for a point number past the index, whereas the editing methods
    // return silently.
    const VEntry& entry = entries.at(i);
    return dataSet->GetAbsCoord().GetItem(GetMarkFrame(GetCurve(entry), entry.mark));
}

double VCurveMarksData::GetY(std::size_t i) const
{
    const VEntry& entry = entries.at(i);
    const VCurve& curve = GetCurve(entry);
    return level ? curve.GetLevelMark(entry.mark).value : curve.GetPlanMark(entry.mark).value;
}

std::uint64_t VCurveMarksData::GetFlags(std::size_t i) const
{
    const VEntry& entry = entries.at(i);
    const VCurve& curve = GetCurve(entry);
    // Example: a middle mark of the active curve with orientation -1 gets kind 2 + 3 = 5, and the
    // whole result is 0xFFFFFFFF00000005.
    std::uint64_t kind = 2;
    // The first-mark test comes before the last-mark test, which is why the single mark of a curve
    // gets 1 and not 3.
    if (entry.mark == 0)
        kind = 1;
    else if (entry.mark + 1 >= GetMarkCount(curve))
        kind = 3;
    if (static_cast<std::int64_t>(entry.curve) == GetList().GetActiveCurve())
        kind += 3;
    // Going through 32 bits keeps the sign of -1 as 0xFFFFFFFF; the widening to 64 bits is then
    // unsigned, and the shift leaves the low half free for the kind.
    const auto orientation = static_cast<std::uint32_t>(static_cast<std::int32_t>(curve.GetOrientation()));
    return static_cast<std::uint64_t>(orientation) << 32 | kind;
}

double VCurveMarksData::GetMinX() const
{
    return 0;
}

double VCurveMarksData::GetMaxX() const
{
    return 0;
}

double VCurveMarksData::GetMinY() const
{
    // Together with -DBL_MAX as the maximum this is neutral when extremes are merged: any ordinary
    // value is smaller than this one and larger than the other.
    return DBL_MAX;
}

double VCurveMarksData::GetMaxY() const
{
    return -DBL_MAX;
}

void VCurveMarksData::UpdateItem(std::size_t i, double x, double y)
{
    if (!IsActive() || i >= entries.size() || !IsCurrent(entries[i]))
        return;
    VEntry& entry = entries[i];
    const std::uint64_t frame = dataSet->GetAbsCoord().FindIndex(x, true);
    const double value = static_cast<float>(y);
    // In a data set without frames this test refuses every move, whatever FindIndex answered.
    if (frame >= dataSet->GetFrameCount() || !IsMarkAllowed(frame))
        return;
    VCurveList& list = GetList();
    VCurve& curve = list.GetItem(entry.curve);
    const std::size_t j = entry.mark;
    const std::uint64_t lower =
        level ? curve.GetLevelMarkMinFrame(*dataSet, j) : curve.GetPlanMarkMinFrame(*dataSet, j);
    const std::uint64_t upper =
        level ? curve.GetLevelMarkMaxFrame(*dataSet, j) : curve.GetPlanMarkMaxFrame(*dataSet, j);
    // Both limits are exclusive: with 100 and 200, frames 101 to 199 are accepted and 100 and 200
    // are refused.
    if (frame <= lower || frame >= upper)
        return;

    // Stands after the last refusal, so that a rejected move leaves no step in the undo history.
    curve.StoreMarks();
    SetMark(curve, j, frame, value);
    // The index is not rebuilt here. Without this line IsCurrent would compare the mark's new
    // frame with the old one and refuse the next move of the same point.
    entry.frame = frame;
    // Only the curve being marked is normalised, and only once its marks are complete.
    if (static_cast<std::int64_t>(entry.curve) == list.GetActiveCurve())
    {
        if (level && curve.CheckLevelMarks(false))
            curve.NormalizeLevelMarks();
        else if (!level && curve.CheckPlanMarks(false))
            curve.NormalizePlanMarks(*dataSet);
    }
    // Cleared after the last change to the marks and before the recalculation, so that the
    // recalculation does not meet values cached for the old marks.
    curve.GetCache().Clear();
    if (level)
    {
        if (IsModel())
            dataSet->LoadModelAnpForAllSpeeds();
        dataSet->CalcDiffLevel(IsModel());
    }
    else
    {
        dataSet->RecalcPlanAt(frame, IsModel());
        if (IsModel())
            dataSet->LoadModelAnpForAllSpeeds();
    }
    dataSet->MarkChanged(listCode);
}

void VCurveMarksData::InsertItem(double x, double y, double, double, const std::wstring&, int)
{
    // Unlike a move, an insertion does not clamp x, so the frame has to be tested against the
    // frame count before use.
    const std::uint64_t frame = dataSet->GetAbsCoord().FindIndex(x, false);
    if (frame >= dataSet->GetFrameCount())
        return;
    const double value = static_cast<float>(y);
    VCurveList& list = GetList();
    const std::int64_t active = list.GetActiveCurve();
    if (active >= 0 && static_cast<std::uint64_t>(active) < list.GetCount())
    {
        VCurve& curve = list.GetItem(static_cast<std::size_t>(active));
        // A second mark on a frame the active curve already marks is refused before StoreMarks, so
        // nothing is recorded for it.
        if (HasMarkAt(curve, frame) || !IsMarkAllowed(frame))
            return;
        curve.StoreMarks();
        AddMark(curve, frame, value);
    }
    else
    {
        // A list whose stored curves cannot be read takes no new curve: the save would lose them.
        if (!IsMarkAllowed(frame) || !PrepareCurves(*dataSet, listCode))
            return;
        VCurve curve;
        curve.isModel = IsModel();
        AddMark(curve, frame, value);
        list.Add(curve);
        // Sorting can put the new curve anywhere in the list, so its number is unknown afterwards
        // and has to be searched for below.
        list.SortCurves();
        // The new curve is the one of a single mark at the frame and none of the other kind; an
        // older curve of one mark left by an unfinished marking must not take the new one's place.
        for (std::size_t c = 0; c < list.GetCount(); ++c)
        {
            const VCurve& candidate = list.GetItem(c);
            const std::size_t others = level ? candidate.GetPlanMarkCount() : candidate.GetLevelMarkCount();
            if (GetMarkCount(candidate) == 1 && GetMarkFrame(candidate, 0) == frame && others == 0)
            {
                list.SetActiveCurve(static_cast<std::int64_t>(c));
                break;
            }
        }
    }
    dataSet->MarkChanged(listCode);
    if (level)
        dataSet->CalcDiffLevel(IsModel());
    RebuildIndex();
}

void VCurveMarksData::DeleteItem(std::size_t i)
{
    if (!IsActive() || i >= entries.size() || !IsCurrent(entries[i]))
        return;
    const VEntry entry = entries[i];
    VCurveList& list = GetList();
    list.SetActiveCurve(static_cast<std::int64_t>(entry.curve));
    // The mark's number counts within its own curve: applied to another one, being marked, it
    // would delete a mark the user did not point at.
    if (list.GetActiveCurve() != static_cast<std::int64_t>(entry.curve))
        return;
    VCurve& curve = list.GetItem(entry.curve);
    if (level)
    {
        curve.DeleteLevelMark(entry.mark);
    }
    else
    {
        curve.StoreMarks();
        curve.DeletePlanMark(entry.mark);
    }
    dataSet->MarkChanged(listCode);
    // DeleteActiveCurve removes the right curve only because this one was made active above. The
    // reference curve points into the list and must not be used after this.
    if (curve.GetPlanMarkCount() == 0 && curve.GetLevelMarkCount() == 0)
        list.DeleteActiveCurve();
    if (level)
        dataSet->CalcDiffLevel(IsModel());
    RebuildIndex();
}

// Needs no active provider, unlike a move or a deletion; a stale or out-of-range point number is
// ignored.
void VCurveMarksData::SelectRange(std::size_t from, std::size_t)
{
    if (from < entries.size() && IsCurrent(entries[from]))
        GetList().SetActiveCurve(static_cast<std::int64_t>(entries[from].curve));
}

void VCurveMarksData::ClearSelection()
{
    GetList().ApplyActiveCurve();
}

std::vector<std::size_t> VCurveMarksData::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    RebuildIndex();
    const std::size_t n = entries.size();
    if (n == 0)
        return {};
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::uint64_t left = coordinates.FindIndex(std::max(xMin, GetXRange().lower), true);
    const std::uint64_t right = coordinates.FindIndex(std::min(xMax, GetXRange().upper), true);
    const auto byFrame = [](const VEntry& entry, std::uint64_t frame) { return entry.frame < frame; };
    std::size_t a = static_cast<std::size_t>(std::lower_bound(entries.begin(), entries.end(), left, byFrame) -
                                             entries.begin());
    // The first entry behind the window, not the last one inside: with marks at frames 10, 20, 30
    // and 40 and a window of 15 to 35, a is 1 and b is 3.
    std::size_t b = static_cast<std::size_t>(
        std::upper_bound(entries.begin(), entries.end(), right,
                         [](std::uint64_t frame, const VEntry& entry) { return frame < entry.frame; }) -
        entries.begin());
    // When all marks lie before the window, both searches return n, which is no valid entry.
    a = std::min(a, n - 1);
    b = std::min(b, n - 1);
    // Whole curves at both ends, and two marks beyond them.
    while (a > 0 && entries[a - 1].curve == entries[a].curve)
        --a;
    // The comparison keeps the unsigned index from wrapping: 5 becomes 3, while 1 and 0 become 0.
    a = a >= 2 ? a - 2 : 0;
    while (b + 1 < n && entries[b + 1].curve == entries[b].curve)
        ++b;
    b = std::min(b + 2, n - 1);
    return {a, b};
}
