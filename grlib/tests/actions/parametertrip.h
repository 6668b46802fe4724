#pragma once

// The trip of the parameter editing actions' tests: 300 m from 100 km (frames 0.25 m apart, 1200
// of them), with four records at GAP_FRAMES in each left gap and rail-length channel and in the
// left beacon list, and the level flagged corrupt over frames 600 to 639 in the file. A test
// selects its section by frames.

#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/tests/actions/routerecorder.h"
#include "grlib/tests/providers/curvestrip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VParameterActionTest : public VCurvesTripTest
{
public:
    static constexpr std::array<std::size_t, 4> GAP_FRAMES{100, 200, 300, 400};
    // The level frames the file flags corrupt.
    static constexpr std::size_t CORRUPT_LEVEL_FIRST = 600;
    static constexpr std::size_t CORRUPT_LEVEL_LAST = 639;
    // The left rail's gap channels of every source and its rail lengths, with their block types.
    struct VGapChannel
    {
        std::int32_t code;
        std::uint32_t blockType;
    };
    static constexpr std::array<VGapChannel, 5> GAP_CHANNELS{
        {{ZAZOR_LEFT, 113}, {MAG_ZAZOR_LEFT, 205}, {PPR_ZAZOR_LEFT, 279}, {RA_ZAZOR_LEFT, 295}, {RAIL_LEN_LEFT, 233}}};

    static VSyntheticTripSpec ParameterSpec();

protected:
    void SetUp() override { Open(ParameterSpec()); }

    // The section from the coordinate of one frame to that of the other, dragged in that order.
    void Select(std::size_t from, std::size_t to);
    // The trip file opened afresh: what the file holds.
    boost::shared_ptr<VDataSet> Reopen() const;
    // The corrupt flag of each record of a gap, rail-length or beacon list, in frame order.
    std::vector<bool> RecordFlags(std::int32_t code);
    // The text of the history's last record; empty without records.
    std::wstring LastHistoryText();

    std::shared_ptr<VSelectionInfo> selection = std::make_shared<VSelectionInfo>();
};
