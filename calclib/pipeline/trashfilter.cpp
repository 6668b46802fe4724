/*
 * Lets a frame through when at least one of six channel extractors yields an uncorrupted sample.
 * The count of the current run of dropped frames is zero between runs and decides when the watch's
 * callbacks are called. The text function uses none of this state and reads the frame's channels
 * and the use options itself.
 */
#include "calclib/pipeline/trashfilter.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

namespace {

// The first usable channel ends the test, so the cheap pit samples come first.
bool HasUsableGeometry(const VLiveParameter& frame)
{
    return !VPitExtractor{-1}(frame).GetCorrupt() || !VPitExtractor{1}(frame).GetCorrupt() ||
           !VWidthExtractor{}(frame).GetCorrupt() || !VRichExtractor{-1}(frame).GetCorrupt() ||
           !VRichExtractor{1}(frame).GetCorrupt() || !VLevelExtractor{}(frame).GetCorrupt();
}

} // namespace

VTrashFilter::VTrashFilter(VTrashWatch watch) : watch(std::move(watch)) {}

VTrashFilter::~VTrashFilter() { ReportUnprocessedData(L"VTrashFilter"); }

void VTrashFilter::Put(const VFramePtr& frame)
{
    if (HasUsableGeometry(*frame))
    {
        // Three dropped frames and then a good one give one call with 3; a run that lasts to the
        // data end gives none.
        if (dropped != 0 && watch.passing)
            watch.passing(*frame, dropped);
        dropped = 0;
        outputQueue.push_back(frame);
        return;
    }
    // The old count is compared, so only a run's first frame is announced, while the count grows
    // even without a callback.
    if (dropped++ == 0 && watch.dropping)
        watch.dropping(*frame);
}

std::wstring TrashChannelsText(const VLiveParameter& frame)
{
    const VDetectOptions& options = DetectOptions();
    struct VChannel
    {
        std::int32_t code;
        const VLiveChannelValue& slot;
        bool used;
    };
    // The standard gauge stands for the gauge source: a stuck sensor sticks in all of them.
    const VChannel channels[] = {
        {PIT_LEFT, frame.pitLeft, options.UsePitLeft()},   {PIT_RIGHT, frame.pitRight, options.UsePitRight()},
        {WIDTH, frame.width, options.UseWidth()},          {RICH_LEFT, frame.richLeft, options.UseRichLeft()},
        {RICH_RIGHT, frame.richRight, options.UseRichRight()}, {LEVEL, frame.level, options.UseLevel()},
    };
    std::wstring text;
    for (const VChannel& channel : channels)
    {
        if (!text.empty())
            text += L", ";
        text += GetParameterTitle(channel.code) + L": ";
        // The option is tested first, so a switched-off channel is named so even when its sample
        // is corrupt.
        if (!channel.used)
            text += L"не используется";
        else if (channel.slot.IsCorrupt() && !channel.slot.IsRawCorrupt())
            text += L"константа";
        else
            text += L"сбой";
    }
    return text;
}
