/*
 * Joins single-side gaps into joint records and formats those records for the list and for titles.
 * The pairing holds at most one waiting record: each accepted gap either completes it and empties
 * the slot, or takes its place and pushes it out unpaired.
 */
#include "live/windows/livegaprecord.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <cmath>
#include <utility>

namespace {

std::wstring GapCell(float gap)
{
    return gap < 0 ? std::wstring() : Utf8ToWString(ClassicFixedText(gap, 0));
}

VLiveGapRecord MakeRecord(const VLiveZazor& gap)
{
    VLiveGapRecord record;
    (gap.side < 0 ? record.left : record.right) = gap.value;
    record.wayCoord = gap.wayCoord;
    record.absCoord = gap.absCoord;
    // The counter travels as a signed field; its code is unsigned.
    record.dpp = static_cast<std::uint32_t>(gap.dpp);
    record.moveDirection = gap.moveDirection;
    record.carOrientation = gap.carOrientation;
    return record;
}

} // namespace

std::wstring VLiveGapRecord::GetTitle() const
{
    std::wstring title = WayCoordToString(wayCoord) + L": ";
    // Truncation makes 4.7 read as 4 here. A gap of 0 is a measurement and is written; only the
    // negative default is left out.
    if (left >= 0)
        title += L"левый " + Utf8ToWString(ClassicFixedText(std::trunc(left), 0)) + L" мм";
    if (left >= 0 && right >= 0)
        title += L"; ";
    if (right >= 0)
        title += L"правый " + Utf8ToWString(ClassicFixedText(std::trunc(right), 0)) + L" мм";
    return title;
}

std::array<std::wstring, 6> GapRowTexts(const VLiveGapRecord& record, const VLiveGapRecord* previous)
{
    // The absolute value keeps the step positive whether the coordinate grows or falls along the
    // ride.
    const std::wstring step =
        previous ? Utf8ToWString(ClassicFixedText(std::fabs(record.absCoord - previous->absCoord), 0)) : std::wstring();
    return {std::to_wstring(record.wayCoord.km),
            Utf8ToWString(ClassicFixedText(record.wayCoord.m, 0)),
            GapCell(record.left),
            GapCell(record.right),
            step,
            std::to_wstring(record.dpp)};
}

std::optional<VLiveGapRecord> VLiveGapPairing::Add(const VLiveZazor& gap)
{
    // Written as a negated comparison because NaN fails every ordering test: "gap.value < 0" would
    // let it through.
    if ((gap.side != -1 && gap.side != 1) || !(gap.value >= 0))
        return std::nullopt;
    if (pending)
    {
        float& partner = gap.side < 0 ? pending->left : pending->right;
        // The partner side must still be empty, so a second gap of the same rail never overwrites
        // the first. A left gap at 100.0 and a right one at 100.6 become one record at 100.0.
        if (std::fabs(gap.absCoord - pending->absCoord) <= MAX_JOINT_SPREAD && partner < 0)
        {
            partner = gap.value;
            return std::exchange(pending, std::nullopt);
        }
    }
    // With a left gap waiting at 100.0, another at 112.5 returns the first alone and waits itself.
    // With nothing waiting, the result is empty.
    return std::exchange(pending, MakeRecord(gap));
}

std::optional<VLiveGapRecord> VLiveGapPairing::TakePending()
{
    return std::exchange(pending, std::nullopt);
}
