#pragma once

// What the loader tests that put their own data into the data set share beside the kind tests'
// database, trip, queries and overstep lists: a load of the trip through the trip loading driver
// with the kind's loader, which first puts the test's data into the data set that the driver
// opened.

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/measurements/kindloadtest.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/triploading.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>

class VDrivenLoadTest : public VKindLoadTest
{
protected:
    using VKindLoadTest::LoadThroughDriver;

    // The loader after prepare(data set).
    static VMeasurementLoader Prepared(VMeasurementLoader loader, std::function<void(VDataSet&)> prepare)
    {
        return [loader, prepare](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                 boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId, VProgressBox* progress) {
            prepare(*dataSet);
            return loader(database, transaction, dataSet, tripId, progress);
        };
    }

    // The driver's report of entering the trip file with the kind alone, bound to the loader.
    std::wstring LoadThroughDriver(int kind, const std::string& fileName, const VMeasurementLoader& loader)
    {
        const VScopedTripLoader bound(kind, loader);
        bool loaded = false;
        const std::wstring report =
            LoadTrailToDatabase(db.GetDatabase(), VFileName(Path(fileName)), nullptr, false, {kind}, loaded);
        EXPECT_TRUE(loaded) << WStringToUtf8(report);
        return report;
    }

    // Enters the trip file with the kind through the driver, then again with every insert into
    // the table refused: the report names the table and the refusal, and the database is as the
    // first load left it, rows of the table included.
    void ExpectRefusedInsertKeepsTheRows(int kind, const std::string& table, const std::string& fileName,
                                         const VMeasurementLoader& loader)
    {
        ASSERT_EQ(LoadThroughDriver(kind, fileName, loader), L"");
        ASSERT_NE(db.SelectOne("select count(*) from " + table), "0") << table;
        const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
        RefuseInserts(table);
        const std::wstring report = LoadThroughDriver(kind, fileName, loader);
        EXPECT_NE(report.find(Utf8ToWString(table)), std::wstring::npos) << WStringToUtf8(report);
        EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
        EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    }
};
