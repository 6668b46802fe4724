// A measured trip from the office to the car and back: its INM file, written by the evaluation's
// INM tool, replayed through the ride as the program wires it (the replay source, the collector,
// the binder, the real-time stages, the kilometre stage and the recording), gives the kilometres,
// ratings, oversteps and curves of the evaluation's own re-decoding of the trip.

#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/inmframe.h"
#include "calclib/frames/inmfields.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/livemessagedata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/trips/tripkinds.h"
#include "calclib/trips/triploading.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "calclib/tests/fixtures/overstepgolden.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "live/frame/rideassembly.h"
#include "live/processing/recordsection.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/tripfilewriter.h"
#include "live/receiver/inmreplay.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/tests/fixtures/rideroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double TRIP_LENGTH = 6000;

// What a ride or a re-decoding rated: the kilometre lines and the overstep lines, sorted.
struct VRated
{
    std::vector<std::string> kms;
    std::vector<std::string> oversteps;
};

VRated Rated(const std::vector<boost::shared_ptr<VLiveKmData>>& kms)
{
    VRated rated;
    for (const auto& km : kms)
    {
        const std::string text = PrintKmRecord(*km);
        rated.kms.push_back(text.substr(0, text.find('\n')));
        for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
            rated.oversteps.push_back(PrintOverstep(*km->GetOverstep(i)));
    }
    std::sort(rated.oversteps.begin(), rated.oversteps.end());
    return rated;
}

// The INM file with the float field of every frame from the first one on set to the value, as a
// sensor stuck there gives it.
void StickField(const fs::path& from, const fs::path& to, std::size_t first, std::size_t offset, float value)
{
    std::string bytes = ReadBytes(from);
    for (std::size_t k = first; (k + 1) * VInmFrame::SIZE <= bytes.size(); ++k)
        std::memcpy(bytes.data() + k * VInmFrame::SIZE + offset, &value, sizeof(value));
    WriteBytes(to, bytes);
}

// The rows of a table of a trip's entry, in the columns asked, as texts.
std::vector<std::wstring> TripRows(VIBDatabase& database, const std::string& columns, const std::string& table,
                                   const fs::path& trip)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter found;
    database.ExecuteQuery(transaction.Get(),
                          ("select " + columns + " from " + table +
                           " where msr_trail_id = (select id from msr_trail where filename = '" +
                           trip.filename().string() + "') order by " + columns)
                              .c_str(),
                          found);
    transaction.Commit();
    std::vector<std::wstring> texts;
    for (std::size_t row = 0; row < found.GetRowCount(); ++row)
    {
        std::wstring text;
        for (std::size_t column = 0; column < found.GetColumnCount(); ++column)
            text += found.GetValue(row, column).ToString(std::locale::classic()) + L";";
        texts.push_back(text);
    }
    return texts;
}

class ReplayedTripTest : public testing::Test
{
protected:
    ReplayedTripTest()
    {
        process.SetLoaded(true);
        settings.sensorCoord = false;
        settings.startFromButton = false;
        settings.startKms = false;
        settings.autoStartConfirmCoord = false;
    }
    ~ReplayedTripTest() override
    {
        for (const unsigned index : ListSections(false))
            DeleteSection(index);
        process.SetLoaded(wasLoaded);
    }

    // The kilometres the program's ride rates over a fast replay of the INM file, on the route of
    // the trip's a-priori information from its first to its last frame.
    std::vector<boost::shared_ptr<VLiveKmData>> Replay(const fs::path& inm, VDataSet& trip)
    {
        const VAprinfo& aprinfo = trip.GetAprinfo();
        const std::shared_ptr<VLiveRideDescr> ride = MakeRide(
            {MakeRouteFragment(aprinfo, aprinfo.GetRealCoord(trip.GetAbsCoord().GetItem(0)),
                               aprinfo.GetRealCoord(trip.GetAbsCoord().GetItem(trip.GetFrameCount() - 1)))});
        ride->dataSource = VLiveReceiverASIO::SOURCE_FAST_REPLAY;
        ride->inmFile.file = VFileName(FromFsPath(inm));
        EXPECT_TRUE(ReadInmInfo(ride->inmFile));

        VLiveRideAssembly assembly;
        VLiveRideControl control(FromFsPath(scratch / "spooler"), assembly.MakeRideThread(), settings);
        std::vector<boost::shared_ptr<VLiveKmData>> kms;
        const auto take = [&] {
            for (const VLiveMessageData& message : control.TakeMessages())
                if (message.kind == VLiveMessageData::KIND_KM)
                    kms.push_back(message.kmData);
        };
        EXPECT_TRUE(control.StartRide(ride));
        EXPECT_TRUE(WaitUntil(
            [&] {
                take();
                return control.decodingFinished.Get();
            },
            std::chrono::seconds(240)));
        control.StopRide();
        take();
        return kms;
    }

    // The trip files of the ride's recorded sections, written as the program writes them when the
    // ride is saved.
    std::vector<fs::path> WrittenTrips()
    {
        std::vector<fs::path> written;
        for (const unsigned index : ListSections(true))
        {
            const std::wstring folder = GetSectionFolder(index);
            VFileName file;
            std::size_t frames = 0;
            std::wstring notice;
            EXPECT_TRUE(WriteTripFile(VFileName(folder), DetectOptions(), ReadSectionOutputFolder(folder),
                                      FromFsPath(scratch / "spooler"), file, frames, notice))
                << WStringToUtf8(notice);
            written.push_back(file.GetFsPath());
            DeleteSection(index);
        }
        return written;
    }

    VDetectOptions& process = VSingleton<VDetectOptions>::ProcessObject();
    const bool wasLoaded = process.IsLoaded();
    VScratchFolder scratch;
    VLiveRideSettings settings;
    const VNormOptions norms{L"ГН-617"};
    // The rail-profile unit is a server the replay has not; the coordinate correction moves the
    // coordinate by the passport curves in the car only.
    const VScopedDetectOption railProfile{L"REQUEST_PPR_DATA", L"Нет"};
    const VScopedDetectOption correction{L"ENABLE_COORDINATES_CORRECTION", L"Нет"};
};

} // namespace

TEST_F(ReplayedTripTest, TheReplayedInmRatesTheKilometresOfTheReDecoding)
{
    const VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    const fs::path file = scratch / "trip.t6f";
    WriteSyntheticTrip(FromFsPath(file), spec);
    const std::unique_ptr<VDataSet> trip = OpenRecalculationTrip(FromFsPath(file), spec);

    std::vector<boost::shared_ptr<VLiveKmData>> decoded;
    {
        const VScopedCurrentSituation current{RecalculationSituation(*trip)};
        RunRecalculationChain(*trip, trip->GetAprinfo(),
                              [&](const boost::shared_ptr<VLiveKmData>& km) { decoded.push_back(km); });
    }
    const fs::path inm = scratch / "trip.inm";
    VProgressBox progress;
    ASSERT_TRUE(trip->WriteInm(FromFsPath(inm), progress)) << trip->GetLastError();

    const VRated replayed = Rated(Replay(inm, *trip));
    const VRated expected = Rated(decoded);
    EXPECT_EQ(replayed.kms, expected.kms);
    EXPECT_EQ(replayed.oversteps, expected.oversteps);
}

// The sample made once for its cases, with its INM file: the sample maker writes it from the
// frames of its first trip, which it has decoded and entered into the sample database.
class ReplayedSampleTest : public ReplayedTripTest
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<VScratchFolder>();
        RunProgram({ADMIN_SAMPLE_PROGRAM, "--inm"}, std::chrono::seconds(300),
                   {"HOME=" + home->GetPath().string(), "XDG_CACHE_HOME=" + (*home / ".cache").string()});
    }
    static void TearDownTestSuite() { home.reset(); }

    static fs::path Sample() { return *home / "Sledix3" / "sample"; }
    static fs::path SampleTrip() { return Sample() / "trips" / "2026_10_13_way1.t6f"; }

    ReplayedSampleTest()
    {
        EXPECT_TRUE(trip.Open(VFileName(FromFsPath(SampleTrip())), 1));
        EXPECT_TRUE(trip.Load(APRINFO));
        trip.GetAprinfo() = trip.GetStoredAprinfo();
        EXPECT_TRUE(LoadRecalculationParameters(trip));
        database->Connect("", (Sample() / "sample.fdb").string().c_str(), "SYSDBA", "", true);
    }
    ~ReplayedSampleTest() override { database->Disconnect(); }

    // Enters the file as the sample's own trips are entered: every kind with a loader but the
    // joint rating and the ballast, which the sample's car does not measure.
    std::wstring Enter(const fs::path& file)
    {
        VTripDataKinds kinds;
        for (const int kind : GetAllTrailDataKinds())
            if (GetTripLoader(kind) && kind != 18 && kind != 20)
                kinds.insert(kind);
        std::vector<VFileName> entered;
        const std::wstring errors = LoadTrailsToDatabase(database, {VFileName(FromFsPath(file))}, false, false, kinds,
                                                         entered, QuietProgressFactory());
        EXPECT_EQ(entered.size(), 1u);
        return errors;
    }

    static std::unique_ptr<VScratchFolder> home;
    // The instruction the programs start with.
    const VNormOptions programs{L"УТН-436/р"};
    VDataSet trip;
    std::shared_ptr<VIBDatabase> database = std::make_shared<VIBDatabase>();
};

std::unique_ptr<VScratchFolder> ReplayedSampleTest::home;

// The sample's INM file replays into the kilometres and oversteps of the sample trip's
// re-decoding; the trip file of the ride enters the sample database with every kind the sample's
// own trips are entered with, and its rows are those of the sample trip's entry.
TEST_F(ReplayedSampleTest, TheSampleInmReplaysTheSampleTripAndItsTripEntersAsTheSampleTrip)
{
    std::vector<boost::shared_ptr<VLiveKmData>> decoded;
    {
        const VScopedCurrentSituation current{RecalculationSituation(trip)};
        RunRecalculationChain(trip, trip.GetAprinfo(),
                              [&](const boost::shared_ptr<VLiveKmData>& km) { decoded.push_back(km); });
    }
    const VRated replayed = Rated(Replay(Sample() / "2026_10_13_way1.inm", trip));
    const VRated expected = Rated(decoded);
    EXPECT_EQ(replayed.kms.size(), 30u);
    EXPECT_EQ(replayed.kms, expected.kms);
    EXPECT_EQ(replayed.oversteps, expected.oversteps);

    const std::vector<fs::path> written = WrittenTrips();
    ASSERT_EQ(written.size(), 1u);
    // The ride's folder of the spooler, named after its date, time and way.
    EXPECT_EQ(written.front().parent_path().parent_path(), scratch / "spooler");
    EXPECT_EQ(Enter(written.front()), L"");
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"enu_oversteps_type_id, km, m, start_abs, end_abs, val, len, degree, penalty, exclude", "msr_oversteps"},
        {"enu_elem_type_id, start_abs, end_abs", "msr_plan_elem"},
        {"km, sko_pit_l, sko_lvl, sko_width, sko_rich_r, mo_lvl, mo_width", "msr_sssp_km"},
    };
    for (const auto& [columns, table] : tables)
    {
        SCOPED_TRACE(table);
        const std::vector<std::wstring> entered = TripRows(*database, columns, table, written.front());
        EXPECT_FALSE(entered.empty());
        EXPECT_EQ(entered, TripRows(*database, columns, table, SampleTrip()));
    }
}

// A ride whose level stayed at one value the whole way stores no level; its trip still enters,
// with every kind that does without the level, and without a failure: the final line names the
// kinds left out, each with the level it lacks.
TEST_F(ReplayedSampleTest, ARideWithoutALevelEntersWhatDoesWithoutIt)
{
    const fs::path flat = scratch / "flat.inm";
    StickField(Sample() / "2026_10_13_way1.inm", flat, 0, InmOffsetAs<float>("level"), 0.0f);
    EXPECT_EQ(Replay(flat, trip).size(), 30u);
    const std::vector<fs::path> written = WrittenTrips();
    ASSERT_EQ(written.size(), 1u);
    VDataSet stored;
    ASSERT_TRUE(stored.Open(VFileName(FromFsPath(written.front())), 1));
    EXPECT_FALSE(stored.FileHasParameter(LEVEL));
    EXPECT_TRUE(stored.FileHasParameter(WIDTH));
    const VDebugLogCapture log;
    EXPECT_EQ(Enter(written.front()), L"");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>());
    const std::vector<std::wstring> end = log.LinesStartingWith(
        LOG_LEVEL_INFO, L"Занесение файла " + FromFsPath(written.front().filename()) + L" успешно завершено [");
    ASSERT_EQ(end.size(), 1u);
    const std::wstring missing = L"Не загружен параметр: Возвышение (Отсутствует блок данных в файле)";
    for (const std::wstring kind : {L"Кривые", L"Статистика"})
        EXPECT_NE(end[0].find(kind + L" (" + missing + L")"), std::wstring::npos) << WStringToUtf8(end[0]);
    EXPECT_EQ(TripRows(*database, "km", "msr_sssp_km", written.front()), std::vector<std::wstring>());
    EXPECT_FALSE(TripRows(*database, "km", "msr_oversteps", written.front()).empty());
}

// Every kind ticked, as "Выбрать всё" ticks them, for the sample trip and for the trip of its
// replayed ride: each kind is entered or skipped, none fails, no line is an error, and the final
// line of each says "успешно" and names the kinds it left out with their reasons. A trip without
// a channel and one whose channel holds nothing skip alike: the sample's car has no gap channel,
// the ride's file holds both gap channels without a joint. The ride's file has the curve marks but
// no model curves, which the car's program makes only when SAVE_MODEL_CURVES asks it to (not by
// default): that kind more is left out, for that reason.
TEST_F(ReplayedSampleTest, EveryKindTickedLeavesOutTheSameKindsOfBothTripsWithoutAnError)
{
    Replay(Sample() / "2026_10_13_way1.inm", trip);
    const std::vector<fs::path> written = WrittenTrips();
    ASSERT_EQ(written.size(), 1u);
    {
        VDataSet ride;
        ASSERT_TRUE(ride.Open(VFileName(FromFsPath(written.front())), 1));
        EXPECT_TRUE(ride.FileHasParameter(CURVE_MARKS));
        EXPECT_FALSE(ride.FileHasParameter(MODEL_CURVES));
        EXPECT_TRUE(ride.Load(ZAZOR_LEFT));
        EXPECT_TRUE(ride.Load(ZAZOR_RIGHT));
        EXPECT_EQ(ride.GetZazorList(ZAZOR_LEFT).GetCount() + ride.GetZazorList(ZAZOR_RIGHT).GetCount(), 0u);
    }
    std::vector<std::wstring> left;
    for (const fs::path& file : {SampleTrip(), written.front()})
    {
        SCOPED_TRACE(file.filename().string());
        const VDebugLogCapture log;
        std::vector<VFileName> entered;
        EXPECT_EQ(LoadTrailsToDatabase(database, {VFileName(FromFsPath(file))}, false, true, GetAllTrailDataKinds(),
                                       entered, QuietProgressFactory()),
                  L"");
        EXPECT_EQ(entered.size(), 1u);
        for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
            ADD_FAILURE() << "an error line: " << WStringToUtf8(line);
        const std::wstring head = L"Обновление измерительных данных " + FromFsPath(file.filename()) + L" ";
        const std::vector<std::wstring> end = log.LinesStartingWith(LOG_LEVEL_INFO, head);
        ASSERT_EQ(end.size(), 1u);
        EXPECT_TRUE(end[0].starts_with(head + L"успешно завершено [")) << WStringToUtf8(end[0]);
        const std::size_t at = end[0].find(SKIPPED_KINDS_TEXT);
        ASSERT_NE(at, std::wstring::npos) << WStringToUtf8(end[0]);
        left.push_back(end[0].substr(at + SKIPPED_KINDS_TEXT.size()));
    }
    const std::wstring model = L"Паспортные кривые (В файле отсутствует разметка моделей кривых)";
    EXPECT_EQ(left[1], left[0].empty() ? model : model + L"; " + left[0]) << WStringToUtf8(left[1]);
    // Neither car measures joints, sleepers or ballast.
    const std::wstring absent = L" (Отсутствует блок данных в файле)";
    EXPECT_EQ(left[0], L"Комплексная оценка стыка (В файле отсутствуют зазоры и комплексная оценка стыка); "
                       L"Параметры шпал, балласта, конусности (Не загружен параметр: Плечо балластной призмы, левый "
                       L"канал" + absent + L", Не загружен параметр: Плечо балластной призмы, правый канал" + absent +
                       L", Не загружен параметр: Процент заполнения шпальных ящиков (Не загружена глубина шпальных "
                       L"ящиков), Не загружен параметр: Эквивалентная конусность" + absent + L")")
        << WStringToUtf8(left[0]);
}

// The level sensor sticks at one value from km 104 on (its way coordinate 103000): the
// constant-value check flags the level corrupt 100 frames later and the frames go on to the
// kilometre stage on the other channels. The instructions that check a kilometre's measurements
// rate every kilometre from there as one whose measurements failed ("отказ ГРК", its oversteps
// excluded); ГН-617 has no such check and rates them on what is left. The kilometres clear of it
// are those of the re-decoding under either.
TEST_F(ReplayedTripTest, AStuckChannelLeavesItsKilometresRatedAsTheInstructionSays)
{
    const VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    const fs::path file = scratch / "trip.t6f";
    WriteSyntheticTrip(FromFsPath(file), spec);
    const std::unique_ptr<VDataSet> trip = OpenRecalculationTrip(FromFsPath(file), spec);
    const fs::path inm = scratch / "trip.inm";
    VProgressBox progress;
    ASSERT_TRUE(trip->WriteInm(FromFsPath(inm), progress)) << trip->GetLastError();
    const std::size_t stuck = std::size_t((103000 - spec.startCoordinate) / syntheticFrameStep);
    StickField(inm, inm, stuck, InmOffsetAs<float>("level"), 12.5f);

    for (const auto& [instruction, checked] : {std::pair{L"ГН-515", true}, std::pair{L"ГН-617", false}})
    {
        SCOPED_TRACE(WStringToUtf8(instruction));
        const VNormOptions rated(instruction);
        std::vector<boost::shared_ptr<VLiveKmData>> decoded;
        {
            const VScopedCurrentSituation current{RecalculationSituation(*trip)};
            RunRecalculationChain(*trip, trip->GetAprinfo(),
                                  [&](const boost::shared_ptr<VLiveKmData>& km) { decoded.push_back(km); });
        }
        const std::vector<boost::shared_ptr<VLiveKmData>> kms = Replay(inm, *trip);
        ASSERT_EQ(kms.size(), decoded.size());
        for (std::size_t i = 0; i < kms.size(); ++i)
        {
            SCOPED_TRACE(kms[i]->km);
            const bool stuckKm = kms[i]->km >= 104;
            EXPECT_EQ(kms[i]->IsKmCorrupt(), stuckKm && checked);
            // Km 103 ends where the level sticks: its level and distortion oversteps near the end
            // are judged over a base that reaches into the stuck stretch.
            if (kms[i]->km <= 102)
                EXPECT_TRUE(PrintKmRecord(*kms[i]) == PrintKmRecord(*decoded[i]));
        }
    }
}
