/*
 * Stores the input as a block in a scratch file, loads marks from it and checks that they survive
 * being saved and loaded again. Run leaves with nothing recorded when the head cannot be read or
 * the block cannot be stored; a refused, an empty and a filled list then each have their own
 * checks. The marks are saved under the same type in the same file, so the second load sees what
 * SaveBlock left there.
 */
#include "calclib/fuzz/profilemarksfuzz.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/profile/profilemark.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cmath>
#include <string>

namespace {

constexpr std::int32_t BLOCK_TYPE = 17;

// What a mark keeps through a write: frame, kind and the height in single precision.
struct VKept
{
    std::uint64_t frame;
    bool curve;
    float height;

    // A NaN height would not equal itself; Run turns away heights that are not finite before it
    // compares.
    bool operator==(const VKept&) const = default;
};

std::vector<VKept> Kept(const VProfileMarkList& list)
{
    std::vector<VKept> kept;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VProfileMark& mark = list.GetItem(i);
        // Both lists are narrowed here, so a double height such as 10.1 still compares equal after
        // a write in single precision.
        kept.push_back({mark.frameIndex, mark.curve, static_cast<float>(mark.height)});
    }
    return kept;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VBlockInputHead head;
    if (!ReadBlockInputHead(data, size, head))
        return;
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    if (!SaveInputBlock(file, BLOCK_TYPE, head, data, size))
        return;

    const VTemplateParameter<double> coordinates = MarkTripCoordinates();
    const VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VProfileMarkList list;
    if (!list.Load(file, BLOCK_TYPE, coordinates, aprinfo))
    {
        if (list.GetStatus().empty() || list.IsLoaded() || list.GetCount() != 0)
            outcome.failure = "a refused block gives no reason, counts as loaded or holds marks";
        else
            outcome.reached.insert("refused");
        return;
    }
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VProfileMark& mark = list.GetItem(i);
        if (mark.frameIndex >= MARK_TRIP_FRAMES || !std::isfinite(mark.height) || !std::isfinite(mark.coordinate))
        {
            outcome.failure = "a mark lies past the trip or has no finite height or coordinate";
            return;
        }
        // Version 2 records carry the frame number itself, so the coordinate must match the table
        // exactly. The range check above comes first because the frame is used as an index here.
        if (head.first == 2 && mark.coordinate != coordinates.GetItem(mark.frameIndex))
        {
            outcome.failure = "a mark of the current form is not at its frame's coordinate";
            return;
        }
    }
    const std::vector<VKept> kept = Kept(list);
    if (kept.empty())
    {
        // The block was in the file a moment ago, so a negative FindBlock result shows that the
        // save removed it.
        if (!list.SaveBlock(file, BLOCK_TYPE, coordinates) || file.FindBlock(BLOCK_TYPE, 0) >= 0)
            outcome.failure = "an empty list leaves its block in the file";
        else
            outcome.reached.insert("read empty");
        return;
    }
    outcome.reached.insert("marks read");
    VProfileMarkList back;
    // The order matters: loading is tried only after a successful save, and the marks are compared
    // only after a successful load.
    if (!list.SaveBlock(file, BLOCK_TYPE, coordinates) || !back.Load(file, BLOCK_TYPE, coordinates, aprinfo) ||
        Kept(back) != kept)
        outcome.failure = "the marks written do not read back as they were";
    else
        outcome.reached.insert("written");
}

std::string Record(std::uint32_t frame, std::int32_t kind, float height)
{
    // The fields fill bytes 0 to 11 and the other 52 stay zero.
    std::string record(64, '\0');
    Put(record, 0, frame);
    Put(record, 4, kind);
    Put(record, 8, height);
    return record;
}

std::string WayRecord(std::int32_t km, float m, double height)
{
    std::string record(16, '\0');
    Put(record, 0, km);
    Put(record, 4, m);
    Put(record, 8, height);
    return record;
}

} // namespace

VFuzzOutcome FuzzProfileMarks(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "profile marks", data, size);
}

std::vector<VFuzzSeed> MakeProfileMarkSeeds()
{
    // Frame 12000 is the first past the trip, whose last is 11999. The count of 1000000 comes with
    // a single record. 1e39 is a finite double but exceeds the largest float, about 3.4e38.
    return {{"two-records.v2", BlockInput(2, 2, 64, Record(40, 1, 150.5f) + Record(8000, 2, 151.0f))},
            {"past-the-trip.v2", BlockInput(2, 1, 64, Record(12000, 1, 0))},
            {"other-kind.v2", BlockInput(2, 1, 64, Record(40, 3, 0))},
            {"way-coordinates.v1", BlockInput(1, 2, 16, WayRecord(12, 100.0f, 10.0) + WayRecord(14, 999.0f, -2.5))},
            {"count-past-data.v0", BlockInput(0, 1000000, 16, WayRecord(13, 5.0f, 1.0))},
            {"records-of-32.v2", BlockInput(2, 1, 32, std::string(32, '\0'))},
            {"height-past-float.v1", BlockInput(1, 2, 16, WayRecord(13, 5.0f, 1.0) + WayRecord(13, 6.0f, 1e39))}};
}
