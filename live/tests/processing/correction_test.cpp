/*
 * Feeds streams of frames, one a metre, through VCoordCorrector and checks which frames come out
 * after each one fed, with what coordinate, and what is logged. Km-post events on chosen frames,
 * matched to passport posts of the installed situation, give the expected shift. The corrector
 * writes into the frames it was handed, so coordinates are copied before feeding and compared
 * afterwards. Its result lives in one process-wide state behind a mutex, emptied when the
 * corrector ends, so a valid result is read before that scope closes. The last tests feed
 * VCorrectionVerificator, which passes frames on and reports to the log.
 */
#include "live/processing/correction.h"
#include "live/processing/markers.h"

#include "baselib/math/trackformulas.h"
#include "calclib/markers/waymarker.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// Frames every metre from `start`, each with the events given by coordinate.
std::vector<VFramePtr> Frames(double start, double length,
                              const std::map<double, std::map<std::int32_t, std::int64_t>>& events = {})
{
    // With a step of 1 m the frame at index k lies at start + k. The tests turn coordinates into
    // indices on that basis, so another step would break their counts.
    VFrameStreamSpec spec;
    spec.start = start;
    spec.length = length;
    spec.step = 1;
    VFrameStream stream = MakeFrameStream(spec);
    // The assignment replaces the frame's whole event map, so several kinds at one coordinate
    // belong in one inner map, as in {1010, {{5, 77}, {1, 13}}}.
    for (const auto& [x, marks] : events)
        stream.frames.at(stream.IndexAt(x))->marks.events = marks;
    return stream.frames;
}

std::vector<double> Coords(const std::vector<VFramePtr>& frames)
{
    // The values are copied out, since a corrector later changes coord inside the same shared
    // frames; reading the frames after feeding would compare the corrected values with themselves.
    std::vector<double> coords;
    for (const VFramePtr& frame : frames)
        coords.push_back(frame->coord);
    return coords;
}

// Takes the mutex itself, and a std::mutex is not recursive, so a caller must not already hold it.
bool CorrectionValid()
{
    std::lock_guard lock(GetWheelDiameterMutex());
    return GetWheelDiameterState().IsValid();
}

// The fixture's kilometres with passport km posts (km, coordinate), the references a measured km
// post binds to; by default at the start of km 12 to 14 (km 13 starts at 1000 m).
VAprinfo KmsWithPosts(const std::vector<std::pair<std::int64_t, double>>& posts = {{12, 0}, {13, 1000}, {14, 2000}})
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    for (const auto& [km, coordinate] : posts)
    {
        VWayMarker post;
        post.type = WAY_MARKER_KM;
        // The id is what the value of an event of kind 1 is matched with: the event {1, 13} binds
        // to the post with id 13, by default at 1000 m.
        post.id = km;
        post.absCoord = coordinate;
        post.source = L"паспорт";
        aprinfo.markers_passport.Add(post);
    }
    return aprinfo;
}

class CoordCorrectorTest : public testing::Test
{
protected:
    // Being a member, the situation is installed before a test body builds its corrector, which
    // cannot be constructed without one, and it outlives the body's locals.
    VScopedCurrentSituation situation{VSituation(KmsWithPosts())};
};

} // namespace

TEST_F(CoordCorrectorTest, WithoutMarksFramesWaitForTheFlush)
{
    // The 200 m stay below the 2000 m after which frames leave uncorrected, so the flush is what
    // releases them.
    const std::vector<VFramePtr> frames = Frames(1100, 200);
    const std::vector<double> coords = Coords(frames);
    VCoordCorrector corrector;
    EXPECT_TRUE(TakeWhileFeeding<VFramePtr>(corrector, frames).empty());
    EXPECT_EQ(corrector.GetHeldCount(), frames.size());
    const std::vector<VFramePtr> out = TakeAll<VFramePtr>(corrector);
    // The vectors hold pointers, so equality means the same frame objects in the same order, not
    // merely equal contents; the coordinates need their own comparison.
    EXPECT_EQ(out, frames);
    EXPECT_EQ(Coords(out), coords);
}

TEST_F(CoordCorrectorTest, KmPostMakesTheCorrectionValid)
{
    struct Case
    {
        const char* name;
        double markAt;     // the frame with the mark of km 13 (starts at 1000 m)
        // The measured coordinate minus the passport one: 1010 - 1000 = 10, and 995 - 1000 = -5,
        // where the negative sign moves the frames forward.
        double correction; // what every frame's coordinate loses
    };
    for (const Case& c : {Case{"behind", 1010, 10}, Case{"ahead", 995, -5}})
    {
        const std::vector<VFramePtr> frames = Frames(900, 300, {{c.markAt, {{1, 13}}}});
        const std::vector<double> coords = Coords(frames);
        // The stream starts at 900 m with a frame a metre, so the mark at 1010 is index 110 and
        // its arrival releases 111 frames.
        const std::size_t markIndex = std::size_t(c.markAt - 900);
        VCoordCorrector corrector;
        std::vector<VFramePtr> out;
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            corrector.Put(frames[k]);
            // The output is taken after each single Put; taken only at the end, it would not show
            // at which frame the release happened.
            const std::vector<VFramePtr> ready = TakeReady<VFramePtr>(corrector);
            // Nothing before the mark, the held frames at the mark, each later one at once.
            EXPECT_EQ(ready.size(), k < markIndex ? 0u : k == markIndex ? markIndex + 1 : 1u) << c.name << k;
            out.insert(out.end(), ready.begin(), ready.end());
        }
        // An ASSERT, because the loop below pairs out[k] with coords[k] and means something only
        // when count and order agree.
        ASSERT_EQ(out, frames) << c.name;
        for (std::size_t k = 0; k < out.size(); ++k)
        {
            // The shift applies to frames before the mark as well: with a correction of 10 the
            // first frame goes from 900 to 890, and the marked one from 1010 to 1000.
            EXPECT_DOUBLE_EQ(out[k]->coord, coords[k] - c.correction) << c.name << k;
            // The stages of the calculation library and the recording read the corrected one too.
            EXPECT_DOUBLE_EQ(out[k]->absCoord, out[k]->coord) << c.name << k;
        }
        // Read while the corrector still exists, because its destruction at the end of this
        // iteration empties the state.
        EXPECT_TRUE(CorrectionValid());
    }
    // Every corrector starts the correction afresh and empties it at its end.
    EXPECT_FALSE(CorrectionValid());
}

// A standstill hands on every held frame at once, with the coordinate known so far; the frames
// after it are held and corrected as without the standstill, from the km post on.
TEST_F(CoordCorrectorTest, AStandstillHandsTheHeldFramesOnUncorrected)
{
    struct Case
    {
        const char* name;
        // Counts of frames fed, not indices; the loop compares them with k + 1. So 111 means right
        // after index 110, the frame at 1010 m with the km post.
        std::vector<std::size_t> standstills; // after how many frames
        std::size_t uncorrected;             // the first frames that leave uncorrected
    };
    // With {20, 70} the first standstill hands on frames 0 to 19 and the second 20 to 69, hence 70
    // uncorrected. At 111 the post has already released everything corrected, so the standstill
    // finds nothing to hand on and the count is 0.
    const Case cases[] = {
        {"before the km post", {50}, 50},
        {"twice before it", {20, 70}, 70},
        {"at the frame of the km post", {111}, 0},
        {"after the correction is valid: nothing is held", {150}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<VFramePtr> frames = Frames(900, 300, {{1010, {{1, 13}}}});
        const std::vector<double> coords = Coords(frames);
        VCoordCorrector corrector;
        std::vector<VFramePtr> out;
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            corrector.Put(frames[k]);
            const std::vector<VFramePtr> ready = TakeReady<VFramePtr>(corrector);
            out.insert(out.end(), ready.begin(), ready.end());
            if (std::find(c.standstills.begin(), c.standstills.end(), k + 1) != c.standstills.end())
            {
                // What was ready has been taken just before, so whatever appears now comes from
                // HandHeld. Afterwards each frame fed so far must be out, which is k + 1 of them.
                corrector.HandHeld();
                const std::vector<VFramePtr> handed = TakeReady<VFramePtr>(corrector);
                out.insert(out.end(), handed.begin(), handed.end());
                EXPECT_EQ(corrector.GetHeldCount(), 0u);
                EXPECT_EQ(out.size(), k + 1);
            }
        }
        // Handing frames on early must neither lose, repeat nor reorder them, whichever of the two
        // ways they left by.
        ASSERT_EQ(out, frames);
        for (std::size_t k = 0; k < out.size(); ++k)
            EXPECT_DOUBLE_EQ(out[k]->coord, coords[k] - (k < c.uncorrected ? 0 : 10)) << k;
        EXPECT_TRUE(CorrectionValid());
    }
}

TEST_F(CoordCorrectorTest, MarksAreBoundInAscendingKind)
{
    // Declared outside the corrector's scope, so that it also captures what the corrector logs
    // while being destroyed.
    const VDebugLogCapture log;
    {
        VCoordCorrector corrector;
        // Kind 5 is written first on purpose of the check, but std::map sorts by key, so the
        // corrector iterates over 1 before 5.
        for (const VFramePtr& frame : Frames(1000, 20, {{1010, {{5, 77}, {1, 13}}}}))
            corrector.Put(frame);
        TakeAll<VFramePtr>(corrector);
    }
    const std::vector<std::wstring> lines = log.Lines();
    std::vector<std::wstring> bindings;
    // Keeps just the binding lines; rfind with position 0 matches at the very start of the line
    // and serves as a prefix test.
    for (const std::wstring& line : lines)
        if (line.rfind(L"Привязка: ", 0) == 0 || line.rfind(L"Маркер: ", 0) == 0)
            bindings.push_back(line);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].rfind(L"Привязка: [км столб", 0), 0u) << bindings[0];
    // The tag value 77 is logged in hexadecimal: 4 × 16 + 13 = 0x4d.
    EXPECT_EQ(bindings[1].rfind(L"Маркер: [Метка RFID 0x4d", 0), 0u) << bindings[1];
}

TEST_F(CoordCorrectorTest, DestructionLogsResultsOnlyWhenValid)
{
    struct Case
    {
        std::map<double, std::map<std::int32_t, std::int64_t>> events;
        // Whether the output is taken before destruction. If not, frames remain inside and the
        // error line is due, even for frames already corrected and merely not collected.
        bool drained;
        std::vector<std::wstring> info;
        bool unprocessed;
    };
    // One post at 1010 against 1000 gives a start error of 10, and a single point gives no slope,
    // so the error per km is 0 and the wheel coefficient 1. The last case shows that these results
    // do not depend on the flush.
    const Case cases[] = {
        {{{1010, {{1, 13}}}},
         true,
         {L"Ошибка координаты: 0.000000 м/км", L"Ошибка старта: 10.000000",
          L"Коэффициент поправки диаметра колеса: 1.000000"},
         false},
        {{}, true, {}, false},
        {{}, false, {}, true},
        {{{1010, {{1, 13}}}}, false, {L"Ошибка координаты: 0.000000 м/км", L"Ошибка старта: 10.000000",
                                      L"Коэффициент поправки диаметра колеса: 1.000000"}, true},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that the lines of one corrector do not count for the
        // next.
        const VDebugLogCapture log;
        {
            VCoordCorrector corrector;
            for (const VFramePtr& frame : Frames(1000, 20, c.events))
                corrector.Put(frame);
            if (c.drained)
                TakeAll<VFramePtr>(corrector);
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO), c.info);
        EXPECT_EQ(log.Has(LOG_LEVEL_ERROR, L"VCoordCorrector: Необработанные данные..."), c.unprocessed);
        // The corrector's scope has closed, so the state must be empty in the valid cases too.
        EXPECT_FALSE(CorrectionValid());
    }
}

TEST_F(CoordCorrectorTest, NeverValidCorrectionHoldsABoundedStretch)
{
    const std::vector<VFramePtr> frames = Frames(0, 3000);
    const std::vector<double> coords = Coords(frames);
    const VDebugLogCapture log;
    VCoordCorrector corrector;
    std::vector<VFramePtr> out;
    std::size_t mostHeld = 0;
    for (const VFramePtr& frame : frames)
    {
        corrector.Put(frame);
        // The count leaves out frames that are ready but not yet taken: after the frame at 2001 m
        // the one at 0 m is ready and 2001 are still held.
        mostHeld = std::max(mostHeld, corrector.GetHeldCount());
        const std::vector<VFramePtr> ready = TakeReady<VFramePtr>(corrector);
        out.insert(out.end(), ready.begin(), ready.end());
    }
    // 2000 m at one frame a metre, both ends included.
    EXPECT_EQ(mostHeld, 2001u);
    // The 3000 frames less the 2001 still held make 999 released one by one; the flush then brings
    // the rest.
    EXPECT_EQ(out.size(), frames.size() - 2001);
    const std::vector<VFramePtr> rest = TakeAll<VFramePtr>(corrector);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, frames);
    EXPECT_EQ(Coords(out), coords);
    // Exactly one warning for the whole stretch, though 999 frames pass uncorrected; it names the
    // coordinate of the first.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              std::vector<std::wstring>{L"VCoordCorrector: привязка не найдена на 2000 м, кадры выдаются без коррекции с "
                                        L"координаты 0.000000 м"});
}

TEST_F(CoordCorrectorTest, HiddenSettings)
{
    // Without the delay a km post alone makes no line; with the smallest count 2 the second does.
    const auto validAfterTwoKmPosts = [] {
        // The option must be set before the corrector is built and fed, and the guard ends with
        // the lambda.
        const VScopedDetectOption delay{L"NO_CORRECTION_DELAY", L"Нет"};
        VCoordCorrector corrector;
        for (const VFramePtr& frame : Frames(900, 1200, {{1010, {{1, 13}}}, {2010, {{1, 14}}}}))
            corrector.Put(frame);
        // Taken between feeding and the end of the corrector, since destruction would make the
        // answer false in either case.
        const bool valid = CorrectionValid();
        TakeAll<VFramePtr>(corrector);
        return valid;
    };
    // Over 500 frames the default limit of 2000 m is never reached and all 500 are held; with a
    // limit of 100 m both ends count, which gives 101.
    const auto mostHeld = [] {
        VCoordCorrector corrector;
        std::size_t most = 0;
        for (const VFramePtr& frame : Frames(0, 500))
        {
            corrector.Put(frame);
            most = std::max(most, corrector.GetHeldCount());
            TakeReady<VFramePtr>(corrector);
        }
        TakeAll<VFramePtr>(corrector);
        return most;
    };
    // The defaults are checked outside the child only: under the options set below the same two
    // calls give true and 101.
    if (!VChildProcessHome::IsChild("COORD_CORRECTOR_SETTINGS_TEST"))
    {
        EXPECT_FALSE(validAfterTwoKmPosts());
        EXPECT_EQ(mostHeld(), 500u);
    }
    ExpectWithDebugOptions("COORD_CORRECTOR_SETTINGS_TEST",
                            "MIN_MARKER_COUNT = 2\nMAX_MARKER_COUNT = 4\nMAX_CORRECTION_HOLD_DISTANCE = 100\n", [&] {
                                const VScopedCurrentSituation situation{VSituation(KmsWithPosts())};
                                EXPECT_TRUE(validAfterTwoKmPosts());
                                EXPECT_EQ(mostHeld(), 101u);
                            });
}

// Km posts that the marker detector identifies by coordinate, measured 1 % too far from the
// start: the line fitted through them corrects every frame, those held until it was fitted
// included, by 0.01 × its coordinate, not by one post's offset.
TEST_F(CoordCorrectorTest, MarkerDetectorKmPostsFitALine)
{
    const auto check = [] {
        // The passport coordinates are 0.99 times the measured ones: 99 for 100, 1089 for 1100 and
        // 2079 for 2100. The offsets 1, 11 and 21 therefore grow with distance, and no single
        // shift fits them.
        const VScopedCurrentSituation situation{VSituation(KmsWithPosts({{12, 99}, {13, 1089}, {14, 2079}}))};
        const VScopedDetectOption delay{L"NO_CORRECTION_DELAY", L"Нет"};
        const VScopedDetectOption byCoordinate{L"IDENTIFY_KM_BY_GPS", L"Нет"};
        std::vector<VFramePtr> frames = Frames(0, 2300);
        // Only a flag is set and the events stay empty, so the km numbers found in the events at
        // the end come from the detector.
        for (const std::size_t post : {100, 1100, 2100})
            frames.at(post)->marks.flags.Set(6, true);
        const std::vector<double> coords = Coords(frames);
        std::vector<VFramePtr> out;
        {
            VMarkerDetector detector;
            VCoordCorrector corrector;
            for (std::size_t k = 0; k < frames.size(); ++k)
            {
                // Each frame goes through the detector first and reaches the corrector already
                // identified. The counts expected below also require that the detector hands each
                // frame back at once.
                detector.Put(frames[k]);
                for (const VFramePtr& marked : TakeReady<VFramePtr>(detector))
                    corrector.Put(marked);
                const std::vector<VFramePtr> ready = TakeReady<VFramePtr>(corrector);
                // The first post alone makes no line; the second fits one and releases the held.
                EXPECT_EQ(ready.size(), k < 1100 ? 0u : k == 1100 ? 1101u : 1u) << k;
                out.insert(out.end(), ready.begin(), ready.end());
            }
            // Inside the scope, because the corrector's end empties the state. The lock is
            // declared after the corrector and so is released before the corrector is destroyed.
            // The slope is in metres per km: 0.01 × 1000 = 10.
            std::lock_guard lock(GetWheelDiameterMutex());
            EXPECT_NEAR(GetWheelDiameterState().GetMeanSlope(), 10, 1e-6);
        }
        ASSERT_EQ(out, frames);
        for (std::size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR(out[k]->coord, 0.99 * coords[k], 1e-6) << k;
        // Integer division gives the km: 12 + 100 / 1000 = 12, then 13 for 1100 and 14 for 2100.
        for (const std::size_t post : {100, 1100, 2100})
            EXPECT_EQ(out[post]->marks.events.at(1), std::int64_t(12 + post / 1000)) << post;
    };
    ExpectWithDebugOptions("COORD_CORRECTOR_LINE_TEST", "MIN_MARKER_COUNT = 2\nMAX_MARKER_COUNT = 4\n", check);
}

// A plain TEST, since the fixture would install the very situation whose absence is checked.
TEST(CoordCorrectorSituationTest, UninstalledSituationFailsConstruction)
{
    ExpectNotInitialised("VSituation", [] { VCoordCorrector corrector; });
}

// The verificator

namespace {

// What a verificator logged over the frames at the coordinates, fed one by one.
std::vector<std::wstring> Verify(const std::vector<double>& coords, std::uint32_t seed = VCorrectionVerificator::DEFAULT_SEED)
{
    const VDebugLogCapture log;
    {
        // The scope ends before the log is read because the verificator writes its report when
        // destroyed, without needing a flush.
        VCorrectionVerificator verificator(seed);
        std::vector<VFramePtr> frames;
        for (const double x : coords)
        {
            auto frame = boost::make_shared<VLiveParameter>();
            frame->coord = x;
            // The signal runs 0 to 6 and repeats; size() is read before push_back, so the first
            // frame gets 0. The false marks the value as not corrupt.
            frame->Derived(5).Set(float(frames.size() % 7), false);
            frames.push_back(frame);
        }
        // The verificator only observes: each frame must come out again, the same object, in
        // order.
        EXPECT_EQ(TakeWhileFeeding<VFramePtr>(verificator, frames), frames);
    }
    return log.Lines();
}

std::vector<std::wstring> Without(const std::vector<std::wstring>& lines, const std::wstring& prefix)
{
    std::vector<std::wstring> kept;
    for (const std::wstring& line : lines)
        if (line.rfind(prefix, 0) != 0)
            kept.push_back(line);
    return kept;
}

class CorrectionVerificatorTest : public testing::Test
{
protected:
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

} // namespace

TEST_F(CorrectionVerificatorTest, StepsAndOrder)
{
    // The coordinate that follows is that of the frame before the bad step: {1, 2, 1.5} reports 2,
    // not 1.5.
    const std::wstring order = L"Нарушен порядок кадров в точке с координатой ";
    struct Case
    {
        const char* name;
        std::vector<double> coords;
        std::vector<std::wstring> errors;
        std::vector<std::wstring> steps;
    };
    // Steps keep their sign: 11, 10.5, 10.25 gives -0.5 and -0.25, so the maximum is -0.25 and the
    // mean -0.375. Standing at 5 makes three zero steps, each an error, and the mean is (0 + 0 + 0
    // + 1) / 4 = 0.25.
    const Case cases[] = {
        {"ascending", {10, 10.25, 10.75, 11}, {}, {L"Максимальный шаг координаты: 0.500000",
                                                   L"Минимальный шаг координаты: 0.250000",
                                                   L"Средний шаг координаты: 0.333333"}},
        {"descending", {11, 10.5, 10.25}, {}, {L"Максимальный шаг координаты: -0.250000",
                                               L"Минимальный шаг координаты: -0.500000",
                                               L"Средний шаг координаты: -0.375000"}},
        {"standing",
         {5, 5, 5, 5, 6},
         {order + L"5.000000 м", order + L"5.000000 м", order + L"5.000000 м"},
         {L"Максимальный шаг координаты: 1.000000", L"Минимальный шаг координаты: 0.000000",
          L"Средний шаг координаты: 0.250000"}},
        {"turning back", {1, 2, 1.5}, {order + L"2.000000 м"}, {L"Максимальный шаг координаты: 1.000000",
                                                               L"Минимальный шаг координаты: -0.500000",
                                                               L"Средний шаг координаты: 0.250000"}},
        {"one frame", {7}, {}, {L"Шаг координаты не оценён: меньше двух кадров."}},
        {"no frame", {}, {}, {L"Шаг координаты не оценён: меньше двух кадров."}},
    };
    for (const Case& c : cases)
    {
        // Stays active around the capture inside Verify, and is the one asked for the errors.
        const VDebugLogCapture log;
        const std::vector<std::wstring> lines = Verify(c.coords);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors) << c.name;
        // Guards the accesses below: lines[1] and begin() + 2 need two lines.
        ASSERT_GE(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0], L"Оценка качества привязки координат.") << c.name;
        EXPECT_EQ(lines[1].rfind(L"Корреляция: ", 0), 0u) << c.name;
        EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 2, lines.end()), c.steps) << c.name;
    }
}

TEST_F(CorrectionVerificatorTest, CorrelationRepeatsForOneSeed)
{
    // Flat measured curvature against the passport curve of the way: the noise alone decides.
    std::vector<double> coords;
    for (double x = 1100; x < 1500; x += 0.25)
        coords.push_back(x);
    const std::vector<std::wstring> first = Verify(coords);
    EXPECT_EQ(Verify(coords), first);
    EXPECT_NE(Verify(coords, 7), first);
    // The seed may change the correlation line alone; the step statistics come from the
    // coordinates and stay equal.
    EXPECT_EQ(Without(Verify(coords, 7), L"Корреляция: "), Without(first, L"Корреляция: "));
}

TEST_F(CorrectionVerificatorTest, CorrelationOfAMeasuredCurve)
{
    // The measured curvature equal to the passport's: the correlation is close to 1, the noise
    // being small against the curve.
    const VDebugLogCapture log;
    {
        VCorrectionVerificator verificator;
        const VSituation& current = CurrentSituation();
        for (double x = 1100; x < 1500; x += 0.25)
        {
            auto frame = boost::make_shared<VLiveParameter>();
            frame->coord = x;
            // The passport value is converted to curvature first, because that is the quantity the
            // frame carries; unconverted, the two would differ in scale.
            frame->Derived(5).Set(float(RichToCurvature(current.GetPassportPlanZeroLine().GetValue(x))), false);
            verificator.Put(frame);
            // The result is dropped, but taking it keeps the verificator from ending with frames
            // left inside.
            TakeReady<VFramePtr>(verificator);
        }
    }
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_GE(lines.size(), 2u);
    const double coefficient = std::stod(lines[1].substr(std::wstring(L"Корреляция: ").size()));
    EXPECT_GT(coefficient, 0.99);
    EXPECT_LE(coefficient, 1.0);
}

TEST_F(CorrectionVerificatorTest, HeldFramesAreReported)
{
    const VDebugLogCapture log;
    {
        VCorrectionVerificator verificator;
        // The frame is fed and never taken, so it is still inside when the scope closes.
        verificator.Put(boost::make_shared<VLiveParameter>());
    }
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"VCorrectionVerificator: Необработанные данные..."));
}
