// The ends of a trip in the two trip lists: the folder list reads them from the trip file, the
// database list from the trip's row that loading the file wrote. Both show the same whole metres,
// never a metre at the end of its km.

#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/trips/triploading.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tripfiles/filedescription.h"
#include "uilib/tripfiles/listcells.h"
#include "uilib/tripfiles/trailreading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The folder list's columns of the start and the end, and the database list's.
constexpr std::int32_t FILE_START = 5;
constexpr std::int32_t FILE_END = 6;
constexpr std::int32_t TRAIL_START = 7;
constexpr std::int32_t TRAIL_END = 8;

// A km of the stored a-priori information: its number, absolute range and first metre.
struct VKm
{
    std::int32_t number;
    double base;
    double end;
    float startMetre = 0;
};

class TripEndsTest : public ::testing::Test
{
protected:
    // A trip of the fixture way from 10500 to 10999.75 whose stored kms are the given ones.
    VFileName Trip(const std::string& name, const std::vector<VKm>& kms)
    {
        const std::wstring path = db.TripPath(name);
        WriteSyntheticTrip(path, MeasurementTripSpec(500));
        VDataSet data;
        EXPECT_TRUE(data.Open(VFileName(path), 2)) << data.GetLastError();
        EXPECT_TRUE(data.Load(APRINFO)) << data.GetLastError();
        VAprinfo& info = data.GetAprinfo();
        info.kmList.Clear();
        for (const VKm& km : kms)
        {
            VAprinfoKmRecord record(km.number, km.base, km.end);
            record.start_m = km.startMetre;
            info.kmList.Add(record);
        }
        info.absCoordBase = kms.front().base;
        info.absCoordEnd = kms.back().end;
        data.MarkChanged(APRINFO);
        data.MarkChanged(APRINFO_2);
        EXPECT_TRUE(data.Save()) << data.GetLastError();
        return VFileName(path);
    }

    VMeasurementDatabase db;
    VMessageBoxRecorder boxes;
};

TEST_F(TripEndsTest, BothListsShowTheSameEndsInWholeMetresOfTheirKm)
{
    // The trip's coordinates run from 10500 to 10999.75.
    const double last = 10999.75;
    const struct
    {
        const char* name;
        std::vector<VKm> kms;
        std::wstring start;
        std::wstring end;
    } cases[] = {
        // Metres 499.85 and 999.6 of standard kms.
        {"standard.t6f", {{14, 9000.15, 10000.15}, {15, 10000.15, 11000.15}}, L"15 км 499 м", L"15 км 999 м"},
        // The end 0.00001 m short of the km's end: as a float, metre 1000.
        {"boundary.t6f", {{15, last - 999.99999, last + 0.00001}, {16, last + 0.00001, last + 1000.00001}},
         L"15 км 500 м", L"16 км 0 м"},
        // Exactly on the boundary.
        {"onboundary.t6f", {{15, last - 1000, last}, {16, last, last + 1000}}, L"15 км 500 м", L"16 км 0 м"},
        // A km of 1100 m: metre 1050 stays on it, its own end goes to the next km.
        {"long.t6f", {{15, last - 1050.5, last + 49.5}, {16, last + 49.5, last + 1049.5}}, L"15 км 550 м",
         L"15 км 1050 м"},
        {"longend.t6f", {{15, last - 1099.99999, last + 0.00001}, {16, last + 0.00001, last + 1000.00001}},
         L"15 км 600 м", L"16 км 0 м"},
        // A km of 900 m ends at metre 900.
        {"short.t6f", {{13, last - 899.99999, last + 0.00001}, {14, last + 0.00001, last + 1000.00001}},
         L"13 км 400 м", L"14 км 0 м"},
        // Kms counted from metre 1: the next km begins at its metre 1.
        {"fromone.t6f",
         {{12, last - 1198.99999, last + 0.00001, 1}, {13, last + 0.00001, last + 900.00001, 1}},
         L"12 км 700 м", L"13 км 1 м"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VFileName file = Trip(c.name, c.kms);
        const VFileDescription inFolder(file, true);
        EXPECT_EQ(FileCellText(inFolder, FILE_START), c.start);
        EXPECT_EQ(FileCellText(inFolder, FILE_END), c.end);

        bool loaded = false;
        const std::wstring result = LoadTrailToDatabase(db.GetDatabase(), file, nullptr, false, {}, loaded);
        ASSERT_TRUE(loaded) << result;
        const VTrailDescription inDatabase = ReadTrailDescription(file, db.GetDatabase(), 0);
        EXPECT_EQ(TrailCellText(inDatabase, TRAIL_START, false), c.start);
        EXPECT_EQ(TrailCellText(inDatabase, TRAIL_END, false), c.end);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

} // namespace
