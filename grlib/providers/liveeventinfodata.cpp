/*
 * Collects the events and oversteps of a graph tape as flat records, so that the strip reads
 * finished texts and flags instead of asking the overstep again. Records are appended in call
 * order, and the X bounds are simply the first and last record, so they are the true bounds only
 * after Sort or when the records came in ascending order. SetPainted marks a drawn record and
 * RemovePainted takes the marked ones out, leaving the rest for a later drawing. An index is a
 * position in the queue, so Sort, Clear and RemovePainted make indices held from before invalid.
 */
#include "grlib/providers/liveeventinfodata.h"

#include "baselib/core/exception.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>

namespace {

// Sorted, for the binary search.
constexpr std::array<std::uint32_t, 43> FRAMED_CODES{
    23, 24, 25, 26, 27, 28, 29, 30, 41, 42, 43, 44, 45, 53, 54, 55, 62, 63, 64, 65, 66, 67,
    68, 69, 70, 71, 72, 73, 81, 94, 97, 99, 100, 10001, 10002, 10016, 10017, 10018, 10019, 10020,
    10021, 10035, 10080};
// An entry added out of order stops the build here; the binary search could otherwise miss codes
// that are in the table.
static_assert(std::is_sorted(FRAMED_CODES.begin(), FRAMED_CODES.end()));

// The blank is written even when a part is empty, so two empty texts give one blank and not an
// empty string.
std::wstring JoinWithBlank(const std::wstring& first, const std::wstring& second)
{
    return (boost::wformat(L"%s %s") % first % second).str();
}

}  // namespace

// Needs exact membership, not a range: 30 is in the table and answers true, 31 lies in the gap
// before 41 and answers false.
bool IsFramedOverstepCode(std::uint32_t code)
{
    return std::binary_search(FRAMED_CODES.begin(), FRAMED_CODES.end(), code);
}

std::size_t VLiveEventInfoData::GetCount() const
{
    return records.size();
}

double VLiveEventInfoData::GetX(std::size_t i) const
{
    return records.empty() ? 0.0 : records.at(i).x;
}

double VLiveEventInfoData::GetY(std::size_t i) const
{
    // Beyond the count it raises like the other answers.
    records.at(i);
    return 0;
}

double VLiveEventInfoData::GetSizeX(std::size_t i) const
{
    records.at(i);
    return 0;
}

double VLiveEventInfoData::GetSizeY(std::size_t i) const
{
    records.at(i);
    return 0;
}

std::uint64_t VLiveEventInfoData::GetFlags(std::size_t i) const
{
    return records.at(i).kind;
}

std::wstring VLiveEventInfoData::GetLabel(std::size_t i) const
{
    const VLiveEventInfo& record = records.at(i);
    return JoinWithBlank(record.metreText, record.typeText);
}

double VLiveEventInfoData::GetMinX() const
{
    return records.empty() ? 0.0 : records.front().x;
}

double VLiveEventInfoData::GetMaxX() const
{
    return records.empty() ? 0.0 : records.back().x;
}

void VLiveEventInfoData::AddEvent(double x, const std::wstring& metreText, const std::wstring& typeText,
                                  std::uint64_t kind)
{
    VLiveEventInfo record;
    record.x = x;
    record.metreText = metreText;
    record.typeText = typeText;
    record.kind = kind;
    // Plain events are framed whatever their kind; the code table is asked for oversteps only.
    record.framed = 1;
    records.push_back(std::move(record));
}

void VLiveEventInfoData::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // Refused before a record is built, so the queue stays unchanged.
    if (!overstep)
        throw NULL_POINTER_ERROR;
    const VBasicOverstep& o = *overstep;
    // The result is fixed in the record: the score text and both flags of records already queued
    // do not follow a later change of the norm document.
    const bool instruction617 = DetectOptions().IsInstruction617();
    VLiveEventInfo record;
    record.x = o.GetAbsCoordExact();
    record.metreText = o.GetMText();
    record.typeText = o.GetFullTypeText();
    record.degreeText = o.GetDegreeText();
    record.valueText = o.GetValueText();
    record.lengthText = o.GetLengthText();
    if (!o.IsExcluded())
        record.scoreText = instruction617 ? o.GetExtraText() : o.GetPenaltyText();
    record.restrictionText = JoinWithBlank(o.GetRestrictionText(), o.GetCommentText());
    record.hasRestriction = o.HasRestriction() ? 1 : 0;
    // Sort uses this value at equal X: an overstep comes after a plain event of kind 0 and before
    // one of kind 2.
    record.kind = 1;
    record.framed = IsFramedOverstepCode(o.GetCode()) ? 1 : 0;
    if (instruction617)
    {
        // Exclusion rules out importance, so a record is never both important and faded here. One
        // that is not excluded, has degree 2, no restriction and is close to neither limit is
        // neither.
        record.important = !o.IsExcluded() && (o.HasRestriction() || o.GetDegree() == 4 || o.GetDegree() == 3 ||
                                                o.IsCloseToUpper() || o.IsCloseToUnsafe());
        record.faded = o.IsExcluded();
    }
    else
    {
        // Severity 3 is the neutral middle: 4 sets important, 2 sets faded, 3 sets neither.
        const int severity = o.GetSeverity();
        record.important = severity > 3;
        record.faded = severity < 3;
    }
    // Appended last, so an exception from one of the overstep's getters leaves no half-filled
    // record behind.
    records.push_back(std::move(record));
}

void VLiveEventInfoData::Sort()
{
    std::stable_sort(records.begin(), records.end(), [](const VLiveEventInfo& a, const VLiveEventInfo& b) {
        // X is compared exactly, because a tolerance would break the consistent ordering that the
        // sort requires.
        return a.x < b.x || (a.x == b.x && a.kind < b.kind);
    });
}

void VLiveEventInfoData::Clear()
{
    records.clear();
}

std::wstring VLiveEventInfoData::GetMetreText(std::size_t i) const { return records.at(i).metreText; }
std::wstring VLiveEventInfoData::GetTypeText(std::size_t i) const { return records.at(i).typeText; }
std::wstring VLiveEventInfoData::GetDegreeText(std::size_t i) const { return records.at(i).degreeText; }
std::wstring VLiveEventInfoData::GetValueText(std::size_t i) const { return records.at(i).valueText; }
std::wstring VLiveEventInfoData::GetLengthText(std::size_t i) const { return records.at(i).lengthText; }
std::wstring VLiveEventInfoData::GetScoreText(std::size_t i) const { return records.at(i).scoreText; }
std::wstring VLiveEventInfoData::GetRestrictionText(std::size_t i) const { return records.at(i).restrictionText; }
bool VLiveEventInfoData::IsFramed(std::size_t i) const { return records.at(i).framed != 0; }
bool VLiveEventInfoData::IsImportant(std::size_t i) const { return records.at(i).important != 0; }
bool VLiveEventInfoData::IsFaded(std::size_t i) const { return records.at(i).faded != 0; }
// The record stays in the queue and readable after this; only RemovePainted or Clear takes it out.
void VLiveEventInfoData::SetPainted(std::size_t i) { records.at(i).painted = 1; }
bool VLiveEventInfoData::IsPainted(std::size_t i) const { return records.at(i).painted != 0; }

std::size_t VLiveEventInfoData::RemovePainted()
{
    return std::erase_if(records, [](const VLiveEventInfo& record) { return record.painted != 0; });
}
