#include "calclib/lists/sideway.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double X0 = 100000;
constexpr std::int32_t SIDEWAY_BLOCK = 131;

// Trips with their coordinates only, by default 250 m (1000 frames) from X0.
class SidewayTest : public VTestFolder
{
protected:
    static VSyntheticTripSpec Spec(double start = X0, double length = 250)
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = start;
        spec.length = length;
        spec.codes = {ABS_COORD};
        return spec;
    }

    VSyntheticTrip WriteTrip(const std::string& name, const VSyntheticTripSpec& spec)
    {
        return WriteSyntheticTrip(Path(name), spec);
    }

    // A trip whose block 131 holds the records as given.
    VSyntheticTrip WriteTripWithBlock(std::uint64_t recordSize, const std::string& records)
    {
        VSyntheticTripSpec spec = Spec();
        spec.recordBlocks = {{SIDEWAY_BLOCK, {recordSize, 1, records}}};
        return WriteTrip("trip.t6f", spec);
    }

    static VTemplateParameter<double> LoadCoordinates(const VSyntheticTrip& trip)
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ);
        VTemplateParameter<double> coordinates;
        EXPECT_TRUE(coordinates.Load(file, GetParameterBlockType(ABS_COORD)));
        return coordinates;
    }
};

std::string Record(std::uint32_t start, std::uint32_t end, std::int32_t kind)
{
    return Bytes(start, end, kind);
}

// An overstep over the coordinates from start to end.
class VSpanOverstep : public VBasicOverstep
{
public:
    VSpanOverstep(double from, double to)
    {
        start = from;
        end = to;
    }
};

// Sections of every kind survive a save and a load byte for byte in 12-byte records of element
// type 10 and record version 1; records that are empty, run backwards or reach the frame count
// are dropped.
TEST_F(SidewayTest, BlockRoundTripKeepsTheSectionsOfTheTrip)
{
    const std::string kept = Record(10, 20, 1) + Record(30, 999, 2) + Record(40, 50, 3) + Record(0, 5, 4);
    const std::string dropped = Record(60, 60, 1) + Record(70, 1000, 1) + Record(80, 75, 2) + Record(1000, 1001, 3);
    const VSyntheticTrip trip = WriteTripWithBlock(12, kept + dropped);
    ASSERT_EQ(trip.frameCount, 1000u);

    VBaseDataFile file;
    file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
    VSidewayList list;
    ASSERT_TRUE(list.Load(file, SIDEWAY_BLOCK, trip.frameCount));
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), trip.frameCount);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetItem(1).start, 30u);
    EXPECT_EQ(list.GetItem(1).end, 999u);
    EXPECT_EQ(list.GetItem(3).kind, 4);

    ASSERT_TRUE(list.Save(file, SIDEWAY_BLOCK));
    EXPECT_EQ(list.GetStatus(), L"");
    VDataBlock block;
    ASSERT_TRUE(block.Load(file, SIDEWAY_BLOCK, true));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()), kept);
    EXPECT_EQ(block.GetElementType(), 10);
    EXPECT_EQ(block.GetRecordSize(), 12u);
    EXPECT_EQ(block.GetRecordCount(), 4u);
    EXPECT_EQ(block.GetParameterCode(), 1);
    EXPECT_FALSE(block.IsPacked());
}

TEST(Sideway, KindNames)
{
    const struct
    {
        std::int32_t kind;
        const wchar_t* name;
        const wchar_t* shortName;
    } cases[] = {
        {1, L"Боковой путь", L"Съезд"},
        {2, L"Половина кривой", L"Крив."},
        {3, L"Боковой путь или неразмеченная кривая", L"?"},
        {4, L"Путь", L"Путь"},
        {0, L"Неопределено", L""},
        {5, L"Неопределено", L""},
        {-1, L"Неопределено", L""},
    };
    for (const auto& c : cases)
    {
        const VSideway section{0, 1, c.kind};
        EXPECT_EQ(VSidewayList::GetKindName(section), c.name) << c.kind;
        EXPECT_EQ(VSidewayList::GetKindShortName(section), c.shortName) << c.kind;
    }
}

TEST_F(SidewayTest, RecordsOfAnotherSizeAreRefused)
{
    const VSyntheticTrip trip = WriteTripWithBlock(16, Record(10, 20, 1) + Bytes(0u) + Record(30, 40, 2) + Bytes(0u));
    VBaseDataFile file;
    file.Open(trip.fileName, VMappedFile::MODE_READ);
    VSidewayList list;
    EXPECT_FALSE(list.Load(file, SIDEWAY_BLOCK, trip.frameCount));
    EXPECT_EQ(list.GetStatus(), L"Некорректная версия или размер записи");
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(SidewayTest, SavingAnEmptyLoadedListRemovesTheBlock)
{
    const VSyntheticTrip trip = WriteTripWithBlock(12, Record(10, 20, 1));
    VBaseDataFile file;
    file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
    VSidewayList list;
    ASSERT_TRUE(list.Load(file, SIDEWAY_BLOCK, trip.frameCount));
    list.Clear();
    EXPECT_TRUE(list.Save(file, SIDEWAY_BLOCK));
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_LT(file.FindBlock(SIDEWAY_BLOCK, 0), 0);
    EXPECT_GE(file.FindBlock(GetParameterBlockType(ABS_COORD), 0), 0) << "the other blocks stay";
}

// The ends of a crossover belong to it for the crossover test but not for the frame lookup, so
// the frame record marks its end frames as off the crossover.
TEST(Sideway, CrossoverEndsAreOnItButNotInside)
{
    VSidewayList list;
    list.Assign({{100, 200, VSideway::CROSSOVER}, {300, 400, VSideway::HALF_CURVE}}, 1000);
    const struct
    {
        std::uint64_t frame;
        bool onCrossover;
        std::int64_t section;
    } cases[] = {
        {99, false, -1}, {100, true, -1}, {101, true, 0}, {199, true, 0}, {200, true, -1},
        {201, false, -1}, {300, false, -1}, {350, false, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(list.IsOnCrossover(c.frame), c.onCrossover) << c.frame;
        EXPECT_EQ(list.FindIndex(c.frame), c.section) << c.frame;
    }
}

// The flags of a frame range are IsOnCrossover of each frame, whether the range starts before,
// inside or after the sections and where crossovers overlap or touch other kinds.
TEST(Sideway, CrossoverFlagsAreTheCrossoverTestOfEachFrame)
{
    VSidewayList list;
    list.Assign({{100, 200, VSideway::CROSSOVER},
                 {150, 250, VSideway::CROSSOVER},
                 {250, 400, VSideway::HALF_CURVE},
                 {400, 400, VSideway::CROSSOVER}},
                1000);
    const std::pair<std::uint64_t, std::uint64_t> ranges[] = {{0, 99}, {90, 410}, {120, 180}, {200, 200},
                                                              {400, 400}, {401, 999}};
    for (const auto& [first, last] : ranges)
    {
        const std::vector<bool> flags = list.GetCrossoverFlags(first, last);
        ASSERT_EQ(flags.size(), last - first + 1);
        for (std::uint64_t k = first; k <= last; ++k)
            EXPECT_EQ(flags[k - first], list.IsOnCrossover(k)) << k;
    }
    EXPECT_TRUE(list.GetCrossoverFlags(10, 9).empty());
}

TEST(Sideway, IntersectionWithFrames)
{
    VSidewayList list;
    list.Assign({{100, 200, VSideway::CROSSOVER}, {300, 400, VSideway::UNMARKED_CURVE}}, 1000);
    const struct
    {
        std::uint64_t first;
        std::uint64_t last;
        bool intersects;
    } cases[] = {
        {50, 100, true},   // ends on the crossover
        {200, 250, true},  // starts on its last frame
        {250, 299, false}, // between the sections
        {290, 300, false}, // touches a section that is no crossover
        {290, 410, true},  // holds it
        {320, 380, true},  // lies inside it
        {350, 450, false}, // half over it
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Intersects(c.first, c.last), c.intersects) << c.first << "-" << c.last;
}

TEST(Sideway, CoveredFraction)
{
    VSidewayList list;
    EXPECT_EQ(list.GetCoveredFraction(0, 100), 0);
    list.Assign({{100, 200, 1}, {300, 400, 2}, {350, 450, 3}}, 1000);
    const struct
    {
        std::uint64_t first;
        std::uint64_t last;
        double fraction;
    } cases[] = {
        {120, 180, 1},          // inside one section
        {150, 250, 0.5},        // its second half
        {50, 150, 0.5},         // its first half
        {80, 230, 100.0 / 150}, // all of it
        {200, 300, 0},          // between, touching both
        {340, 420, 130.0 / 80}, // under two overlapping sections
        {360, 440, 1},          // inside the second of them
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(list.GetCoveredFraction(c.first, c.last), c.fraction) << c.first << "-" << c.last;
}

// Sections taken from an overlapping trip move to the frames of the same coordinates; a section
// with an end off the trip is dropped, and what the list held before is gone.
TEST_F(SidewayTest, CopyFromTranslatesBothEnds)
{
    const VSyntheticTrip source = WriteTrip("source.t6f", Spec());
    // X0 + 100 to X0 + 199.75
    const VSyntheticTrip target = WriteTrip("target.t6f", Spec(X0 + 100, 100));
    const VTemplateParameter<double> sourceCoordinates = LoadCoordinates(source);
    const VTemplateParameter<double> targetCoordinates = LoadCoordinates(target);

    VSidewayList from;
    // X0 + 125 to X0 + 175 and X0 + 110 to X0 + 199.5 lie on the target; X0 + 50 to X0 + 150 starts
    // before it, X0 + 150 to X0 + 200 ends after it
    from.Assign({{500, 700, 1}, {200, 600, 2}, {600, 800, 3}, {440, 798, 4}}, source.frameCount);
    VSidewayList list;
    list.Assign({{1, 2, 4}}, 5);
    EXPECT_TRUE(list.CopyFrom(from, targetCoordinates, sourceCoordinates));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), target.frameCount);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(0).start, 100u);
    EXPECT_EQ(list.GetItem(0).end, 300u);
    EXPECT_EQ(list.GetItem(0).kind, 1);
    EXPECT_EQ(list.GetItem(1).start, 40u);
    EXPECT_EQ(list.GetItem(1).end, 398u);
    EXPECT_EQ(list.GetItem(1).kind, 4);

    VSidewayList apart;
    EXPECT_TRUE(apart.CopyFrom(from, VTemplateParameter<double>(), sourceCoordinates));
    EXPECT_TRUE(apart.IsLoaded());
    EXPECT_EQ(apart.GetCount(), 0u);
}

// Oversteps that share a stretch with a crossover are excluded, whichever way the coordinates run;
// a touching one, one on another kind of section and one of no length are not.
TEST_F(SidewayTest, ExcludeOverstepsOnCrossovers)
{
    for (const bool descending : {false, true})
    {
        // both over X0 to X0 + 250
        VSyntheticTripSpec spec = Spec(descending ? X0 + 250 : X0);
        spec.descending = descending;
        spec.header.moveDirection = descending ? -1 : 1;
        const VSyntheticTrip trip = WriteTrip(descending ? "descending.t6f" : "ascending.t6f", spec);
        const VTemplateParameter<double> coordinates = LoadCoordinates(trip);
        ASSERT_EQ(coordinates.GetItem(1) < coordinates.GetItem(0), descending);

        VSidewayList list;
        list.Assign({{400, 600, VSideway::CROSSOVER}, {700, 800, VSideway::HALF_CURVE}}, trip.frameCount);
        // Frames of each overstep's start and end (in the order of travel, or reversed), and
        // whether it is excluded.
        const struct
        {
            std::size_t start;
            std::size_t end;
            bool excluded;
        } cases[] = {
            {450, 500, true}, {500, 450, true}, {550, 650, true}, {350, 700, true},
            {600, 640, false}, {360, 400, false}, {700, 780, false}, {100, 200, false}, {500, 500, false},
        };
        VOverstepList oversteps;
        for (const auto& c : cases)
            oversteps.Add(boost::make_shared<VSpanOverstep>(trip.CoordinateOf(c.start), trip.CoordinateOf(c.end)));
        list.ExcludeOversteps(oversteps, coordinates);
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            const VBasicOverstep& overstep = *oversteps.GetItem(i);
            EXPECT_EQ(overstep.IsExcluded(), cases[i].excluded) << descending << " " << i;
            EXPECT_EQ(overstep.GetExclReason(), cases[i].excluded ? L"Съезд на боковой путь" : L"")
                << descending << " " << i;
        }
    }
}

} // namespace
