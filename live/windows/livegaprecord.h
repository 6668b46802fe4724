#pragma once

// The rows of the gap list: the left and the right rail's gap of one joint in one record, paired
// from the single-side gaps the ride hands over one by one.

#include "calclib/pipeline/livezazor.h"
#include "t6flib/coords/waycoord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct VLiveGapRecord
{
    // Millimetres; -1 when that rail has no gap in the record.
    float left = -1.0f;
    float right = -1.0f;
    VWayCoord wayCoord;
    double absCoord = 0;
    std::uint32_t dpp = 0;
    std::int32_t moveDirection = 0;
    std::int32_t carOrientation = 0;

    // "12 км 346 м: левый 4 мм; правый 3 мм", each side only when present; the gaps truncated,
    // unlike the list's cells, which round them.
    std::wstring GetTitle() const;
};

// The cells of a record's row: km, metres, left and right gap (empty when absent), the distance
// to the previous record (empty for the first) and the DPP code.
std::array<std::wstring, 6> GapRowTexts(const VLiveGapRecord& record, const VLiveGapRecord* previous);

// Pairs the gaps of the two rails: a gap waits for the other rail's gap of its joint, at most
// 1 m away; the record keeps the coordinates of the gap that came first. A gap whose partner
// does not come is finished alone by the next gap, or by TakePending at a restart or the end of
// the ride.
class VLiveGapPairing
{
public:
    static constexpr double MAX_JOINT_SPREAD = 1.0;

    // The record the gap finishes, if any. A side other than -1 and +1, or a gap that is no
    // measurement (negative or not a number), is ignored.
    std::optional<VLiveGapRecord> Add(const VLiveZazor& gap);
    // The gap still waiting, which then waits no more.
    std::optional<VLiveGapRecord> TakePending();
    const std::optional<VLiveGapRecord>& GetPending() const { return pending; }
    void Clear() { pending.reset(); }

private:
    std::optional<VLiveGapRecord> pending;
};
