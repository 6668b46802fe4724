#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/fixtures/legacyaprinfo.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <bit>
#include <gtest/gtest.h>

namespace {

constexpr double X0 = 100000;

// 250 m station trips from X0 (needing no a-priori block) with the coordinates and the speed.
class BlockLoaderTest : public VTestFolder
{
protected:
    VSyntheticTrip WriteTrip(VSyntheticTripSpec spec)
    {
        spec.startCoordinate = X0;
        spec.length = 250;
        spec.codes = {ABS_COORD, SPEED};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        return WriteSyntheticTrip(Path("trip.t6f"), spec);
    }

    static boost::shared_ptr<VDataSet> OpenTrip(const VSyntheticTrip& trip)
    {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        return dataSet;
    }
};

// A curve with whole marks over frames first to first + 30.
VCurve Curve(std::uint64_t first)
{
    VCurve curve;
    for (std::uint64_t i = 0; i < 4; ++i)
    {
        curve.AddPlanMark(first + i * 10, i == 0 || i == 3 ? 0 : 700);
        curve.AddLevelMark(first + i * 10, i == 0 || i == 3 ? 0 : 90);
    }
    return curve;
}

// An older trip holds its a-priori information only in block 10, in a fixed layout: it is read
// from there, the newer block first missing; a loaded container is not read again, even from a
// block the file lacks.
TEST_F(BlockLoaderTest, AprinfoOfAnOlderTripComesFromBlock10)
{
    VSyntheticTripSpec spec;
    spec.legacyAprinfoBlocks = {{10, MakeLayout1Sample()}};
    const VSyntheticTrip trip = WriteTrip(spec);

    VBaseDataFile file;
    file.Open(trip.fileName, VMappedFile::MODE_READ);
    VAprinfo info;
    EXPECT_FALSE(info.ReadFromFile(file, VTime(), 229));
    EXPECT_EQ(info.message, L"Отсутствует блок данных в файле");
    EXPECT_FALSE(info.IsLoaded());

    ASSERT_TRUE(info.ReadFromFile(file, VTime(), 10)) << WStringToUtf8(info.message);
    EXPECT_EQ(info.paramCode, APRINFO);
    EXPECT_EQ(info.GetLoadMode(), VAprinfo::FromFile);
    EXPECT_EQ(info.dirName, L"Москва - Тверь");
    ASSERT_EQ(info.kmList.GetCount(), 2u);
    EXPECT_EQ(info.kmList.GetItem(1).km, 101);

    info.speedStatus = 5;
    EXPECT_TRUE(info.ReadFromFile(file, VTime(), 229));
    EXPECT_EQ(info.speedStatus, 5);
    EXPECT_EQ(info.paramCode, APRINFO);
    file.Close();

    const auto dataSet = OpenTrip(trip);
    ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
    ASSERT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
    EXPECT_EQ(dataSet->GetAprinfo().paramCode, APRINFO);
    EXPECT_EQ(dataSet->GetAprinfo().kmList.GetCount(), 2u);
}

// Curves are placed by the trip's coordinates: without them, or without an open file, nothing is
// read and the list stays not loaded; once the coordinates are there the same list loads.
TEST_F(BlockLoaderTest, CurvesLoadOnlyAgainstLoadedCoordinatesOfAnOpenFile)
{
    const VSyntheticTrip trip = WriteTrip(VSyntheticTripSpec());
    VBaseDataFile file;
    file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
    VTemplateParameter<double> coordinates;
    {
        VTemplateParameter<double> stored;
        ASSERT_TRUE(stored.Load(file, GetParameterBlockType(ABS_COORD)));
        VCurveList written;
        ASSERT_TRUE(written.CopyFrom(VCurveList(), stored, stored));
        written.Add(Curve(100));
        ASSERT_TRUE(written.WriteBlock(file, VCurveList::CURVE_MARKS_BLOCK));
    }

    VCurveList curves;
    EXPECT_FALSE(curves.Load(file, VCurveList::CURVE_MARKS_BLOCK, coordinates));
    EXPECT_EQ(curves.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_FALSE(curves.IsLoaded());
    EXPECT_EQ(curves.GetCount(), 0u);

    ASSERT_TRUE(coordinates.Load(file, GetParameterBlockType(ABS_COORD)));
    ASSERT_TRUE(curves.Load(file, VCurveList::CURVE_MARKS_BLOCK, coordinates)) << WStringToUtf8(curves.GetStatus());
    ASSERT_EQ(curves.GetCount(), 1u);
    EXPECT_EQ(curves.GetItem(0).GetPlanMarkCount(), 4u);
    EXPECT_EQ(curves.GetItem(0).GetPlanMark(1), (VCurveMark{110, 700}));

    file.Close();
    VCurveList closed;
    EXPECT_FALSE(closed.Load(file, VCurveList::CURVE_MARKS_BLOCK, coordinates));
    EXPECT_EQ(closed.GetStatus(), L"Файл данных не загружен");
    EXPECT_FALSE(closed.IsLoaded());
}

// Every creep-type list of the data set is in frame order after loading, whatever the order of
// the stored records; the plain load keeps the stored order.
TEST_F(BlockLoaderTest, CreepListsAreInFrameOrderAfterLoading)
{
    const struct
    {
        std::int32_t code;
        std::uint32_t type;
    } lists[] = {{UGON_LEFT, 19}, {UGON_RIGHT, 20}, {BEACONS_LEFT, 275}, {BEACONS_RIGHT, 276}, {SLEEPERS, 277}};
    const std::vector<VSyntheticListItem> stored = {{X0 + 40, std::bit_cast<std::uint32_t>(3.0f)},
                                                    {X0 + 12, std::bit_cast<std::uint32_t>(1.0f)},
                                                    {X0 + 25, std::bit_cast<std::uint32_t>(2.0f)}};
    VSyntheticTripSpec spec;
    for (const auto& list : lists)
        spec.listItems[list.type] = stored;
    const VSyntheticTrip trip = WriteTrip(spec);
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ);
        VUgonList plain;
        ASSERT_TRUE(plain.Load(file, 19, trip.frameCount));
        ASSERT_EQ(plain.GetCount(), 3u);
        EXPECT_EQ(plain.GetItem(0).value, 3.0f);
    }

    const auto dataSet = OpenTrip(trip);
    ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
    for (const auto& list : lists)
    {
        ASSERT_TRUE(dataSet->Load(list.code)) << list.code;
        const VUgonList& loaded = dataSet->GetUgonList(list.code);
        ASSERT_EQ(loaded.GetCount(), 3u) << list.code;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(loaded.GetItem(i).value, float(i + 1)) << list.code << " " << i;
        EXPECT_EQ(loaded.GetItem(0).frameIndex, trip.FrameAt(X0 + 12)) << list.code;
        EXPECT_EQ(loaded.GetItem(2).frameIndex, trip.FrameAt(X0 + 40)) << list.code;
    }
}

// The data set's side-track sections are sorted by their first frame, whatever the stored order.
TEST_F(BlockLoaderTest, SideTracksAreSortedByTheirFirstFrame)
{
    const VSyntheticTrip trip = WriteTrip(VSyntheticTripSpec());
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VSidewayList stored;
        stored.Assign({{300, 400, 1}, {50, 120, 3}, {200, 260, 2}}, trip.frameCount);
        ASSERT_TRUE(stored.Save(file, 131));
    }

    const auto dataSet = OpenTrip(trip);
    ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
    ASSERT_TRUE(dataSet->Load(SIDEWAYS)) << WStringToUtf8(dataSet->GetLastError());
    const VSidewayList& sideways = dataSet->GetSideways();
    ASSERT_EQ(sideways.GetCount(), 3u);
    const std::uint64_t starts[] = {50, 200, 300};
    const std::int32_t kinds[] = {3, 2, 1};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sideways.GetItem(i).start, starts[i]) << i;
        EXPECT_EQ(sideways.GetItem(i).kind, kinds[i]) << i;
    }
}

} // namespace
