#include "calclib/pipeline/gpstimeinterpolation.h"
#include "calclib/pipeline/invalidcoordfilter.h"
#include "calclib/pipeline/trashfilter.h"
#include "calclib/pipeline/verifytime.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VFrameStage = VDataProcessor<VFramePtr, VFramePtr>;

VFramePtr MakeFrame(double coord, double gpsTime = 0)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = coord;
    frame->coord = coord;
    frame->gpsTime.Set(gpsTime, false);
    return frame;
}

std::vector<double> GpsTimes(const std::vector<VFramePtr>& frames)
{
    std::vector<double> times;
    for (const VFramePtr& frame : frames)
        times.push_back(frame->gpsTime.GetValue());
    return times;
}

// The records written to the process log since the object was made.
class VLogSince
{
public:
    VLogSince() : first(VLog::Instance().GetRecordCount()) {}

    std::vector<std::pair<int, std::wstring>> Records() const
    {
        std::vector<std::pair<int, std::wstring>> records;
        for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
        {
            const VLogRecord record = VLog::Instance().GetRecord(i);
            records.emplace_back(record.GetLevel(), record.GetText());
        }
        return records;
    }

private:
    std::size_t first;
};

using VRecords = std::vector<std::pair<int, std::wstring>>;

} // namespace

TEST(InputFilters, TrashFilterKeepsAFrameWithAnyUsableGeometryChannel)
{
    struct VCase
    {
        const char* name;
        std::function<void(VLiveParameter&)> fill;
        bool passes;
    };
    const std::vector<VCase> cases{
        {"all corrupt", [](VLiveParameter&) {}, false},
        {"left pit", [](VLiveParameter& f) { f.pitLeft.Set(3, false); }, true},
        {"right pit", [](VLiveParameter& f) { f.pitRight.Set(3, false); }, true},
        {"gauge",
         [](VLiveParameter& f) {
             for (VLiveChannelValue* width : {&f.width, &f.widthFront, &f.widthBack, &f.ppr.Channel(1)})
                 width->Set(1520, false);
             f.ppr.noData = 0;
         },
         true},
        {"left alignment", [](VLiveParameter& f) { f.richLeft.Set(5, false); }, true},
        {"right alignment", [](VLiveParameter& f) { f.richRight.Set(5, false); }, true},
        {"cross level only", [](VLiveParameter& f) { f.level.Set(40, false); }, true},
        {"other channels only",
         [](VLiveParameter& f) {
             f.curv.Set(1, false);
             f.gradient.Set(1, false);
             f.wearLeft.Set(1, false);
         },
         false},
    };
    for (const VCase& c : cases)
    {
        VTrashFilter filter;
        const VFramePtr frame = MakeFrame(10);
        c.fill(*frame);
        filter.Put(frame);
        const std::vector<VFramePtr> out = TakeAll(filter);
        EXPECT_EQ(out.size(), c.passes ? 1u : 0u) << c.name;
        EXPECT_TRUE(out.empty() || out.front() == frame) << c.name;
    }
}

TEST(InputFilters, TrashFilterDropsAFrameWhoseChannelsAreAllSwitchedOff)
{
    std::vector<std::unique_ptr<VScopedDetectOption>> off;
    for (const wchar_t* key : {L"USE_PIT_LEFT", L"USE_PIT_RIGHT", L"USE_WIDTH", L"USE_WIDTH_FRONT", L"USE_WIDTH_BACK",
                               L"USE_WIDTH_PPR", L"USE_RICH_LEFT", L"USE_RICH_RIGHT", L"USE_LEVEL"})
        off.push_back(std::make_unique<VScopedDetectOption>(key, L"Нет"));
    const VFramePtr frame = MakeFrame(10);
    for (VLiveChannelValue* channel : {&frame->pitLeft, &frame->pitRight, &frame->width, &frame->widthFront,
                                       &frame->widthBack, &frame->ppr.Channel(1), &frame->richLeft,
                                       &frame->richRight, &frame->level})
        channel->Set(1, false);
    frame->ppr.noData = 0;

    VTrashFilter filter;
    filter.Put(frame);
    EXPECT_TRUE(TakeAll(filter).empty());
    // The same frame passes once the cross level is used again.
    off.pop_back();
    filter.Put(frame);
    EXPECT_EQ(TakeAll(filter).size(), 1u);
}

// Each run of dropped frames is told at its first frame, and again where frames pass, with the
// number it dropped.
TEST(InputFilters, TrashFilterTellsWhereARunOfDroppedFramesBeginsAndEnds)
{
    std::vector<double> starts;
    std::vector<std::pair<double, std::uint64_t>> ends;
    VTrashFilter filter(VTrashWatch{[&](const VLiveParameter& f) { starts.push_back(f.absCoord); },
                                    [&](const VLiveParameter& f, std::uint64_t n) { ends.emplace_back(f.absCoord, n); }});
    const std::vector<bool> usable{true, false, false, false, true, true, false, true, false};
    for (std::size_t i = 0; i < usable.size(); ++i)
    {
        const VFramePtr frame = MakeFrame(double(i));
        if (usable[i])
            frame->level.Set(float(40 + i), false);
        filter.Put(frame);
    }
    EXPECT_EQ(starts, (std::vector<double>{1, 6, 8}));
    EXPECT_EQ(ends, (std::vector<std::pair<double, std::uint64_t>>{{4, 3}, {7, 1}}));
    EXPECT_EQ(TakeAll(filter).size(), 4u);
}

// A dropped frame's channels say why each is unusable: stuck at one value, flagged by the car, or
// switched off.
TEST(InputFilters, TrashChannelsTextSaysWhyEachChannelIsUnusable)
{
    const VScopedDetectOption off(L"USE_RICH_RIGHT", L"Нет");
    const VFramePtr frame = MakeFrame(10);
    for (std::int32_t i = 0; i <= VConstParamLimit::Get() + 1; ++i)
        frame->level.Set(12.5f, false);
    frame->pitRight.Set(3, true);
    EXPECT_EQ(TrashChannelsText(*frame), L"Просадка левая: сбой, Просадка правая: сбой, ШК (стандарт): сбой, "
                                         L"Рихтовка левая: сбой, Рихтовка правая: не используется, "
                                         L"Возвышение: константа");
}

TEST(InputFilters, GpsTimeSpreadsAStandingTimeAlongTheCoordinate)
{
    const double t = 345600.5;
    VGPSTimeInterpolation stage;
    const std::vector<VFramePtr> frames{MakeFrame(0, t), MakeFrame(1, t), MakeFrame(2, t), MakeFrame(3, t + 3)};
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
    {
        stage.Put(frames[i]);
        EXPECT_FALSE(stage.Ready()) << i;
    }
    stage.Put(frames.back());
    const std::vector<VFramePtr> out = TakeReady(stage);
    ASSERT_EQ(out.size(), 3u);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], frames[i]);
    EXPECT_EQ(GpsTimes(out), (std::vector<double>{t, t + 1, t + 2}));
    EXPECT_TRUE(stage.Empty());

    // The last frame waits as the first of the next group and leaves unchanged at Flush.
    const std::vector<VFramePtr> rest = TakeAll(stage);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest.front(), frames.back());
    EXPECT_EQ(rest.front()->gpsTime.GetValue(), t + 3);
}

TEST(InputFilters, GpsTimeHoldsAtMostTheBufferSizeOfOneTime)
{
    const double t = 1000;
    VGPSTimeInterpolation stage;
    std::vector<VFramePtr> frames;
    for (int i = 0; i < 101; ++i)
    {
        frames.push_back(MakeFrame(0.25 * i, t));
        stage.Put(frames.back());
        if (i < 100)
        {
            ASSERT_FALSE(stage.Ready()) << i;
        }
    }
    const std::vector<VFramePtr> out = TakeReady(stage);
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out.front(), frames.front());
    EXPECT_EQ(out.back(), frames[99]);
    EXPECT_EQ(GpsTimes(out), std::vector<double>(100, t));

    const std::vector<VFramePtr> rest = TakeAll(stage);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest.front(), frames.back());
}

TEST(InputFilters, GpsTimeBufferSizeComesFromTheDebugSettings)
{
    ExpectWithDebugOptions("GPS_BUFFER_TEST", "MAX_GPS_TIME_BUFFER_SIZE = 3\n", [] {
        VGPSTimeInterpolation stage;
        for (int i = 0; i < 3; ++i)
            stage.Put(MakeFrame(i, 20));
        EXPECT_FALSE(stage.Ready());
        stage.Put(MakeFrame(3, 20));
        EXPECT_EQ(GpsTimes(TakeReady(stage)), (std::vector<double>{20, 20, 20}));
    });
}

TEST(InputFilters, GpsTimeFlushReleasesAWaitingFrameUnchanged)
{
    VGPSTimeInterpolation stage;
    const VFramePtr frame = MakeFrame(7, 12.5);
    stage.Put(frame);
    EXPECT_FALSE(stage.Ready());
    const std::vector<VFramePtr> out = TakeAll(stage);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front(), frame);
    EXPECT_EQ(out.front()->gpsTime.GetValue(), 12.5);
    EXPECT_FALSE(out.front()->gpsTime.IsCorrupt());
}

TEST(InputFilters, GpsTimeLeavesTimesAloneWhenTheGroupStandsAtOneCoordinate)
{
    // The car stood: no line through the ends gives a time, so the times stay finite and as they were.
    const double t = 500;
    VGPSTimeInterpolation stage;
    const std::vector<VFramePtr> frames{MakeFrame(40, t), MakeFrame(40, t), MakeFrame(40, t), MakeFrame(40, t + 2)};
    for (const VFramePtr& frame : frames)
        stage.Put(frame);
    const std::vector<VFramePtr> out = TakeReady(stage);
    ASSERT_EQ(out.size(), 3u);
    for (const VFramePtr& frame : out)
    {
        EXPECT_TRUE(std::isfinite(frame->gpsTime.GetValue()));
        EXPECT_EQ(frame->gpsTime.GetValue(), t);
    }
    // The next group starts at the waiting frame and is timed as usual.
    stage.Put(MakeFrame(41, t + 2));
    stage.Put(MakeFrame(42, t + 6));
    const std::vector<VFramePtr> next = TakeReady(stage);
    EXPECT_EQ(GpsTimes(next), (std::vector<double>{t + 2, t + 4}));
}

TEST(InputFilters, VerifyTimeReportsTheSharesOfWrongTimeStamps)
{
    const std::uint32_t start = 1700000000;
    struct VFrameTimes
    {
        std::uint32_t frameTime;
        double gpsTime;
        std::uint16_t gpsStatus;
    };
    struct VCase
    {
        const char* name;
        std::uint32_t now;
        std::vector<VFrameTimes> frames;
        VRecords records;
    };
    const VRecords none;
    const std::vector<VCase> cases{
        {"no frames", start, {}, none},
        // The first frame's GPS time is the reference: only the trip start counts for it.
        {"first frame at the start", start, {{start, 400000, 0xFFFF}}, none},
        {"clock before the first frame",
         start - 1,
         {{start, 400000, 0xFFFF}},
         {{LOG_LEVEL_WARN, L"Ошибки отметок времени ПЭВМ-1: 100%"},
          {LOG_LEVEL_WARN, L"Ошибки отметок времени GPS: 100%"}}},
        {"one computer time before the start",
         start + 100,
         {{start, 10, 0xFFFF}, {start - 1, 11, 0xFFFF}, {start + 2, 12, 0xFFFF}},
         {{LOG_LEVEL_WARN, L"Ошибки отметок времени ПЭВМ-1: 33%"}}},
        {"receiver status", start + 100, {{start, 10, 0xFFFF}, {start, 11, 0x0003}}, {{LOG_LEVEL_WARN, L"Ошибки отметок времени GPS: 50%"}}},
        // Over the week's end 900 s pass from 604000 to 100.
        {"week wrap within the clock", start + 900, {{start, 604000, 0xFFFF}, {start, 100, 0xFFFF}}, none},
        {"week wrap after the clock",
         start + 899,
         {{start, 604000, 0xFFFF}, {start, 100, 0xFFFF}},
         {{LOG_LEVEL_WARN, L"Ошибки отметок времени GPS: 50%"}}},
    };
    for (const VCase& c : cases)
    {
        const VLogSince log;
        std::size_t passed = 0;
        {
            VVerifyTime stage([&] { return c.now; });
            for (const VFrameTimes& times : c.frames)
            {
                const VFramePtr frame = MakeFrame(1, times.gpsTime);
                frame->startTime = start;
                frame->frameTime = times.frameTime;
                frame->gpsStatus = times.gpsStatus;
                stage.Put(frame);
                passed += TakeReady(stage).size();
            }
        }
        EXPECT_EQ(passed, c.frames.size()) << c.name;
        EXPECT_EQ(log.Records(), c.records) << c.name;
    }
}

TEST(InputFilters, InvalidCoordFilterDropsFramesOutsideTheDirection)
{
    // The way's divisions cover [0, 2500).
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VLogSince log;
    VInvalidCoordFilter filter;
    std::vector<double> passed;
    for (const double x : {100.0, 2600.0, 1600.0, -5.0, 2499.5, 2500.0, 2400.0})
    {
        filter.Put(MakeFrame(x));
        for (const VFramePtr& frame : TakeReady(filter))
            passed.push_back(frame->absCoord);
    }
    EXPECT_EQ(passed, (std::vector<double>{100.0, 1600.0, 2499.5, 2400.0}));
    EXPECT_TRUE(log.Records().empty());
}

TEST(InputFilters, InvalidCoordFilterNeedsTheSituation)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    CurrentSituation().SetLoaded(false);
    VInvalidCoordFilter filter;
    ExpectSituationNotInstalled([&] { filter.Put(MakeFrame(100)); });
    EXPECT_TRUE(filter.Empty());
}

TEST(InputFilters, StagesDestroyedWithOutputLeftSaySo)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const auto withLevel = [](double x) {
        VFramePtr frame = MakeFrame(x, 100);
        frame->level.Set(10, false);
        return frame;
    };
    struct VCase
    {
        std::function<std::unique_ptr<VFrameStage>()> make;
        const wchar_t* message;
    };
    const std::vector<VCase> cases{
        {[] { return std::make_unique<VTrashFilter>(); }, L"VTrashFilter: Необработанные данные..."},
        {[] { return std::make_unique<VGPSTimeInterpolation>(); }, L"VGPSTimeInterpolation: Необработанные данные..."},
        {[] { return std::make_unique<VInvalidCoordFilter>(); }, L"VInvalidCoordFilter: Необработанные данные..."},
        {[] { return std::make_unique<VVerifyTime>([] { return std::uint32_t(0xFFFFFFFF); }); }, nullptr},
    };
    for (const VCase& c : cases)
    {
        // Taken output, and frames still waiting in the GPS buffer, leave no record.
        {
            const VLogSince log;
            {
                const std::unique_ptr<VFrameStage> stage = c.make();
                stage->Put(withLevel(10));
                TakeReady(*stage);
            }
            EXPECT_TRUE(log.Records().empty()) << (c.message ? c.message : L"VVerifyTime");
        }
        const VLogSince log;
        {
            const std::unique_ptr<VFrameStage> stage = c.make();
            stage->Put(withLevel(10));
            stage->Put(withLevel(11));
            stage->Flush();
        }
        const VRecords expected = c.message ? VRecords{{LOG_LEVEL_ERROR, c.message}} : VRecords{};
        EXPECT_EQ(log.Records(), expected);
    }
}
