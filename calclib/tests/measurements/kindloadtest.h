#pragma once

// What the tests of the loaders of one kind share beside the trip of the oversteps tests: one
// run of a loader in a transaction committed afterwards, a load of the trip file through the
// trip loading driver, test triggers that refuse every insert into a table, overstep lists of
// the test's choice, and the trip's rows and counter pairs.

#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/trips/triploading.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class VKindLoadTest : public VOverstepsLoadTest
{
protected:
    // One run of the loader for the trip of tripId, committed whatever it returned.
    std::wstring RunLoader(const VMeasurementLoader& loader, const boost::shared_ptr<VDataSet>& dataSet,
                           VProgressBox* progress = nullptr)
    {
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        const std::wstring result = loader(db.GetDatabase(), transaction, dataSet, tripId, progress);
        db.GetDatabase()->Commit(transaction);
        return result;
    }

    // The trip file (written by OpenTrip) through the driver with the kinds chosen: its report.
    std::wstring LoadThroughDriver(const std::string& name, const VTripDataKinds& kinds)
    {
        bool loaded = false;
        VRecordedProgressBox progress;
        return LoadTrailToDatabase(db.GetDatabase(), VFileName(Path(name)), progress.GetBox(), true, kinds, loaded);
    }

    // Every insert into the table (named msr_...) fails with "Отказ теста", until AllowInserts.
    void RefuseInserts(const std::string& table) const
    {
        if (db.SelectOne("select count(*) from rdb$exceptions where rdb$exception_name = 'TEST_REFUSED'") == "0")
            db.Run({"create exception test_refused 'Отказ теста'"});
        db.Run({"create trigger " + RefusingTrigger(table) + " for " + table +
                " before insert as begin exception test_refused; end"});
    }

    void AllowInserts(const std::string& table) const { db.Run({"drop trigger " + RefusingTrigger(table)}); }

    // The trip's rows of the table without their ids and load times, as the snapshot reads them.
    std::vector<std::string> TripRows(const std::string& table) const
    {
        const VMeasurementSnapshot snapshot = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
        const auto found = snapshot.find(table);
        return found == snapshot.end() ? std::vector<std::string>() : found->second;
    }

    // The rows of the trip without its msr_trail row, whose counter dates tell the load time.
    VMeasurementSnapshot KindRows(std::int64_t trip) const
    {
        VMeasurementSnapshot snapshot = TakeMeasurementSnapshot(*db.GetDatabase(), trip);
        snapshot.erase("msr_trail");
        return snapshot;
    }

    std::size_t CountRows(const std::string& table) const
    {
        return std::stoul(db.SelectOne("select count(*) from " + table + " where msr_trail_id = " +
                                       std::to_string(tripId)));
    }

    // <stem>_count and <stem>_date of the trip's row.
    std::vector<std::string> Counters(const std::string& stem) const
    {
        const auto rows = Query("select " + stem + "_count, " + stem + "_date from msr_trail where id = " +
                                std::to_string(tripId));
        return rows.empty() ? std::vector<std::string>() : rows.front();
    }

    // The counter pair holds the count and a date of the load, which ran between from (empty: any
    // time) and now.
    void ExpectCounters(const std::string& stem, std::size_t count, const std::string& from) const
    {
        const std::vector<std::string> counters = Counters(stem);
        ASSERT_EQ(counters.size(), 2u);
        EXPECT_EQ(counters[0], std::to_string(count));
        EXPECT_GE(counters[1], from);
        EXPECT_LE(counters[1], Now());
    }

    static std::string Now() { return VTime::CurrentTime().ToString(2); }

    // The overstep list of the code as these oversteps, whether the data set computed it or not.
    static void PutOversteps(VDataSet& dataSet, std::int32_t code,
                             const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps)
    {
        VOverstepList& list = dataSet.GetOverstepList(code);
        list.Unload();
        for (const auto& overstep : oversteps)
            list.Add(overstep);
        list.SetLoaded();
        dataSet.SetLoaded(code);
    }

    // The overstep list of the code, computed by the data set, replaced by these oversteps.
    static void ReplaceOversteps(VDataSet& dataSet, std::int32_t code,
                                 const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps)
    {
        ASSERT_TRUE(dataSet.Load(code)) << WStringToUtf8(dataSet.GetLastError());
        PutOversteps(dataSet, code, oversteps);
    }

private:
    // Names of Firebird 3 are at most 31 characters: the trigger is named without "msr_".
    static std::string RefusingTrigger(const std::string& table) { return "test_refuse_" + table.substr(4); }
};
