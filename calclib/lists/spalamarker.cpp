/*
 * Reads and writes sleeper marks as fixed 8-byte records, leaving the block handling to
 * ReadRecords and WriteRecords and supplying the field layout and the test that keeps a mark.
 */
#include "calclib/lists/spalamarker.h"

namespace {
constexpr std::size_t RECORD_SIZE = 8;
}

bool VSpalaMarkerList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    return ReadRecords(file, blockType, RECORD_SIZE, frames,
                       [frames](const std::uint8_t* record, VSpalaMarker& marker) {
                           marker.frameIndex = ReadField<std::uint32_t>(record, 0);
                           marker.value = ReadField<std::uint32_t>(record, 4);
                           // With 100 frames, a mark at 99 is kept and one at 100 is dropped.
                           return marker.frameIndex < frames;
                       });
}

bool VSpalaMarkerList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VSpalaMarker& marker, std::uint8_t* record) {
        WriteField(record, 0, static_cast<std::uint32_t>(marker.frameIndex));
        WriteField(record, 4, marker.value);
    });
}
