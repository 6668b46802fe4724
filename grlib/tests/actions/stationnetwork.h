#pragma once

// A small station network for the station-way actions, inserted into a copy of the a-priori test
// database beside the fixture parks: park "Парк 1" of station "123" with the ways "5" and
// "5/1", park "Парк 'К'" of station "456" with a way "5" of its own, objects and their points on
// both ways of "Парк 1" (two points of way "5" with one label, their objects named alike in two
// parks), and a station trip of way "5" with two operator marks, one of them attached to a
// point. A transaction on a connection of the copy stands for the chart's.

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/providers/stationtrip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stationnetwork
{

// The marks of the trip, by coordinate: 9701 at 300 (free), 9702 at 500 (attached to 9714).
constexpr std::int64_t FREE_MARK = 9701;
constexpr std::int64_t ATTACHED_MARK = 9702;
// Two points of way "5" labelled "Стр - Стрелка 1"; 9711 is listed first.
constexpr std::int64_t FIRST_TWIN = 9711;
constexpr std::int64_t SECOND_TWIN = 9712;

inline const std::vector<std::string>& Statements()
{
    static const std::vector<std::string> statements = {
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9701, 1001, 'Парк 1', '1')",
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9702, 1002, 'Парк ''К''', 'К')",
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9703, 1001, 'Парк 2', '2')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9701, 9701, '5')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9702, 9701, '5/1')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9703, 9702, '5')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9704, 9703, '7')",
        "INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (9701, 9701, 'Стр', 'Стрелка')",
        "INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (9702, 9702, 'Св', 'Светофор')",
        "INSERT INTO stw_object (id, stw_park_id, name) VALUES (9701, 9701, 'Стрелка 1')",
        "INSERT INTO stw_object (id, stw_park_id, name) VALUES (9702, 9701, 'Н''2')",
        "INSERT INTO stw_object (id, stw_park_id, name) VALUES (9703, 9703, 'Стрелка 1')",
        "INSERT INTO stw_object (id, stw_park_id, name) VALUES (9704, 9701, 'Стрелка 3')",
        "INSERT INTO stw_object (id, stw_park_id, name) VALUES (9705, 9701, 'Стрелка 5')",
        "INSERT INTO stw_object (id, stw_park_id, name) VALUES (9706, 9702, 'Стрелка 9')",
        "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id)"
        " VALUES (9711, 9701, 9701, 9701, 0)",
        "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id)"
        " VALUES (9712, 9701, 9703, 9701, 0)",
        "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id)"
        " VALUES (9713, 9701, 9702, 9702, 0)",
        "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id)"
        " VALUES (9714, 9701, 9704, 9701, 0)",
        "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id)"
        " VALUES (9715, 9702, 9705, 9701, 0)",
        "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id)"
        " VALUES (9716, 9703, 9706, 9701, 0)",
        "INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs)"
        " VALUES (9701, 9701, 'st_attach.r6f', 0, 2100)",
        "INSERT INTO stw_opmark (id, stw_trail_id, abscoord, enu_opmark_type_id) VALUES (9701, 9701, 300, 100)",
        "INSERT INTO stw_opmark (id, stw_trail_id, abscoord, enu_opmark_type_id) VALUES (9702, 9701, 500, 100)",
        "INSERT INTO stw_opmark_to_point (id, stw_opmark_id, stw_point_to_object_id) VALUES (9701, 9702, 9714)",
        // Another trip of way "5", whose attachment does not hide the point from this trip.
        "INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs)"
        " VALUES (9702, 9701, 'st_other.r6f', 0, 2100)",
        "INSERT INTO stw_opmark (id, stw_trail_id, abscoord, enu_opmark_type_id) VALUES (9703, 9702, 300, 100)",
        "INSERT INTO stw_opmark_to_point (id, stw_opmark_id, stw_point_to_object_id) VALUES (9702, 9703, 9713)",
    };
    return statements;
}

} // namespace stationnetwork

// The station trip "st_attach.r6f" over the network in a database copy of its own.
class VStationNetworkTest : public VStationTripTest
{
protected:
    void SetUp() override
    {
        try
        {
            copy.Run(stationnetwork::Statements());
        }
        catch (const VException& e)
        {
            FAIL() << WStringToUtf8(e.GetFullDescription());
        }
        OpenStationTrip("st_attach.r6f");
        Connect(copy.Connect());
    }

    // The point ids attached to a mark, read in the transaction given (the chart's by default).
    std::vector<std::int64_t> Attachments(std::int64_t mark, VIBTransaction* reader = nullptr) const
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(
            reader ? *reader : *transaction,
            "select STW_POINT_TO_OBJECT_ID from STW_OPMARK_TO_POINT where STW_OPMARK_ID = ? order by 1",
            {VIBField::FromInt64(mark)}, rows);
        std::vector<std::int64_t> points;
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            points.push_back(rows.GetValue(row, 0).GetInt64());
        return points;
    }

    VAprinfoTestDatabaseCopy copy;
};
