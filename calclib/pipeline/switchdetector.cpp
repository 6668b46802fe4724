#include "calclib/pipeline/switchdetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

constexpr double HOLD_DISTANCE = 60.0;
// The course goes with the mark in ten-thousandths of a radian.
constexpr double COURSE_SCALE = 10000.0;

// A mark flag, the use option it needs (none for nullptr), and the switch element it reports.
struct VSwitchRule
{
    std::size_t flag;
    const wchar_t* option;
    std::int32_t kind;
    std::int32_t side;
};

// The first rule that holds wins. Flag 4 needs no option, so it always ends the search before
// the rail-profile rules.
constexpr std::array<VSwitchRule, 7> SWITCH_RULES{{
    {7, L"USE_SWITCHES_LEFT", 1, -1},
    {8, L"USE_SWITCHES_RIGHT", 1, 1},
    {4, nullptr, 1, 0},
    {11, L"USE_SWITCHES_LEFT_PPR", 1, -1},
    {12, L"USE_SWITCHES_RIGHT_PPR", 1, 1},
    {9, L"USE_SWITCHES_LEFT_PPR", 2, -1},
    {10, L"USE_SWITCHES_RIGHT_PPR", 2, 1},
}};

const VSwitchRule* FindRule(const VLiveParameter& frame)
{
    for (const VSwitchRule& rule : SWITCH_RULES)
        if (frame.marks.flags.Get(rule.flag) &&
            (rule.option == nullptr || DetectOptions().GetOption(rule.option).IsYes()))
            return &rule;
    return nullptr;
}

} // namespace

VSwitchDetector::~VSwitchDetector() { ReportUnprocessedData(L"VSwitchDetector"); }

void VSwitchDetector::Put(const VFramePtr& frame)
{
    if (const VSwitchRule* rule = FindRule(*frame))
    {
        const double course = GetKursSample(*frame).value;
        VSituationSwitchMark mark;
        mark.kind = rule->kind;
        mark.coord = frame->absCoord;
        mark.side = rule->side;
        mark.value = std::isfinite(course) ? std::llround(course * COURSE_SCALE) : 0;
        CheckedCurrentSituation().AddSwitchMark(mark);
    }
    held.push_back(frame);
    if (std::fabs(held.front()->absCoord - held.back()->absCoord) > HOLD_DISTANCE)
    {
        outputQueue.push_back(std::move(held.front()));
        held.pop_front();
    }
}

void VSwitchDetector::Flush()
{
    for (const VFramePtr& frame : held)
        outputQueue.push_back(frame);
    held.clear();
}
