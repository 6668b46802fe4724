/*
 * Builds the synthetic trip that the parameter editing tests open, and reads back what an edit did
 * to it. ParameterSpec fixes the records by frame number, Select turns frames into the section's
 * coordinates, and the remaining helpers look at the open data set, except Reopen, which loads the
 * trip file into a second one.
 */
#include "grlib/tests/actions/parametertrip.h"

#include "baselib/core/exception.h"

#include <cstring>

VSyntheticTripSpec VParameterActionTest::ParameterSpec()
{
    VSyntheticTripSpec spec = Spec(300);
    // 300 m / 0.25 m gives 1200 values; -1 fills the frames between the four records.
    const auto frames = static_cast<std::size_t>(spec.length / syntheticFrameStep);
    std::vector<float> channel(frames, -1);
    for (const std::size_t frame : GAP_FRAMES)
        channel[frame] = 8;
    for (const VGapChannel& gap : GAP_CHANNELS)
        spec.channelBlocks[gap.blockType] = channel;
    std::vector<VSyntheticListItem> beacons;
    for (const std::size_t frame : GAP_FRAMES)
    {
        // A list item carries a 32-bit word, so the float's bits are copied unchanged; a cast
        // would store the integer 12 instead.
        const float shift = 12;
        std::uint32_t word = 0;
        std::memcpy(&word, &shift, sizeof word);
        beacons.push_back({spec.startCoordinate + syntheticFrameStep * double(frame), word});
    }
    spec.listItems[275] = beacons;
    // The length is 40 * 0.25 - 0.1 = 9.9 m: it covers frame 639 at 9.75 m from the start and
    // stops short of frame 640 at 10 m.
    spec.corrupt = {{LEVEL, spec.startCoordinate + syntheticFrameStep * double(CORRUPT_LEVEL_FIRST),
                     syntheticFrameStep * double(CORRUPT_LEVEL_LAST - CORRUPT_LEVEL_FIRST + 1) - 0.1}};
    return spec;
}

void VParameterActionTest::Select(std::size_t from, std::size_t to)
{
    // The ends are not sorted, so a test can drag from right to left by passing the larger frame
    // first.
    selection->SetStart(trip.CoordinateOf(from));
    selection->SetEnd(trip.CoordinateOf(to));
}

boost::shared_ptr<VDataSet> VParameterActionTest::Reopen() const
{
    auto reopened = boost::make_shared<VDataSet>();
    // Edits that were not saved do not show here, since this data set shares nothing with the
    // fixture's but the file name.
    reopened->Open(VFileName(trip.fileName), 1);
    EXPECT_TRUE(reopened->IsOpen()) << WStringToUtf8(reopened->GetLastError());
    return reopened;
}

std::vector<bool> VParameterActionTest::RecordFlags(std::int32_t code)
{
    std::vector<bool> flags;
    if (code == BEACONS_LEFT)
    {
        const VUgonList& beacons = dataSet->GetUgonList(code);
        for (std::size_t i = 0; i < beacons.GetCount(); ++i)
            flags.push_back(beacons.GetItem(i).corrupt);
    }
    else
    {
        // Any code other than BEACONS_LEFT is read as a gap list, rail lengths included.
        const VZazorList& gaps = dataSet->GetZazorList(code);
        for (std::size_t i = 0; i < gaps.GetCount(); ++i)
            flags.push_back(gaps.IsCorrupt(i));
    }
    return flags;
}

std::wstring VParameterActionTest::LastHistoryText()
{
    const VHistory& history = dataSet->GetHistory();
    return history.GetCount() == 0 ? std::wstring() : history.GetItem(history.GetCount() - 1).GetText();
}
