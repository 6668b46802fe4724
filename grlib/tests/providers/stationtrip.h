#pragma once

// Station-way trips of the fixture park (calclib/tests/fixtures/sql/80_stationobjects.sql) for
// the tests of the station providers: a synthetic trip under a file name of an stw_trail row,
// opened as a data set whose profile is the frame index, and a transaction on a connection of
// the test database, rolled back when the connection closes at the end of the test.

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "grlib/tests/providers/tripdataset.h"

#include <filesystem>
#include <memory>
#include <string>

class VStationTripTest : public VTripDataSetTest
{
protected:
    // A trip of 2100 m from coordinate 0 (a frame every 0.25 m) under the file name, its profile
    // (cm) the frame index, so that the profile at X is 4 X.
    void OpenStationTrip(const std::string& name)
    {
        VSyntheticTripSpec spec = Spec(2100);
        spec.startCoordinate = 0;
        trip = WriteSyntheticTrip((folder / name).wstring(), spec);
        dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
        ASSERT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
        ASSERT_TRUE(dataSet->Load(PROFILE)) << WStringToUtf8(dataSet->GetLastError());
        Fill(PROFILE, [](std::size_t frame) { return double(frame); });
    }

    // A data set without frames: a new empty trip file under the file name, in a folder of its
    // own.
    void OpenTripWithoutFrames(const std::string& name)
    {
        std::filesystem::create_directories(folder / "noframes");
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->CreateFile(VFileName((folder / "noframes" / name).wstring())))
            << WStringToUtf8(dataSet->GetLastError());
        dataSet->Load(ABS_COORD);
        ASSERT_EQ(dataSet->GetAbsCoord().GetCount(), 0u);
    }

    // The connection and a transaction on it.
    void Connect(const std::shared_ptr<VIBDatabase>& connection)
    {
        database = connection;
        transaction = std::make_shared<VIBTransaction>();
        database->StartTransaction(*transaction);
    }
    void ConnectShared() { Connect(VAprinfoTestDatabase::Get().Connect()); }

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
};
