/*
 * Puts the fuzz input into a block of a scratch trip file, loads the line marks from it and, when
 * marks come back, saves them over the block and loads them into a second list. Run judges each
 * stage through the outcome: failure holds the broken promise, reached the branches the input got
 * to. FuzzLineMarks hands Run to the shared wrapper, and MakeLineMarkSeeds builds inputs in the
 * byte form Run takes apart.
 */
#include "calclib/fuzz/linemarksfuzz.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/lists/linemark.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/fuzz/scratchfile.h"

#include <string>

namespace {

constexpr std::int32_t BLOCK_TYPE = 22;

std::vector<std::uint64_t> Frames(const VLineMarkList& list)
{
    std::vector<std::uint64_t> frames;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        frames.push_back(list.GetItem(i).frameIndex);
    return frames;
}

// An input whose head cannot be read or whose block cannot be saved ends the run with neither a
// failure nor a branch reached.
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
    VLineMarkList list;
    if (!list.Load(file, BLOCK_TYPE, coordinates, aprinfo))
    {
        if (list.GetStatus().empty() || list.IsLoaded() || list.GetCount() != 0)
            outcome.failure = "a refused block gives no reason, counts as loaded or holds marks";
        else
            outcome.reached.insert("refused");
        return;
    }
    const std::vector<std::uint64_t> frames = Frames(list);
    for (std::uint64_t frame : frames)
    {
        // The index is unsigned, so a position before the start that had wrapped round would fail
        // this bound too.
        if (frame >= MARK_TRIP_FRAMES)
        {
            outcome.failure = "a mark lies past the trip";
            return;
        }
    }
    if (frames.empty())
    {
        // An empty list removes the block.
        if (!list.Save(file, BLOCK_TYPE) || file.FindBlock(BLOCK_TYPE, 0) >= 0)
            outcome.failure = "an empty list leaves its block in the file";
        else
            outcome.reached.insert("read empty");
        return;
    }
    outcome.reached.insert("marks read");
    VLineMarkList back;
    // The || order matters: the second list loads from the block the first has just saved. Frame
    // indexes and their order are compared, not a mark's other fields.
    if (!list.Save(file, BLOCK_TYPE) || !back.Load(file, BLOCK_TYPE, coordinates, aprinfo) || Frames(back) != frames)
        outcome.failure = "the marks written do not read back as they were";
    else
        outcome.reached.insert("written");
}

std::string Record(std::uint32_t frame, std::int32_t kind)
{
    std::string record(64, '\0');
    Put(record, 0, frame);
    Put(record, 4, kind);
    return record;
}

// A group head claiming `count` marks, followed by the marks at these way coordinates.
std::string Group(std::uint32_t count, const std::vector<VWayCoord>& marks)
{
    // The head takes 44 bytes and each mark 12, so two marks make 44 + 24 = 68 bytes. The count is
    // written as given and not taken from the marks, which lets a seed claim 1000000 marks and
    // hold one.
    std::string group(44, '\0');
    Put(group, 32, count);
    for (const VWayCoord& mark : marks)
    {
        std::string entry(12, '\0');
        Put(entry, 4, mark.km);
        Put(entry, 8, mark.m);
        group += entry;
    }
    return group;
}

} // namespace

VFuzzOutcome FuzzLineMarks(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "straight marks", data, size);
}

std::vector<VFuzzSeed> MakeLineMarkSeeds()
{
    // Two groups of 68 and 56 bytes; the 3 passed with them below is the marks of both, 2 + 1.
    const std::string groups = Group(2, {{12, 100.0f}, {13, 250.5f}}) + Group(1, {{14, 10.0f}});
    return {{"two-records.v2", BlockInput(2, 2, 64, Record(40, 3) + Record(8000, 3))},
            {"other-kind.v2", BlockInput(2, 1, 64, Record(40, 1))},
            {"groups.v0", BlockInput(0, 3, 12, groups)},
            {"count-past-data.v1", BlockInput(1, 1, 12, Group(1000000, {{12, 5.0f}}))},
            {"records-of-32.v2", BlockInput(2, 1, 32, std::string(32, '\0'))}};
}
