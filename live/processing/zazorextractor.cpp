/*
 * Turns the rail gap channels of each incoming frame into records and queues them until the ride
 * thread drains the queue. A frame adds zero, one or two records, left before right.
 */
#include "live/processing/zazorextractor.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"

#include <array>
#include <utility>

void VLiveZazorExtractor::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    static constexpr std::array<std::pair<std::int32_t, std::int32_t>, 2> SIDES{{{-1, ZAZOR_LEFT}, {1, ZAZOR_RIGHT}}};
    const VSituation& situation = CurrentSituation();
    for (const auto& [side, code] : SIDES)
    {
        const float value = frame->GetFloatChannel(code).GetValue();
        // The negated test also rejects a not-a-number value, which "value < 0" would let through;
        // a gap of exactly 0 is still recorded.
        if (!(value >= 0))
            continue;
        VLiveZazor gap;
        gap.side = side;
        gap.value = value;
        gap.absCoord = frame->coord;
        const bool pprCounter = VSingleton<VCalcOptions>::Instance().GetOption(L"USE_DPP_PPR").IsYes();
        gap.dpp = pprCounter ? frame->pprDpp.GetValue() : static_cast<std::int32_t>(frame->dpp);
        gap.wayCoord = situation.GetRealCoord(frame->coord);
        gap.moveDirection = situation.GetMoveDirection();
        gap.carOrientation = situation.GetCarOrientation();
        gaps.push_back(gap);
    }
}

std::vector<VLiveZazor> VLiveZazorExtractor::TakeGaps()
{
    // Copied out before the clear, so a record is handed over once.
    std::vector<VLiveZazor> taken(gaps.begin(), gaps.end());
    gaps.clear();
    return taken;
}
