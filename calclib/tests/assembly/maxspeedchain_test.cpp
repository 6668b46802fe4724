#include "calclib/assembly/maxspeedchain.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/dataset/mainfile.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/maxspeedway.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VSpeedMap = std::map<std::int32_t, VSpeeds>;

const std::wstring PASS_MESSAGE = L"Вычисление максимальных скоростей [шаг ";

// Frames a metre apart over [first, last].
std::deque<VFramePtr> Frames(double first, double last)
{
    std::deque<VFramePtr> frames;
    for (double x = first; x <= last; x += 1)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = frame->coord = x;
        frames.push_back(frame);
    }
    return frames;
}

// A geometry child that finds a restricting pit at one coordinate whenever the set speed there is
// 120 km/h or more, and can fail at a coordinate instead (under sets of at least a speed).
class VFastSpeedPit : public VDataProcessor<VFramePtr, VOverstepPtr>
{
public:
    explicit VFastSpeedPit(double at, double failAt = -1, int failFrom = 0) : at(at), failAt(failAt), failFrom(failFrom)
    {
    }

    void Put(const VFramePtr& frame) override
    {
        if (frame->absCoord == failAt && CurrentSituation().GetSpeeds(failAt).GetMaxSpeed() >= failFrom)
            throw std::runtime_error("detector failure");
        if (frame->absCoord != at)
            return;
        const VSituation& situation = CurrentSituation();
        const VSpeeds speeds = situation.GetSpeeds(at);
        if (speeds.GetMaxSpeed() >= 120)
            outputQueue.push_back(VKmTestOverstep(5, 4, at)
                                      .Speeds(speeds)
                                      .Restrict(VSpeeds(60, 60))
                                      .Admin(situation.GetAdminIndex(at))
                                      .Share());
    }

private:
    double at;
    double failAt;
    int failFrom;
};

VGeometryOverstepDetector::VFillChildren PitAt(double at, double failAt = -1, int failFrom = 0)
{
    return [at, failAt, failFrom](VFrameDetectorGroup&, VFrameDetectorGroup& primary, VOverstepStageGroup&) {
        primary.Add(boost::make_shared<VFastSpeedPit>(at, failAt, failFrom));
    };
}

// A geometry child that notes, at its first frame, the thread and the situation it works with.
class VPassWitness : public VDataProcessor<VFramePtr, VOverstepPtr>
{
public:
    struct VSeen
    {
        std::mutex lock;
        std::set<std::thread::id> threads;
        std::set<const VSituation*> situations;
        std::set<int> speeds;
    };

    explicit VPassWitness(VSeen& seen) : seen(seen) {}

    void Put(const VFramePtr& frame) override
    {
        if (std::exchange(noted, true))
            return;
        const std::lock_guard guard(seen.lock);
        seen.threads.insert(std::this_thread::get_id());
        seen.situations.insert(&CurrentSituation());
        seen.speeds.insert(CurrentSituation().GetSpeeds(frame->absCoord).GetMaxSpeed());
    }

private:
    VSeen& seen;
    bool noted = false;
};

// The threads of this process.
std::size_t ThreadCount()
{
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return std::size_t(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// Remembers the progress texts; can stop the operation at a text, as a user does.
class VProgressRecorder : public VProgressInterface
{
public:
    std::vector<std::wstring> messages;
    std::wstring stopAt;

    void SetRange(unsigned, int) override {}
    void SetPosition(unsigned, int) override {}
    void Step(unsigned level) override { ++steps[level]; }
    void SetMessage(unsigned, const wchar_t* text) override
    {
        messages.emplace_back(text);
        if (!stopAt.empty() && stopAt == text)
            throw VUserException(L"Прервано");
    }
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return false; }
    void Update() override {}

    std::map<unsigned, int> steps;
};

// The progress texts of the passes.
std::vector<std::wstring> PassMessages(const std::vector<std::wstring>& messages)
{
    std::vector<std::wstring> passes;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(passes),
                 [](const std::wstring& text) { return text.rfind(PASS_MESSAGE, 0) == 0; });
    return passes;
}

// The debug records of the calculator for a kilometre: "<km> <speed> <grade> ...".
std::vector<std::wstring> KmLines(const VDebugLogCapture& log, int km)
{
    std::vector<std::wstring> lines;
    const std::wstring prefix = std::to_wstring(km) + L" ";
    for (const std::wstring& line : log.Lines())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// Over the test way (kms 12 to 14 over [0, 3000)) with loaded options under "УТН-436/р".
class MaxSpeedPassesTest : public testing::Test
{
protected:
    VNormOptions options{L"УТН-436/р"};
    VScopedDetectOption expand{L"EXPAND_VISIBLE_RANGE", L"Нет"};
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VProgressBox noProgress;
};

}  // namespace

TEST(MaxSpeedCandidates, ElevenWithSetSpeedsEightWithout)
{
    const std::vector<VSpeeds> withSpeeds = MaxSpeedCandidates(true);
    ASSERT_EQ(withSpeeds.size(), 11u);
    EXPECT_EQ(withSpeeds.front(), VSpeeds(140, 90, 90, 250));
    EXPECT_EQ(withSpeeds[5], VSpeeds(100, 80, 80, 100));
    EXPECT_EQ(withSpeeds.back(), VSpeeds(0, 0, 0, 0));
    const std::vector<VSpeeds> without = MaxSpeedCandidates(false);
    ASSERT_EQ(without.size(), 8u);
    EXPECT_EQ(without.front(), VSpeeds(140, 90, 90));
    EXPECT_EQ(without.back(), VSpeeds(0, 0, 0));
    // The list runs from the fastest to the slowest.
    for (const std::vector<VSpeeds>* list : {&withSpeeds, &without})
        for (std::size_t i = 1; i < list->size(); ++i)
            EXPECT_GE((*list)[i - 1].GetMaxSpeed(), (*list)[i].GetMaxSpeed());
}

TEST_F(MaxSpeedPassesTest, EachKilometreEndsWithTheFastestSetRatedFive)
{
    // Km 12 holds a restricting pit at 120 km/h and above: rated 5 at 60 and 100 km/h, not at 120.
    // Km 13 is clean under every set.
    const VDebugLogCapture log;
    const VMaxSpeedPassResult result =
        RunMaxSpeedPasses(Frames(0, 1999), MaxSpeedCandidates(true), noProgress, PitAt(500));
    EXPECT_EQ(result.speeds.at(12), VSpeeds(100, 80, 80, 100));
    EXPECT_EQ(result.speeds.at(13), VSpeeds(140, 90, 90, 250));
    EXPECT_EQ(result.speeds.size(), 2u);
    EXPECT_EQ(result.lostOversteps, 0u);

    // One debug line for km 12 per pass, slowest first; the grade-2 passes are logged too.
    const std::vector<std::wstring> lines = KmLines(log, 12);
    ASSERT_EQ(lines.size(), 11u);
    const std::vector<std::wstring> expectedStarts = {L"12 0 5 ",   L"12 15 5 ",  L"12 25 5 ",  L"12 40 5 ",
                                                      L"12 60 5 ",  L"12 100 5 ", L"12 120 2 ", L"12 140 2 ",
                                                      L"12 160 2 ", L"12 200 2 ", L"12 250 2 "};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(expectedStarts[i], 0), 0u) << lines[i];
}

TEST_F(MaxSpeedPassesTest, PassesRunSlowestFirstAndCountOnProgressLine1)
{
    for (bool hasSpeeds : {false, true})
    {
        auto recorder = std::make_unique<VProgressRecorder>();
        VProgressRecorder& progress = *recorder;
        VProgressBox box(std::move(recorder));
        RunMaxSpeedPasses(Frames(0, 1200), MaxSpeedCandidates(hasSpeeds), box, PitAt(500));
        const std::size_t count = hasSpeeds ? 11 : 8;
        const std::vector<std::wstring> passes = PassMessages(progress.messages);
        ASSERT_EQ(passes.size(), count);
        EXPECT_EQ(passes.front(), PASS_MESSAGE + L"1 из " + std::to_wstring(count) + L"]");
        EXPECT_EQ(passes.back(), PASS_MESSAGE + std::to_wstring(count) + L" из " + std::to_wstring(count) + L"]");
        EXPECT_EQ(progress.steps[1], static_cast<int>(count));
    }
}

TEST_F(MaxSpeedPassesTest, OverrideSpeedsAreClearedAfterThePasses)
{
    RunMaxSpeedPasses(Frames(0, 1200), MaxSpeedCandidates(true), noProgress, PitAt(500));
    EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSpeeds(120, 80));
    EXPECT_EQ(CurrentSituation().GetSpeeds(1500), VSpeeds(160, 90));
}

TEST_F(MaxSpeedPassesTest, AFailingPassClearsTheOverrideSpeedsAndPassesTheError)
{
    EXPECT_THROW(RunMaxSpeedPasses(Frames(0, 1200), MaxSpeedCandidates(true), noProgress, PitAt(500, 700)),
                 std::runtime_error);
    EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSpeeds(120, 80));
}

TEST_F(MaxSpeedPassesTest, AnyNumberOfThreadsGivesTheSameKilometresInTheSameOrder)
{
    // Pits at 120 km/h and above in km 12 and in the second division of km 13, whose first
    // division stays clean (a kilometre number keeps the last record rated 5).
    std::vector<std::wstring> single;
    for (unsigned threads : {1u, 2u, 4u, 11u})
    {
        SCOPED_TRACE(threads);
        const VDebugLogCapture log;
        const VGeometryOverstepDetector::VFillChildren fill = [](VFrameDetectorGroup&, VFrameDetectorGroup& primary,
                                                                 VOverstepStageGroup&) {
            primary.Add(boost::make_shared<VFastSpeedPit>(500));
            primary.Add(boost::make_shared<VFastSpeedPit>(1700));
        };
        const VMaxSpeedPassResult result =
            RunMaxSpeedPasses(Frames(0, 2999), MaxSpeedCandidates(true), noProgress, fill, threads);
        EXPECT_EQ(result.speeds.at(12), VSpeeds(100, 80, 80, 100));
        EXPECT_EQ(result.speeds.at(13), VSpeeds(140, 90, 90, 250));
        std::vector<std::wstring> lines;
        for (const std::wstring& line : log.Lines())
            if (line.rfind(L"12 ", 0) == 0 || line.rfind(L"13 ", 0) == 0 || line.rfind(L"14 ", 0) == 0)
                lines.push_back(line);
        // Every record of every pass, the slowest pass first.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.size() % 11, 0u);
        EXPECT_EQ(lines.front().rfind(L"12 0 5 ", 0), 0u) << lines.front();
        EXPECT_EQ(lines.back().find(L" 250 "), 2u) << lines.back();
        if (single.empty())
            single = lines;
        EXPECT_EQ(lines, single);
    }
}

TEST_F(MaxSpeedPassesTest, EachPassRunsOnItsOwnSituationOnSeveralThreads)
{
    VPassWitness::VSeen seen;
    const VGeometryOverstepDetector::VFillChildren fill = [&seen](VFrameDetectorGroup&, VFrameDetectorGroup& primary,
                                                                  VOverstepStageGroup&) {
        primary.Add(boost::make_shared<VPassWitness>(seen));
    };
    const VSituation* current = &CurrentSituation();
    RunMaxSpeedPasses(Frames(0, 1999), MaxSpeedCandidates(true), noProgress, fill, 4);
    EXPECT_EQ(seen.situations.size(), 11u);
    EXPECT_EQ(seen.situations.count(current), 0u);
    EXPECT_EQ(seen.speeds, (std::set<int>{0, 15, 25, 40, 60, 100, 120, 140, 160, 200, 250}));
    EXPECT_GT(seen.threads.size(), 1u);
    // The caller's situation answers with its own speeds.
    EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSpeeds(120, 80));
}

TEST_F(MaxSpeedPassesTest, AFailureOnAPassThreadReachesTheCallerAndLeavesNoThread)
{
    // Only the passes at 120 km/h and above fail, none of them the slowest one.
    const std::size_t threadsBefore = ThreadCount();
    try
    {
        RunMaxSpeedPasses(Frames(0, 2999), MaxSpeedCandidates(true), noProgress, PitAt(500, 2200, 120), 4);
        ADD_FAILURE() << "the failure did not reach the caller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "detector failure");
    }
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSpeeds(120, 80));
    EXPECT_EQ(CurrentSituation().GetSpeeds(1500), VSpeeds(160, 90));
    // The same run without the failure works as before.
    const VMaxSpeedPassResult result = RunMaxSpeedPasses(Frames(0, 2999), MaxSpeedCandidates(true), noProgress, PitAt(500), 4);
    EXPECT_EQ(result.speeds.at(12), VSpeeds(100, 80, 80, 100));
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(MaxSpeedPassesTest, OverstepsThatMissTheirKilometreAreCountedAndReported)
{
    // Km 13 gets a single frame: its record never holds two coordinates, so the pit found there
    // cannot be placed and is lost when the record leaves, in every pass at 120 km/h or more.
    std::deque<VFramePtr> frames = Frames(0, 999);
    frames.push_back(Frames(1000.5, 1000.5).front());
    const VDebugLogCapture log;
    const VMaxSpeedPassResult result = RunMaxSpeedPasses(frames, MaxSpeedCandidates(true), noProgress, PitAt(1000.5));
    EXPECT_EQ(result.lostOversteps, 5u);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"Отступлений, не попавших в километры: 5");
}

TEST_F(MaxSpeedPassesTest, AKilometreOfOneFrameWithinTheTripLosesItsOverstepsAsAtTheEnd)
{
    // Over kilometres 1 to 5 of [0, 5000), km 2 gets a single frame: km 1 is let go during the
    // frames, km 2, once first, waits with everything after it for the end. Its pit is lost in
    // every pass at 120 km/h or more, and km 1 ends as it does without it.
    const VScopedCurrentSituation way{VSituation(MaxSpeedWayAprinfo(5, 0))};
    std::deque<VFramePtr> frames = Frames(0, 999);
    frames.push_back(Frames(1000.5, 1000.5).front());
    for (const VFramePtr& frame : Frames(2000.6, 4999.6))
        frames.push_back(frame);
    const VGeometryOverstepDetector::VFillChildren fill = [](VFrameDetectorGroup&, VFrameDetectorGroup& primary,
                                                             VOverstepStageGroup&) {
        primary.Add(boost::make_shared<VFastSpeedPit>(500));
        primary.Add(boost::make_shared<VFastSpeedPit>(1000.5));
    };
    const VDebugLogCapture log;
    const VMaxSpeedPassResult result = RunMaxSpeedPasses(frames, MaxSpeedCandidates(true), noProgress, fill, 2);
    EXPECT_EQ(result.lostOversteps, 5u);
    EXPECT_EQ(result.speeds.at(1), VSpeeds(100, 80, 80, 100));
    EXPECT_EQ(KmLines(log, 1).size(), 11u);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"Отступлений, не попавших в километры: 5");
}

TEST_F(MaxSpeedPassesTest, NoFramesGiveAnEmptyMap)
{
    auto recorder = std::make_unique<VProgressRecorder>();
    VProgressRecorder& progress = *recorder;
    VProgressBox box(std::move(recorder));
    const VMaxSpeedPassResult result = RunMaxSpeedPasses({}, MaxSpeedCandidates(false), box);
    EXPECT_TRUE(result.speeds.empty());
    EXPECT_EQ(PassMessages(progress.messages).size(), 8u);
}

namespace {

// A geometry child that finds a restricting pit every 100 m of the even kilometres of the way of
// MaxSpeedWayAprinfo (1000 m each from 0), at 50 m past each hundred, whenever the set speed there
// is 120 km/h or more.
class VPitsOfEvenKilometres : public VDataProcessor<VFramePtr, VOverstepPtr>
{
public:
    void Put(const VFramePtr& frame) override
    {
        const double x = frame->absCoord;
        const VSituation& situation = CurrentSituation();
        const VSpeeds speeds = situation.GetSpeeds(x);
        if (std::fmod(x, 100) != 50 || situation.GetKmNum(x) % 2 != 0 || speeds.GetMaxSpeed() < 120)
            return;
        outputQueue.push_back(
            VKmTestOverstep(5, 4, x).Speeds(speeds).Restrict(VSpeeds(60, 60)).Admin(situation.GetAdminIndex(x)).Share());
    }
};

// The geometry children of VPitsOfEvenKilometres alone.
VGeometryOverstepDetector::VFillChildren PitsOfEvenKilometres()
{
    return [](VFrameDetectorGroup&, VFrameDetectorGroup& primary, VOverstepStageGroup&) {
        primary.Add(boost::make_shared<VPitsOfEvenKilometres>());
    };
}

// Frames 2 m apart from `first` on, `count` of them, in the direction of `step` (2 or -2).
void AddFramesEvery2m(std::deque<VFramePtr>& frames, double first, double count, double step)
{
    for (double k = 0; k < count; ++k)
        frames.push_back(Frames(first + k * step, first + k * step).front());
}

} // namespace

TEST_F(MaxSpeedPassesTest, APassHoldsOnlyTheOverstepsOfTheKilometresItStillAssembles)
{
    // 30 km, frames 2 m apart, ten pits in each even kilometre: 150 oversteps in each pass at
    // 120 km/h or more. A record is rated once the car is two kilometres past its start and the
    // detector can release nothing more of it, so a pass holds the oversteps of three kilometres
    // at most, two of them even.
    constexpr int KMS = 30;
    const VScopedCurrentSituation way{VSituation(MaxSpeedWayAprinfo(KMS, 0))};
    std::deque<VFramePtr> frames;
    AddFramesEvery2m(frames, 0, KMS * 500, 2);
    for (unsigned threads : {1u, 4u})
    {
        SCOPED_TRACE(threads);
        const VMaxSpeedPassResult result =
            RunMaxSpeedPasses(frames, MaxSpeedCandidates(true), noProgress, PitsOfEvenKilometres(), threads);
        EXPECT_EQ(result.lostOversteps, 0u);
        EXPECT_LE(result.heldOversteps, 20u);
        EXPECT_GE(result.heldOversteps, 10u);
        ASSERT_EQ(result.speeds.size(), std::size_t(KMS));
        for (int km = 1; km <= KMS; ++km)
            EXPECT_EQ(result.speeds.at(km), km % 2 == 0 ? VSpeeds(100, 80, 80, 100) : VSpeeds(140, 90, 90, 250)) << km;
    }
}

TEST_F(MaxSpeedPassesTest, ARideThatTurnsBackRatesItsKilometresAsWhenEveryOverstepWaitedForTheEnd)
{
    // Out over 10 km and back to the start: each even kilometre's pits come twice, the second time
    // long after the car first left it. The legacy processor counts such oversteps lost and rates
    // every kilometre 5 at 250 km/h, as it did when every pass gave its oversteps only after the
    // last frame; a kilometre rated on the way out with the pits of that way alone would differ.
    constexpr int KMS = 10;
    const VScopedCurrentSituation way{VSituation(MaxSpeedWayAprinfo(KMS, 0))};
    std::deque<VFramePtr> frames;
    AddFramesEvery2m(frames, 0, KMS * 500, 2);
    AddFramesEvery2m(frames, KMS * 1000 - 2, KMS * 500, -2);
    for (unsigned threads : {1u, 4u})
    {
        SCOPED_TRACE(threads);
        const VMaxSpeedPassResult result =
            RunMaxSpeedPasses(frames, MaxSpeedCandidates(true), noProgress, PitsOfEvenKilometres(), threads);
        EXPECT_EQ(result.lostOversteps, 100u);
        ASSERT_EQ(result.speeds.size(), std::size_t(KMS));
        for (int km = 1; km <= KMS; ++km)
            EXPECT_EQ(result.speeds.at(km), VSpeeds(140, 90, 90, 250)) << km;
    }
}

namespace {

// A 3 km synthetic trip over the test way's kilometres, opened into a data set.
class MaxSpeedTripTest : public VTestFolder
{
protected:
    boost::shared_ptr<VDataSet> Open(const std::vector<std::int32_t>& codes = VSyntheticTripSpec::SupportedCodes(),
                                     const std::string& name = "trip.t6f")
    {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(3000, 7, 0);
        spec.codes = codes;
        spec.corrupt.clear();
        spec.aprinfoBlocks = {VMainFile::APRINFO_BLOCK};
        const VSyntheticTrip trip = WriteSyntheticTrip(Path(name), spec);
        auto dataSet = boost::make_shared<VDataSet>();
        // A trip without coordinates is no trip file: it does not open.
        const bool hasCoordinate = std::find(codes.begin(), codes.end(), ABS_COORD) != codes.end();
        EXPECT_EQ(dataSet->Open(VFileName(trip.fileName), 1), hasCoordinate) << dataSet->GetLastError();
        return dataSet;
    }

    VNormOptions options{L"УТН-436/р"};
    VScopedCurrentSituation previous{VSituation(VSituationTestWay::MakeKms())};
};

} // namespace

TEST_F(MaxSpeedTripTest, RunsElevenPassesWithSetSpeedsAndEightWithout)
{
    const auto dataSet = Open();
    for (bool hasSpeeds : {true, false})
    {
        VAprinfo aprinfo = VSituationTestWay::Make();
        if (!hasSpeeds)
            aprinfo.speedList.Clear();
        auto recorder = std::make_unique<VProgressRecorder>();
        VProgressRecorder& progress = *recorder;
        VProgressBox box(std::move(recorder));
        VSpeedMap result;
        SCOPED_TRACE(hasSpeeds);
        ASSERT_TRUE(CalculateMaxSpeeds(dataSet, aprinfo, &box, 0, UINT64_MAX, result));
        const std::size_t count = hasSpeeds ? 11 : 8;
        EXPECT_EQ(PassMessages(progress.messages).size(), count);
        EXPECT_EQ(progress.messages.front(), L"Загрузка параметров");
        EXPECT_EQ(progress.messages[1], L"Инициализация расшифровщика");
        EXPECT_EQ(progress.messages[2], L"Подготовка данных");
        EXPECT_EQ(progress.messages.back(), L"Завершение обработки файла");
        EXPECT_EQ(progress.steps[0], 1);
        // Every frame once while preparing, then one step per pass.
        EXPECT_EQ(progress.steps[1], static_cast<int>(dataSet->GetFrameCount() + count));
        // Every kilometre of the trip that earned 5 holds one of the candidates.
        const std::vector<VSpeeds> candidates = MaxSpeedCandidates(hasSpeeds);
        EXPECT_FALSE(result.empty());
        for (const auto& [km, speeds] : result)
        {
            EXPECT_GE(km, 12);
            EXPECT_LE(km, 14);
            EXPECT_NE(std::find(candidates.begin(), candidates.end(), speeds), candidates.end()) << km;
        }
        // The trip's situation stays, without a candidate imposed on it.
        EXPECT_TRUE(CurrentSituation().IsLoaded());
        EXPECT_EQ(CurrentSituation().HasSpeeds(), hasSpeeds);
        EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSituation(aprinfo).GetSpeeds(500));
        EXPECT_EQ(CurrentSituation().GetCarNumber(), dataSet->GetCarNumber());
    }
}

TEST_F(MaxSpeedTripTest, ANullProgressBoxGivesTheSameResult)
{
    const auto dataSet = Open();
    VProgressBox box(std::make_unique<VProgressRecorder>());
    VSpeedMap withBox;
    ASSERT_TRUE(CalculateMaxSpeeds(dataSet, VSituationTestWay::Make(), &box, 0, UINT64_MAX, withBox));
    VSpeedMap withoutBox;
    ASSERT_TRUE(CalculateMaxSpeeds(dataSet, VSituationTestWay::Make(), nullptr, 0, UINT64_MAX, withoutBox));
    EXPECT_EQ(withBox, withoutBox);
}

TEST_F(MaxSpeedTripTest, NoFrameGivesAnEmptyMap)
{
    const auto dataSet = Open();
    VSpeedMap result{{12, VSpeeds(10, 10)}};
    ASSERT_TRUE(CalculateMaxSpeeds(dataSet, VSituationTestWay::Make(), nullptr, 100, 100, result));
    EXPECT_TRUE(result.empty());
}

TEST_F(MaxSpeedTripTest, MissingCoordinateOrCorruptFlagsReturnFalseAndLeaveTheMap)
{
    std::vector<std::int32_t> noCoordinate = VSyntheticTripSpec::SupportedCodes();
    noCoordinate.erase(std::find(noCoordinate.begin(), noCoordinate.end(), ABS_COORD));
    std::vector<std::int32_t> noCorrupt = VSyntheticTripSpec::SupportedCodes();
    noCorrupt.erase(std::find(noCorrupt.begin(), noCorrupt.end(), CORRUPT_BLOCK));
    const struct
    {
        std::vector<std::int32_t> codes;
        std::string name;
        std::wstring message;
    } cases[] = {{noCoordinate, "nocoord.t6f", L"Не удалось загрузить абсолютную координату из файла "},
                 {noCorrupt, "nocorrupt.t6f", L"Не удалось загрузить отбраковку параметров из файла "}};
    for (const auto& c : cases)
    {
        const auto dataSet = Open(c.codes, c.name);
        const VSpeedMap before{{12, VSpeeds(10, 10)}};
        VSpeedMap result = before;
        const VDebugLogCapture log;
        EXPECT_FALSE(CalculateMaxSpeeds(dataSet, VSituationTestWay::Make(), nullptr, 0, UINT64_MAX, result));
        EXPECT_EQ(result, before);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.message + dataSet->GetFileName().GetPath()});
    }
}

TEST_F(MaxSpeedTripTest, AnExceptionLeavesTheMapAndClearsTheOverrideSpeeds)
{
    // The user stops the run during the third pass.
    const auto dataSet = Open();
    auto recorder = std::make_unique<VProgressRecorder>();
    recorder->stopAt = PASS_MESSAGE + L"3 из 11]";
    VProgressBox box(std::move(recorder));
    const VSpeedMap before{{12, VSpeeds(10, 10)}};
    VSpeedMap result = before;
    EXPECT_THROW(CalculateMaxSpeeds(dataSet, VSituationTestWay::Make(), &box, 0, UINT64_MAX, result), VUserException);
    EXPECT_EQ(result, before);
    EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSpeeds(120, 80));
}

TEST_F(MaxSpeedTripTest, MakeFrameFillsTheRecordsOfTheProcessingChains)
{
    const auto dataSet = Open();
    ASSERT_TRUE(dataSet->Load(LEVEL));
    const VAprinfo aprinfo = VSituationTestWay::Make();
    VFrameRecords records(*dataSet);
    for (std::size_t frame : {std::size_t(0), std::size_t(4000), dataSet->GetFrameCount() - 1})
    {
        const VFramePtr made = dataSet->MakeFrame(aprinfo, frame);
        const VFramePtr expected = records.GetLiveParameter(aprinfo, frame);
        EXPECT_EQ(made->absCoord, dataSet->GetAbsCoord().GetItem(frame));
        EXPECT_EQ(made->absCoord, expected->absCoord);
        EXPECT_EQ(made->level.GetValue(), expected->level.GetValue());
        EXPECT_EQ(made->status, expected->status);
        EXPECT_EQ(made->filled, 1);
    }
    EXPECT_THROW(dataSet->MakeFrame(aprinfo, dataSet->GetFrameCount()), std::out_of_range);
}

namespace {

// The result map and the calculator's line for every kilometre of every pass of a run over ten
// kilometres, as a reviewed list.
std::string MaxSpeedList(const boost::shared_ptr<VDataSet>& dataSet, const VAprinfo& aprinfo)
{
    VSpeedMap result;
    std::vector<std::wstring> lines;
    {
        const VDebugLogCapture log;
        EXPECT_TRUE(CalculateMaxSpeeds(dataSet, aprinfo, nullptr, 0, UINT64_MAX, result));
        // "<km> <highest set speed> <grade> <score> <text>": the calculator's record of a kilometre.
        const std::wregex kmLine(L"^-?[0-9]+ -?[0-9]+ [0-9] -?[0-9]+ .*");
        for (const std::wstring& line : log.Lines())
            if (std::regex_match(line, kmLine))
                lines.push_back(line);
    }
    // Ten kilometres, eleven passes each.
    EXPECT_EQ(lines.size(), 110u);
    std::string text = "# map\n";
    for (const auto& [km, speeds] : result)
        text += std::to_string(km) + "\t" + WStringToUtf8(speeds.ToString()) + "\n";
    text += "# passes\n";
    for (const std::wstring& line : lines)
        text += WStringToUtf8(line) + "\n";
    return text;
}

void ExpectReviewedList(const std::string& name, const std::string& actual)
{
    if (actual != ReadGoldenList(name))
        ADD_FAILURE() << name << " differs; the list of this run: " << WriteActualList(name, actual);
}

// The name of a case: its list's name without "maxspeeds_" and the extension.
template <class Info>
std::string CaseName(const Info& info)
{
    const std::string& file = std::get<1>(info.param);
    return file.substr(10, file.find('.') - 10);
}

// Ten-kilometre trips written once: the recalculation trip (a defect every 90 m, its own way)
// and the typical trip over a way with a speed band per kilometre, recorded either way.
class MaxSpeedTripFiles
{
public:
    // Made again after a suite removed it.
    static std::filesystem::path Folder()
    {
        const auto folder = std::filesystem::temp_directory_path() / ("calclib_maxspeedtrip_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder;
    }
    static void Remove() { std::filesystem::remove_all(Folder()); }
};

class MaxSpeedRecalculationTripTest : public testing::TestWithParam<std::tuple<const wchar_t*, std::string>>
{
protected:
    static constexpr double TRIP_LENGTH = 10000;

    static void SetUpTestSuite()
    {
        WriteSyntheticTrip(FromFsPath(MaxSpeedTripFiles::Folder() / "recalculation.t6f"),
                           RecalculationTripSpec(TRIP_LENGTH));
    }
    static void TearDownTestSuite() { MaxSpeedTripFiles::Remove(); }
};

// Over the typical trip the kilometres earn 5 at different candidates.
class MaxSpeedWayTripTest : public testing::TestWithParam<std::tuple<const wchar_t*, std::string, std::int8_t>>
{
protected:
    static constexpr int KMS = 10;
    static constexpr double START = 100000;

    static void SetUpTestSuite()
    {
        for (std::int8_t direction : {1, -1})
            WriteSyntheticTrip(FromFsPath(TripPath(direction)), MaxSpeedTripSpec(KMS, START, direction));
    }
    static void TearDownTestSuite() { MaxSpeedTripFiles::Remove(); }

    static std::filesystem::path TripPath(std::int8_t direction)
    {
        return MaxSpeedTripFiles::Folder() / (direction > 0 ? "along.t6f" : "against.t6f");
    }
};

} // namespace

TEST_P(MaxSpeedRecalculationTripTest, TheMapAndEveryPassOfEveryKilometreAreTheReviewedOnes)
{
    const auto& [instruction, name] = GetParam();
    const VNormOptions options(instruction);
    const VScopedCurrentSituation previous{VSituation(VSituationTestWay::MakeKms())};
    const boost::shared_ptr<VDataSet> dataSet(OpenRecalculationTrip(
        FromFsPath(MaxSpeedTripFiles::Folder() / "recalculation.t6f"), RecalculationTripSpec(TRIP_LENGTH)));
    ExpectReviewedList(name, MaxSpeedList(dataSet, dataSet->GetAprinfo()));
}

INSTANTIATE_TEST_SUITE_P(Instructions, MaxSpeedRecalculationTripTest,
                         testing::Values(std::make_tuple(L"УТН-436/р", std::string("maxspeeds_utn436.txt")),
                                         std::make_tuple(L"ГН-617", std::string("maxspeeds_gn617.txt")),
                                         std::make_tuple(L"ГН-515", std::string("maxspeeds_gn515.txt"))),
                         [](const auto& info) { return CaseName(info); });

TEST_P(MaxSpeedWayTripTest, TheMapAndEveryPassOfEveryKilometreAreTheReviewedOnes)
{
    const auto& [instruction, name, direction] = GetParam();
    const VNormOptions options(instruction);
    const VScopedCurrentSituation previous{VSituation(VSituationTestWay::MakeKms())};
    auto dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(FromFsPath(TripPath(direction))), 1)) << dataSet->GetLastError();
    ASSERT_EQ(dataSet->GetMoveDirection(), direction);
    const std::string actual = MaxSpeedList(dataSet, MaxSpeedWayAprinfo(KMS, START));
    // Kilometres earn 5, not all at the fastest candidate.
    const std::string map = actual.substr(0, actual.find("# passes"));
    EXPECT_NE(map, "# map\n");
    ExpectReviewedList(name, actual);
}

INSTANTIATE_TEST_SUITE_P(
    InstructionsAndDirections, MaxSpeedWayTripTest,
    testing::Values(std::make_tuple(L"УТН-436/р", std::string("maxspeeds_way_utn436_along.txt"), std::int8_t(1)),
                    std::make_tuple(L"ГН-617", std::string("maxspeeds_way_gn617_along.txt"), std::int8_t(1)),
                    std::make_tuple(L"ГН-515", std::string("maxspeeds_way_gn515_against.txt"), std::int8_t(-1))),
    [](const auto& info) { return CaseName(info); });
