/*
 * Runs a synthetic 10 km trip through the recalculation chain and checks the kilometre records
 * that come out. The trip file is written once for the suite; every parameter set opens it anew
 * with its own instruction, direction of travel and worker count, and collects the records through
 * a callback. They are first matched against the planted defects, whose places were kept when the
 * trip was written, and then printed and compared with a stored list. That list depends on the
 * instruction and the direction but not on the worker count, so a result that varies with
 * threading shows up as a difference.
 */
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 10000;

// The 10 km trip, recorded along the kilometres; fed along them, and reversed (from the last frame
// back to the first), as the recalculation's reverse check feeds it; the chain on the caller's
// thread alone, and on worker threads, where the lists must be the same.
class RecalculationTripTest
    : public testing::TestWithParam<std::tuple<std::tuple<const wchar_t*, bool, std::string>, std::size_t>>
{
protected:
    // Writes the trip once for all parameter sets. The process id in the folder name keeps test
    // processes that run at the same time from overwriting or removing one another's file.
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("calclib_recalculationtrip_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        trip = WriteSyntheticTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    static std::filesystem::path folder;
    static VSyntheticTrip trip;
};

std::filesystem::path RecalculationTripTest::folder;
VSyntheticTrip RecalculationTripTest::trip;

// The texts of the error records written since the first.
std::vector<std::wstring> ErrorsSince(std::size_t first)
{
    std::vector<std::wstring> errors;
    // The log is shared by the whole process and keeps the records of earlier parameter sets, so
    // the search starts at the count the caller took before its own run.
    for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
        if (VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_ERROR)
            errors.push_back(VLog::Instance().GetRecord(i).GetText());
    return errors;
}

} // namespace

TEST_P(RecalculationTripTest, EveryPlantedDefectComesOutOnceInItsKilometreInTheOrderOfTravel)
{
    const auto& [run, workers] = GetParam();
    const auto& [instruction, along, name] = run;
    const VNormOptions options(instruction);
    const std::size_t firstLogRecord = VLog::Instance().GetRecordCount();
    std::vector<boost::shared_ptr<VLiveKmData>> records;
    std::size_t lost = 0;
    {
        const std::unique_ptr<VDataSet> opened =
            OpenRecalculationTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
        VDataSet& dataSet = *opened;
        // The direction must be 1 here, so that the reverse flag alone, passed below as the
        // negation of along, decides which way the frames are fed.
        ASSERT_EQ(dataSet.GetMoveDirection(), 1);
        const VAprinfo& aprinfo = dataSet.GetAprinfo();
        const VScopedCurrentSituation current{RecalculationSituation(dataSet)};
        lost = RunRecalculationChain(dataSet, aprinfo,
                                     [&records](const boost::shared_ptr<VLiveKmData>& record) { records.push_back(record); },
                                     !along, workers);
    }
    EXPECT_EQ(lost, 0u);
    // Just these two messages are refused; an error record with another text does not fail the
    // case.
    for (const std::wstring& error : ErrorsSince(firstLogRecord))
    {
        EXPECT_EQ(error.find(L"Необработанные данные"), std::wstring::npos) << WStringToUtf8(error);
        EXPECT_EQ(error.find(L"Не обработано отступление"), std::wstring::npos) << WStringToUtf8(error);
    }

    // The records follow the travel and cover the trip.
    EXPECT_EQ(records.size(), 10u);
    for (std::size_t k = 1; k < records.size(); ++k)
        EXPECT_EQ(records[k]->GetAbsBegin() > records[k - 1]->GetAbsBegin(), along) << k;

    // Each planted defect lies in the record of its kilometre among that record's oversteps, and
    // the defects met one after the other are found in that order in their record; under
    // "ГН-617", whose tables give nothing but gauge gradients above 140 km/h, only up to that speed.
    const bool under617 = std::wstring(instruction) == L"ГН-617";
    const VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    std::vector<VSyntheticDefectPlace> met = trip.defects;
    // Puts the defects in the order the run meets them: by rising coordinate of the peak along the
    // kilometres, by falling coordinate against them.
    std::sort(met.begin(), met.end(), [&](const VSyntheticDefectPlace& a, const VSyntheticDefectPlace& b) {
        const double xa = trip.CoordinateOf(a.peak);
        const double xb = trip.CoordinateOf(b.peak);
        return along ? xa < xb : xa > xb;
    });
    // The position of the previous defect's overstep in its record.
    std::map<const VLiveKmData*, std::size_t> reached;
    for (const VSyntheticDefectPlace& place : met)
    {
        const double x = trip.CoordinateOf(place.peak);
        bool beyond617 = false;
        // The zones are half open, so a defect exactly on a boundary belongs to the zone that
        // begins there. A zone of exactly 140 is still checked; one above it makes the loop skip
        // the defect.
        for (const VSyntheticSpeedZone& zone : spec.speedZones)
            beyond617 = beyond617 || (under617 && zone.base <= x && x < zone.end && zone.passenger > 140);
        if (beyond617)
            continue;
        bool found = false;
        for (const auto& record : records)
            if (x >= record->GetAbsBegin() && x < record->GetAbsEnd())
                for (std::size_t i = 0; i < record->GetOverstepCount() && !found; ++i)
                {
                    const auto& overstep = record->GetOverstep(i);
                    // The place may differ from the planted peak by half the overstep's length
                    // plus 6: an overstep of length 20 matches a peak up to 10 + 6 = 16 away.
                    found = std::fabs(overstep->GetAbsCoordExact() - x) <= overstep->GetLength() / 2 + 6;
                    if (found)
                    {
                        // The exchange stores the new position and returns the previous one, which
                        // is 0 for a record not met before. Positions 2, 5, 5 pass; 2, 5, 3 fail
                        // at the 3. Equal positions are allowed because two planted defects may
                        // match one overstep.
                        EXPECT_GE(i, std::exchange(reached[record.get()], i))
                            << place.defect.code << " at " << x << " comes before the defect met earlier";
                    }
                }
        EXPECT_TRUE(found) << place.defect.code << " at " << x;
    }

    std::string actual;
    for (const auto& record : records)
        actual += PrintKmRecord(*record);
    // Compared as one string, so order, kilometre grouping and text must all agree. On a
    // difference the actual list is written out and the message names it instead of printing both
    // lists.
    if (actual != ReadGoldenList(name))
        ADD_FAILURE() << name << " differs; the list of this run: " << WriteActualList(name, actual);
}

INSTANTIATE_TEST_SUITE_P(
    InstructionsAndDirections, RecalculationTripTest,
    testing::Combine(
        testing::Values(std::make_tuple(L"УТН-436/р", true, std::string("recalculation_utn436_along.txt")),
                        std::make_tuple(L"УТН-436/р", false, std::string("recalculation_utn436_against.txt")),
                        std::make_tuple(L"ГН-617", true, std::string("recalculation_gn617_along.txt")),
                        std::make_tuple(L"ГН-617", false, std::string("recalculation_gn617_against.txt")),
                        std::make_tuple(L"ГН-515", true, std::string("recalculation_gn515_along.txt")),
                        std::make_tuple(L"ГН-515", false, std::string("recalculation_gn515_against.txt"))),
        testing::Values(std::size_t(1), std::size_t(2), std::size_t(4), std::size_t(5))),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so the extension
        // is cut at the dot: the УТН-436/р run along with 4 workers becomes
        // recalculation_utn436_along_4workers. A single worker adds no suffix.
        const std::string& name = std::get<2>(std::get<0>(info.param));
        const std::size_t workers = std::get<1>(info.param);
        return name.substr(0, name.find('.')) + (workers > 1 ? "_" + std::to_string(workers) + "workers" : "");
    });
