#pragma once

// What the tests of the oversteps loader and its kilometre rating share: a private schema
// database, a trip of the fixture way with stored oversteps of the test's choice, its header row,
// and one run of the loader in a transaction committed afterwards.

#include "baselib/core/exception.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/oversteploader.h"
#include "calclib/measurements/trailheader.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class VOverstepsLoadTest : public VTestFolder
{
protected:
    // The a-priori kms of the fixture way: number and the absolute coordinate of its metre 1.
    struct VFixtureKm
    {
        std::int32_t km;
        double base;
    };
    static constexpr VFixtureKm FIXTURE_KMS[] = {{10, 10001}, {11, 11001}, {12, 12001},
                                                 {13, 13200}, {14, 14100}, {15, 15100}};

    // The km and metre of an absolute coordinate of the fixture way.
    static VWayCoord WayAt(double x)
    {
        VWayCoord way(FIXTURE_KMS[0].km, static_cast<float>(x - FIXTURE_KMS[0].base + 1));
        for (const VFixtureKm& km : FIXTURE_KMS)
            if (x >= km.base)
                way = VWayCoord(km.km, static_cast<float>(x - km.base + 1));
        return way;
    }

    // An overstep of the type and degree centred at the coordinate, under the speeds.
    static VStoredOverstepSpec At(std::uint32_t type, double x, std::uint64_t degree = 2,
                                  const VSpeeds& speeds = VSpeeds(120, 80, 90))
    {
        VStoredOverstepSpec spec;
        spec.type = type;
        spec.coordinate = x;
        spec.way = WayAt(x);
        spec.degree = degree;
        spec.speeds = speeds;
        return spec;
    }

    // A crossover to a side track over the frames of [from, to] of a trip of that description.
    static void AddCrossover(VSyntheticTripSpec& spec, double from, double to) { AddSideway(spec, from, to, 1); }
    // A side-track section of the kind (1 crossover ... 4 track) over the frames of [from, to].
    static void AddSideway(VSyntheticTripSpec& spec, double from, double to, std::uint32_t kind)
    {
        const std::uint32_t record[3] = {static_cast<std::uint32_t>((from - spec.startCoordinate) / syntheticFrameStep),
                                         static_cast<std::uint32_t>((to - spec.startCoordinate) / syntheticFrameStep),
                                         kind};
        std::string bytes(sizeof(record), '\0');
        std::memcpy(bytes.data(), record, sizeof(record));
        spec.recordBlocks[131].recordSize = sizeof(record);
        spec.recordBlocks[131].bytes += bytes;
    }

    // Writes the trip file with the stored oversteps (none: no block of them), opens it with the
    // a-priori information of the fixture database and writes its header row.
    boost::shared_ptr<VDataSet> OpenTrip(const VOverstepAnalysisList* oversteps,
                                         const VSyntheticTripSpec& spec = MeasurementTripSpec(5000),
                                         const std::string& name = "trip.t6f")
    {
        const std::wstring path = Path(name);
        try
        {
            WriteSyntheticTrip(path, spec);
            if (oversteps)
                SaveStoredOversteps(path, *oversteps);
        }
        catch (const VException& failure)
        {
            ADD_FAILURE() << WStringToUtf8(failure.GetFullDescription());
        }
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(path), 1);
        EXPECT_TRUE(dataSet->IsOpen()) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->LoadAprinfo(db.GetDatabase(), VTime(), 3)) << dataSet->GetAprinfo().message;
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        EXPECT_EQ(AddTrailHeader(db.GetDatabase(), transaction, dataSet), L"");
        tripId = GetTrailId(db.GetDatabase(), transaction, dataSet->GetFileName().GetName());
        db.GetDatabase()->Commit(transaction);
        EXPECT_GT(tripId, 0);
        return dataSet;
    }
    boost::shared_ptr<VDataSet> OpenTrip(const std::vector<VStoredOverstepSpec>& oversteps,
                                         const VSyntheticTripSpec& spec = MeasurementTripSpec(5000),
                                         const std::string& name = "trip.t6f")
    {
        const VOverstepAnalysisList list = MakeStoredOverstepList(oversteps);
        return OpenTrip(&list, spec, name);
    }

    // One run of the loader for the trip of tripId, committed whatever it returned.
    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        const std::wstring result = AddOvrs(db.GetDatabase(), transaction, dataSet, tripId, progress);
        db.GetDatabase()->Commit(transaction);
        return result;
    }

    // The rows of the trip's table, the columns given, ordered as given.
    std::vector<std::vector<std::string>> Rows(const std::string& table, const std::string& columns,
                                               const std::string& order = "id") const
    {
        return Query("select " + columns + " from " + table + " where msr_trail_id = " + std::to_string(tripId) +
                     " order by " + order);
    }

    // The rows of a query; a query the database refuses fails the test with the database's text.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const
    {
        try
        {
            return db.Select(sql);
        }
        catch (const VException& failure)
        {
            ADD_FAILURE() << sql << "\n" << WStringToUtf8(failure.GetFullDescription());
            return {};
        }
    }

    VNormOptions options{L"ГН-515"};
    VMeasurementDatabase db;
    std::int64_t tripId = 0;
};
