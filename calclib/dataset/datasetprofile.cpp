#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/dataset/operationprogress.h"
#include "calclib/options/calcoptions.h"
#include "calclib/profile/idealprofile.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/datafile/statustexts.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <vector>

namespace {

// The vertical-curve search: the base of the chord (m), the smallest offset from it that a run
// takes (cm), the smallest |length x mean offset| of a run that counts, and how close to the
// mark before a curve may begin and move that mark instead (m).
constexpr double CHORD_BASE = 300;
constexpr double CURVE_OFFSET = 5;
constexpr double CURVE_AREA = 4000;
constexpr double CURVE_MERGE_DISTANCE = 50;
// Profile elements of the database closer than this to the mark before give no mark, m.
constexpr double DATABASE_MARK_DISTANCE = 5;

// The profile elements of the reference trips of a way whose start no later reference trip of
// the way covers.
const char MEASURED_PROFILE_ELEMENTS_QUERY[] =
    "select e.start_abs, e.end_abs, e.type_elem, t.date_trail from msr_profile_elem e "
    "join msr_trail t on e.msr_trail_id = t.id "
    "join adm_way w on t.adm_way_id = w.id "
    "join adm_direction d on w.adm_direction_id = d.id "
    "where t.reference_file = 1 and d.code = ? and w.code = ? "
    "and not exists (select t2.id from msr_trail t2 where t2.adm_way_id = t.adm_way_id "
    "and t2.reference_file = 1 and t2.date_trail > t.date_trail "
    "and t2.start_abs < e.start_abs and e.start_abs < t2.end_abs) "
    "order by e.start_abs";

bool MarkBefore(const VProfileMark& a, const VProfileMark& b)
{
    return a.frameIndex != b.frameIndex ? a.frameIndex < b.frameIndex : a.coordinate < b.coordinate;
}

// The offset (cm) of the profile at frame k from the chord of the base centred on it; 0 when the
// base leaves the trip.
double ChordOffset(const VParameter& profile, const VCoordinateParameter& coordinates, std::size_t k)
{
    const double x = coordinates.GetItem(k);
    const std::size_t first = coordinates.FindIndex(x - CHORD_BASE / 2, false);
    const std::size_t last = coordinates.FindIndex(x + CHORD_BASE / 2, false);
    if (first == parameterNoIndex || last == parameterNoIndex)
        return 0;
    // The line a x + b y + c = 0 through the two ends of the base.
    const double x1 = coordinates.GetItem(first);
    const double y1 = profile.GetItem(first);
    const double x2 = coordinates.GetItem(last);
    const double y2 = profile.GetItem(last);
    const double a = y2 - y1;
    const double b = x1 - x2;
    const double c = x2 * y1 - x1 * y2;
    const double norm = std::sqrt(a * a + b * b);
    return norm > 0 ? (a * x + b * profile.GetItem(k) + c) / norm : 0;
}

} // namespace

VSlopeList& VDataSet::GetSlopeList(std::int32_t code)
{
    // Every code without a list of its own stands for the element slopes.
    if (VSlopeList* list = slopeLists.Find(code))
        return *list;
    return slopeLists.At(PROFILE_SLOPE_ELEMENT);
}

bool VDataSet::RecalcProfile()
{
    VSlopeList& slopes = GetSlopeList(PROFILE_SLOPE_ELEMENT);
    if (!slopes.Rebuild(profile, profileMarks, absCoord, aprInfo, PROFILE_SLOPE_ELEMENT))
        return FailLoad(PROFILE_SLOPE_ELEMENT, slopes.GetStatus());
    SetLoaded(PROFILE_SLOPE_ELEMENT);
    Unload(APROX_PROFILE);
    Unload(DIFF_PROFILE);
    return Load(APROX_PROFILE) && Load(DIFF_PROFILE);
}

bool VDataSet::RecalcProfileElements(std::size_t mark)
{
    VSlopeList& slopes = GetSlopeList(PROFILE_SLOPE_ELEMENT);
    if (!slopes.Rebuild(profile, profileMarks, absCoord, aprInfo, PROFILE_SLOPE_ELEMENT))
        return FailLoad(PROFILE_SLOPE_ELEMENT, slopes.GetStatus());
    SetLoaded(PROFILE_SLOPE_ELEMENT);
    VParameter& ideal = GetParameter(APROX_PROFILE);
    VParameter& deviation = GetParameter(DIFF_PROFILE);
    // What was not computed yet is computed whole; the rest only around the mark.
    if (!IsLoaded(APROX_PROFILE) || !UpdateIdealProfile(ideal, profile, absCoord, slopes, mark))
    {
        Unload(APROX_PROFILE);
        Unload(DIFF_PROFILE);
        return Load(APROX_PROFILE) && Load(DIFF_PROFILE);
    }
    if (!ideal.IsLoaded())
    {
        // No element is left: nothing describes the ideal profile any more.
        Unload(APROX_PROFILE);
        Unload(DIFF_PROFILE);
        return FailLoad(APROX_PROFILE, statustext::PARAMETER_NOT_LOADED);
    }
    if (!IsLoaded(DIFF_PROFILE) || !UpdateProfileDeviation(deviation, profile, ideal, slopes, mark))
    {
        Unload(DIFF_PROFILE);
        return Load(DIFF_PROFILE);
    }
    return true;
}

VProfileMark VDataSet::ProfileMarkAt(std::size_t frame, bool curve) const
{
    return {frame, absCoord.GetItem(frame), profile.GetItem(frame), curve};
}

void VDataSet::MarkVerticalCurves(std::vector<VProfileMark>& marks)
{
    constexpr double largest = std::numeric_limits<double>::max();
    const VRangeCondition rising(VInterval(CURVE_OFFSET, largest, true, true), VInterval(0, largest, true, true));
    const VRangeCondition falling(VInterval(-largest, -CURVE_OFFSET, true, true), VInterval(0, largest, true, true));
    VFindExcess positive;
    VFindExcess negative;
    const auto take = [&](VFindExcess& finder) {
        for (; finder.Ready(); finder.Pop())
        {
            const VExcess& run = *finder.Front();
            if (!(std::fabs(run.GetLength() * run.GetMeanValue()) > CURVE_AREA))
                continue;
            const double first = run.GetPoints().front().coordinate;
            const std::size_t start = absCoord.FindIndex(first, true);
            VProfileMark& last = marks.back();
            if (absCoord.GetItem(start) > last.coordinate + CURVE_MERGE_DISTANCE)
                marks.push_back(ProfileMarkAt(start, true));
            else
                last = ProfileMarkAt(absCoord.FindIndex((last.coordinate + first) / 2, true), true);
            marks.push_back(ProfileMarkAt(absCoord.FindIndex(run.GetPoints().back().coordinate, true), false));
        }
    };
    const std::size_t count = std::min(profile.GetCount(), absCoord.GetCount());
    for (std::size_t k = 0; k < count; ++k)
    {
        const VPoint sample(absCoord.GetItem(k), ChordOffset(profile, absCoord, k), profile.IsCorrupt(k));
        positive.Put(sample, rising);
        negative.Put(sample, falling);
        take(positive);
        take(negative);
    }
    // A curve still under way at the last frame has no end: it is not marked.
    for (VFindExcess* finder : {&positive, &negative})
        while (finder->Ready())
            finder->Pop();
}

void VDataSet::MarkProfile(const std::shared_ptr<VAUIProgressDialog>& progress)
{
    VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    const double minLength = options.GetOption(L"MIN_PROFILE_ELEMENT_LENGTH").GetDouble();
    const double maxOffset = options.GetOption(L"MAX_PROFILE_OFFSET").GetDouble();
    if (!Load(PROFILE))
        return;
    VOperationProgress dialog(progress, L"Автоматическая разметка профиля", 0);
    dialog.SetMessage(L"Разметка профиля");

    const std::size_t frames = std::min(profile.GetCount(), absCoord.GetCount());
    if (frames == 0)
        return;
    std::vector<VProfileMark> marks{ProfileMarkAt(absCoord.FindIndex(absCoord.GetItem(0), true), false)};
    if (options.GetOption(L"AUTOMARK_VERTICAL_CURVES").IsValue(L"Да"))
        MarkVerticalCurves(marks);
    marks.push_back(ProfileMarkAt(absCoord.FindIndex(absCoord.GetItem(frames - 1), true), false));
    std::stable_sort(marks.begin(), marks.end(), MarkBefore);
    profileMarks.Assign(std::move(marks), absCoord.GetCount());
    RecalcProfile();
    // Splitting inserts marks after the element split, so the count is read again each time.
    for (std::size_t k = 0; k + 1 < profileMarks.GetCount(); ++k)
        SplitProfileElement(progress, k, minLength, maxOffset);
    MarkChanged(PROF_MARKS);
}

bool VDataSet::SplitProfileElement(const std::shared_ptr<VAUIProgressDialog>& progress, std::size_t element,
                                   double minLength, double maxOffset)
{
    if (progress)
    {
        progress->SetPosition(0, 0);
        if (progress->GetStopFlag())
            return false;
    }
    const VProfileMark& start = profileMarks.GetItem(element);
    const VProfileMark& end = profileMarks.GetItem(element + 1);
    if (start.curve || 2 * minLength > end.coordinate - start.coordinate)
        return true;
    // Without the deviation from the ideal profile there is nothing to split by.
    const VParameter& deviation = GetParameter(DIFF_PROFILE);
    const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(end.frameIndex), deviation.GetCount());
    std::size_t worst = static_cast<std::size_t>(start.frameIndex);
    if (worst >= last)
        return true;
    for (std::size_t i = worst + 1; i < last; ++i)
        if (std::fabs(deviation.GetItem(i)) > std::fabs(deviation.GetItem(worst)))
            worst = i;
    if (!(std::fabs(deviation.GetItem(worst)) > maxOffset))
        return true;

    // The new mark keeps the shortest length from both ends of the element.
    VProfileMark mark = ProfileMarkAt(worst, false);
    if (minLength > mark.coordinate - start.coordinate)
        mark = ProfileMarkAt(absCoord.FindIndex(start.coordinate + minLength, true), false);
    else if (minLength > end.coordinate - mark.coordinate)
        mark = ProfileMarkAt(absCoord.FindIndex(end.coordinate - minLength, true), false);
    std::vector<VProfileMark> marks;
    marks.reserve(profileMarks.GetCount() + 1);
    for (std::size_t i = 0; i < profileMarks.GetCount(); ++i)
        marks.push_back(profileMarks.GetItem(i));
    marks.insert(std::upper_bound(marks.begin(), marks.end(), mark, MarkBefore), mark);
    profileMarks.Assign(std::move(marks), absCoord.GetCount());
    MarkChanged(PROF_MARKS);
    RecalcProfileElements(element + 1);

    return SplitProfileElement(progress, element + 1, minLength, maxOffset) &&
           SplitProfileElement(progress, element, minLength, maxOffset);
}

void VDataSet::LoadProfileMarksFromDB(const std::shared_ptr<VIBDatabase>& database,
                                      const std::shared_ptr<VAUIProgressDialog>&)
{
    VTransactionGuard transaction(*database, true);
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(transaction.Get(), MEASURED_PROFILE_ELEMENTS_QUERY,
                                     {VIBField::FromText(GetDirCode()), VIBField::FromText(GetWayCode())}, rows);
    transaction.Commit();
    if (rows.GetRowCount() == 0)
        throw VSimpleException(L"В базе отсутствуют метки профиля.",
                               (boost::wformat(L"Направление %d путь %s") % GetDirCode() % GetWayCode()).str());
    if (!Load(PROFILE))
        return;

    std::vector<VProfileMark> marks;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const VIBField& start = rows.GetValueByName(row, L"start_abs");
        if (start.IsNull())
            continue;
        const std::size_t frame = absCoord.FindIndex(start.GetDouble(), false);
        if (frame == parameterNoIndex || frame >= profile.GetCount())
            continue;
        // The rows come in coordinate order: the mark before is the nearest one.
        if (!marks.empty() && (marks.back().frameIndex == frame ||
                               std::fabs(absCoord.GetItem(frame) - marks.back().coordinate) < DATABASE_MARK_DISTANCE))
            continue;
        const VIBField& type = rows.GetValueByName(row, L"type_elem");
        marks.push_back(ProfileMarkAt(frame, type.ToString(std::locale::classic()) == L"кривая"));
    }
    profileMarks.Assign(std::move(marks), absCoord.GetCount());
    // The user asked for the transfer: the new marks are saved with the trip.
    MarkChanged(PROF_MARKS);
    RecalcProfile();
}
