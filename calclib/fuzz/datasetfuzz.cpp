#include "calclib/fuzz/datasetfuzz.h"

#include "calclib/dataset/dataset.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/lists/opmark.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"

#include <boost/make_shared.hpp>

#include <numbers>
#include <string>

namespace {

constexpr std::int32_t LAST_CODE = 266;

// Loads every code and keeps which ones loaded; false with the failure when a refusal gives no
// reason.
bool LoadEveryCode(VDataSet& dataSet, std::vector<bool>& loaded, VFuzzOutcome& outcome)
{
    loaded.assign(LAST_CODE + 1, false);
    for (std::int32_t code = 1; code <= LAST_CODE; ++code)
    {
        loaded[code] = dataSet.Load(code);
        if (!loaded[code] && dataSet.GetLastError().empty())
        {
            outcome.failure = "code " + std::to_string(code) + " does not load and gives no reason";
            return false;
        }
        outcome.reached.insert(loaded[code] ? "code loaded" : "code refused");
    }
    return true;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const VScratchFile file(".t6f", data, size);
    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(file.GetPath()), 1);
    if (!dataSet->IsOpen())
    {
        if (dataSet->GetLastError().empty())
            outcome.failure = "a file that does not open gives no reason";
        return;
    }
    outcome.reached.insert("opened");
    std::vector<bool> first;
    if (!LoadEveryCode(*dataSet, first, outcome))
        return;
    dataSet->Unload(VDataSet::ALL_CODES);
    std::vector<bool> again;
    if (!LoadEveryCode(*dataSet, again, outcome))
        return;
    for (std::int32_t code = 1; code <= LAST_CODE; ++code)
    {
        if (first[code] != again[code])
        {
            outcome.failure = "code " + std::to_string(code) + " loads differently after unloading";
            return;
        }
    }
    outcome.reached.insert("reloaded");
}

VFuzzSeed TripSeed(const std::string& name, bool station, bool lists = false)
{
    VSyntheticTripSpec spec;
    spec.length = 10;
    spec.codes = {ABS_COORD, SPEED, LEVEL, WIDTH, CORRUPT_BLOCK};
    spec.corrupt = {{WIDTH, spec.startCoordinate + 2, 2}};
    if (lists)
    {
        // Operator marks, magnetic gaps, sleeper tags and creep in the car's form (1.5 mm).
        const double x = spec.startCoordinate;
        spec.listItems = {{21, {{x + 1, 0x84}, {x + 6, 0x40}}},
                          {130, {{x + 2, 3}}},
                          {159, {{x + 3, 0xDEADBEEF}}},
                          {19, {{x + 4, 0x3FC00000}}}};
        // A camera picture and a tape page without a format.
        VPicture picture;
        picture.image = {0x89, 'P', 'N', 'G'};
        picture.name = L"image/png";
        VPicture page = picture;
        page.frameIndex = 20, page.sourceType = 3, page.name.clear();
        spec.pictureBlocks = {{228, {picture}}, {246, {picture, page}}};
    }
    if (station)
    {
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
    }
    const VScratchFile file(".t6f");
    WriteSyntheticTrip(file.GetPath(), spec);
    return {name, file.ReadBytes()};
}

// A trip of a way with all four corrupt word blocks; the hand-corrected ones are shorter than the
// trip and the main one of version 0, so the second half of the main word comes from block 158.
VFuzzSeed CorruptBlocksSeed()
{
    VSyntheticTripSpec spec;
    spec.length = 10;
    spec.codes = {ABS_COORD, WIDTH};
    spec.wordBlocks = {{13, {4, 1, std::vector<std::uint32_t>(40, 0x2)}},
                       {158, {4, 0, {0x8000, 0x400000, 0x80000}}},
                       {216, {4, 1, std::vector<std::uint32_t>(40, 0x600)}},
                       {217, {4, 1, {0x20000000}}}};
    const VScratchFile file(".t6f");
    WriteSyntheticTrip(file.GetPath(), spec);
    return {"trip-with-corrupt-blocks.t6f", file.ReadBytes()};
}

// A station trip that passes way markers: a curve closed before the end, 56° N crossed by both
// position sources, a km post and an RFID tag.
VFuzzSeed WayMarkersSeed()
{
    VSyntheticTripSpec spec;
    spec.length = 40;
    spec.codes = {ABS_COORD, SPEED, KURS, CURV, CORRUPT_BLOCK, GPS_LATITUDE, GPS_LONGITUDE, LATITUDE, LONGITUDE};
    const double x = spec.startCoordinate;
    spec.curves = {{x + 5, 5, 20, 5, 100, 0, 0}};
    spec.startLatitude = (56 - 0.0002) * std::numbers::pi / 180;
    VOpMark kmPost;
    kmPost.flags[6] = true;
    spec.listItems = {{21, {{x + 30, kmPost.GetFileWord()}}}, {159, {{x + 35, 0x80000001}}}};
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    const VScratchFile file(".t6f");
    WriteSyntheticTrip(file.GetPath(), spec);
    return {"trip-with-way-markers.t6f", file.ReadBytes()};
}

// A trip of 40 frames whose speed and course blocks (100, 101) hold 160 values each: both are
// refused, and what is derived from the course is not made.
VFuzzSeed LongerChannelsSeed()
{
    VSyntheticTripSpec spec;
    spec.length = 10;
    spec.codes = {ABS_COORD};
    spec.channelBlocks = {{100, std::vector<float>(160, 60.0f)}, {101, std::vector<float>(160, 0.5f)}};
    const VScratchFile file(".t6f");
    WriteSyntheticTrip(file.GetPath(), spec);
    return {"channels-longer-than-the-coordinate.t6f", file.ReadBytes()};
}

} // namespace

VFuzzOutcome FuzzDataSet(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "data set", data, size);
}

std::vector<VFuzzSeed> MakeDataSetSeeds()
{
    return {TripSeed("station-trip.t6f", true), TripSeed("way-trip.t6f", false),
            TripSeed("station-trip-with-lists.t6f", true, true), CorruptBlocksSeed(), WayMarkersSeed(),
            LongerChannelsSeed()};
}
