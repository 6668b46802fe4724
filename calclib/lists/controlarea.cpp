/*
 * Converts control areas to and from fixed 128-byte records, with the list base walking the
 * records and the two lambdas here moving the fields. Load and Save share one set of offsets and
 * must stay mirror images of each other.
 */
#include "calclib/lists/controlarea.h"

namespace {

// The stored record: the five values, the kilometres as 16 bits, then zeros up to 128 bytes.
constexpr std::size_t RECORD_SIZE = 128;
// Each offset is the sum of the field sizes before it: 4 + 8 + 4 + 8 + 4 puts START_KM at 28. The
// last field ends at byte 40. The doubles at 4 and the floats at 30 are not all naturally aligned.
constexpr std::size_t A = 0;
constexpr std::size_t B = 4;
constexpr std::size_t C = 12;
constexpr std::size_t D = 16;
constexpr std::size_t E = 24;
constexpr std::size_t START_KM = 28;
constexpr std::size_t START_M = 30;
constexpr std::size_t END_KM = 34;
constexpr std::size_t END_M = 36;

} // namespace

bool VControlAreaList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    return ReadRecords(file, blockType, RECORD_SIZE, frames, [](const std::uint8_t* record, VControlArea& area) {
        // The record has no place for precision, so a loaded area keeps the default of 20.
        area.a = ReadField<std::int32_t>(record, A);
        area.b = ReadField<double>(record, B);
        area.c = ReadField<std::int32_t>(record, C);
        area.d = ReadField<double>(record, D);
        area.e = ReadField<std::int32_t>(record, E);
        area.start = VWayCoord(ReadField<std::int16_t>(record, START_KM), ReadField<float>(record, START_M));
        area.end = VWayCoord(ReadField<std::int16_t>(record, END_KM), ReadField<float>(record, END_M));
        return true;
    });
}

bool VControlAreaList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VControlArea& area, std::uint8_t* record) {
        WriteField(record, A, area.a);
        WriteField(record, B, area.b);
        WriteField(record, C, area.c);
        WriteField(record, D, area.d);
        WriteField(record, E, area.e);
        // Kilometres must lie within -32768 to 32767 to come back unchanged from the 16-bit field.
        WriteField(record, START_KM, static_cast<std::int16_t>(area.start.km));
        WriteField(record, START_M, area.start.m);
        WriteField(record, END_KM, static_cast<std::int16_t>(area.end.km));
        WriteField(record, END_M, area.end.m);
    });
}
