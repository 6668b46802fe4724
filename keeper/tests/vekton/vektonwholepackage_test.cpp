#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonroadpackage.h"
#include "keeper/tests/vekton/vektonrunfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The package of every kind of a small road: one direction of two ways over 20 km, two stations
// with their parks, station ways and objects; the stations under the road's default НОД.
class VektonWholePackageTest : public VVektonRunTest
{
protected:
    VektonWholePackageTest()
    {
        copy.Run({"insert into adm_nod (adm_road_id, code, name) values (1001, '4', 'По умолчанию')"});
        IdentitiesPastFixture(*copy.Connect(), VEKTON_ROAD_PACKAGE_TABLES);
        VWholeRoadDescription road;
        road.directions = 1;
        road.kilometres = 20;
        for (const VVektonPackageTable& table : VektonRoadPackage(road, false))
            builder.Write(table);
        for (VVektonEntity entity : VEKTON_ROAD_PACKAGE_ENTITIES)
            context.checked[static_cast<std::size_t>(entity)] = true;
    }

    // What keeps its id from one import to the next: parks, station ways, objects with their
    // points, and the ВЕКТОН codes.
    VRows KeptIds()
    {
        VRows ids = CommittedRows("select 'park', id, adm_station_id, code, name from stw_park order by id");
        for (const std::string& sql :
             {"select 'way', id, stw_park_id, code from stw_way order by id",
              "select 'object', id, stw_park_id, enu_object_type_id, name from stw_object order by id",
              "select 'point', id, stw_object_id, stw_way_id, bpd_id from stw_point_to_object order by id",
              "select 'code', id, adm_way_id, vekton_id from adm_vekton_code order by id"})
        {
            const VRows rows = CommittedRows(sql);
            ids.insert(ids.end(), rows.begin(), rows.end());
        }
        return ids;
    }
};

} // namespace

// The whole package imports in one run; a second run of it leaves the same rows, and the parks,
// station ways, objects and way codes under the same ids.
TEST_F(VektonWholePackageTest, EveryKindImportsInOneRunAndASecondRunLeavesTheSameRows)
{
    ASSERT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    const VMeasurementSnapshot first = TakeDatabaseSnapshot(*copy.Connect(), VSnapshotIds::WITHOUT_IDS);
    const VRows ids = KeptIds();
    // Two stations, each with its parks "00", "01" and "02" of four ways, and on each way a switch,
    // an insulated joint and a structure.
    EXPECT_EQ(Committed("select count(*) from stw_way w join stw_park p on p.id = w.stw_park_id join adm_station s "
                        "on s.id = p.adm_station_id where s.code starting with '30'"),
              L"24");
    EXPECT_EQ(Committed("select count(*) from stw_point_to_object t join stw_way w on w.id = t.stw_way_id join stw_park "
                        "p on p.id = w.stw_park_id join adm_station s on s.id = p.adm_station_id where s.code "
                        "starting with '30'"),
              L"72");
    EXPECT_FALSE(HasRow(L"E", L"-32766", L""));

    boxes.Clear();
    ASSERT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(TakeDatabaseSnapshot(*copy.Connect(), VSnapshotIds::WITHOUT_IDS), first);
    EXPECT_EQ(KeptIds(), ids);
    EXPECT_FALSE(HasRow(L"E", L"-32766", L""));
}
