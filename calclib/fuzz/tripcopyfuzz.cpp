/*
 * Opens the input as a trip file and cuts one section from it twice, through
 * CopyMeasurementsFromBlocks and through CopyMeasurements, then compares the number of frames
 * taken. SetKms runs between the opening and the copies, because the section is given by kilometre
 * and needs a kilometre list to be placed on the trip. The second copy is tried only when the
 * first succeeds, each into a fresh data set. The seeds are small synthetic trips, one of them
 * with a mark added.
 */
#include "calclib/fuzz/tripcopyfuzz.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"

#include <boost/make_shared.hpp>

#include <string>

namespace {

constexpr std::int32_t FIRST_KM = 1;

// Kms of 1000 m from the trip's first coordinate (from 0 without one).
void SetKms(VDataSet& dataSet)
{
    const VTemplateParameter<double>& coord = dataSet.GetAbsCoord();
    // The reference is taken before the load, but the condition loads first and counts afterwards,
    // so the count is that of the loaded coordinates.
    const double start = dataSet.Load(ABS_COORD) && coord.GetCount() != 0 ? coord.GetItem(0) : 0.0;
    dataSet.GetAprinfo().SetKmList({VAprinfoKmRecord(FIRST_KM, start, start + 1000),
                                    VAprinfoKmRecord(FIRST_KM + 1, start + 1000, start + 2000)});
    // The list is set by hand, so it is flagged as manual and as loaded once it is in place.
    dataSet.GetAprinfo().SetLoadMode(VAprinfo::Manual);
    dataSet.SetLoaded(APRINFO);
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const VScratchFile file(".t6f", data, size);
    const boost::shared_ptr<VDataSet> source = boost::make_shared<VDataSet>();
    // Opening has a target of its own (dataset): here only what opens is copied.
    try
    {
        source->Open(VFileName(file.GetPath()), 1);
    }
    catch (const VException&)
    {
        return;
    }
    if (!source->IsOpen())
        return;
    outcome.reached.insert("opened");
    SetKms(*source);
    VWaySection section;
    // With a first coordinate of 500, kilometre 1 runs from 500 to 1500 and this section from 501
    // to 509.
    section.start = VWayCoord(FIRST_KM, 1);
    section.end = VWayCoord(FIRST_KM, 9);

    const boost::shared_ptr<VDataSet> target = boost::make_shared<VDataSet>();
    if (!target->CopyMeasurementsFromBlocks(*source, section))
    {
        // A refusal must carry a reason and leave the target with no changed codes.
        if (target->GetLastError().empty())
            outcome.failure = "a refused copy gives no reason";
        else if (!target->GetChangedCodes().empty())
            outcome.failure = "a refused copy changed the target";
        outcome.reached.insert("refused");
        return;
    }
    outcome.reached.insert("copied");
    const std::size_t frames = target->GetAbsCoord().GetCount();
    for (std::int32_t code : target->GetChangedCodes())
    {
        // The coordinate count is the yardstick: each changed parameter must have as many values.
        // Other changed codes are passed over.
        if (VDataSet::IsVParameterCode(code) && target->GetParameter(code).GetCount() != frames)
        {
            outcome.failure = "code " + std::to_string(code) + " is not cut to the section's frames";
            return;
        }
    }
    const boost::shared_ptr<VDataSet> fromMemory = boost::make_shared<VDataSet>();
    // This comparison runs one way: a section refused by the first copy has already ended the run.
    // Only the frame counts are compared, not the values.
    if (!fromMemory->CopyMeasurements(*source, section))
        outcome.failure = "the copy from the data set refuses what the copy from the file took";
    else if (fromMemory->GetAbsCoord().GetCount() != frames)
        outcome.failure = "the two copies take different frames";
    else
        outcome.reached.insert("compared");
}

VFuzzSeed TripSeed(const std::string& name, bool withMarks)
{
    VSyntheticTripSpec spec;
    spec.length = 12;
    spec.codes = {ABS_COORD, SPEED, LEVEL, WIDTH, CORRUPT_BLOCK};
    // The corrupt stretch begins 2 past the trip's start, inside the section that Run cuts.
    spec.corrupt = {{WIDTH, spec.startCoordinate + 2, 2}};
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    const VScratchFile file(".t6f");
    WriteSyntheticTrip(file.GetPath(), spec);
    if (withMarks)
    {
        // The data set lives only in this block, so it is released before the file's bytes are
        // read below.
        const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(file.GetPath()), 2);
        VOpMark mark;
        mark.frameIndex = 20;
        mark.flags[1] = true;
        dataSet->GetOpMarks().Assign({mark}, dataSet->GetFrameCount());
        // The marks are flagged as changed before the save, and the seed takes its bytes after
        // both.
        dataSet->MarkChanged(OP_MARKS);
        dataSet->Save();
    }
    return {name, file.ReadBytes()};
}

} // namespace

VFuzzOutcome FuzzTripCopy(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "copy", data, size);
}

std::vector<VFuzzSeed> MakeTripCopySeeds()
{
    return {TripSeed("plain-trip.t6f", false), TripSeed("marked-trip.t6f", true)};
}
