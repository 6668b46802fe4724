/*
 * Writes a synthetic trip that carries every channel, reads it back and recalculates it. The
 * fixture writes the file once per suite, and each test opens its own data set from it with the
 * same spec. The first tests compare loaded channels and single frames with what the trip was
 * built from. The parameterized test then runs the recalculation chain under three norm
 * instructions, gathers the oversteps kilometre by kilometre and looks for the kinds that the
 * added channels should produce.
 */
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Six whole kilometres, which the recalculation test expects back as six records.
constexpr double TRIP_LENGTH = 6000;
// The absolute coordinate of frame 0; FrameAt subtracts it.
constexpr double START = 100000;

// The trip with every channel, written once for the suite.
class AllChannelsTripTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. The folder has to be set and created before Path() is used for writing.
        folder = std::filesystem::temp_directory_path() / ("calclib_allchannelstrip_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteSyntheticTrip(Path(), Spec());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // Writing and opening must use the same spec, so both take it from here.
    static VSyntheticTripSpec Spec()
    {
        return RecalculationTripSpec(TRIP_LENGTH, 1, VRecalculationChannels::ALL);
    }
    static std::wstring Path() { return FromFsPath(folder / "trip.t6f"); }

    // Static because the suite's set-up and tear-down run without a fixture object.
    static std::filesystem::path folder;
};

std::filesystem::path AllChannelsTripTest::folder;

// The frame of a coordinate of the trip, ridden along the kilometres from START.
std::size_t FrameAt(double coordinate)
{
    // Rounds instead of truncating, so a quotient just below a whole number still gives the right
    // frame: 1012.5 m at 0.25 m a frame is frame 4050. The coordinate must not be below START, as
    // the result is unsigned.
    return static_cast<std::size_t>(std::llround((coordinate - START) / syntheticFrameStep));
}

float Channel(const VLiveParameter& frame, std::int32_t code)
{
    return frame.GetFloatChannel(code).GetValue();
}

} // namespace

TEST_F(AllChannelsTripTest, EveryChannelTheRecalculationLoadsIsThere)
{
    const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(Path(), Spec());
    for (const std::int32_t code : RECALCULATION_FRAME_CODES)
    {
        // The data set reads the outside system's rail temperatures from no block.
        if (code == RA_TEMP_LEFT || code == RA_TEMP_RIGHT)
            continue;
        EXPECT_TRUE(dataSet->IsLoaded(code)) << WStringToUtf8(GetParameterName(code));
    }
    // The basic trip has none of the rail-profile unit's channels.
    const std::unique_ptr<VDataSet> basic = [&] {
        // A second file in the same folder leaves the shared trip untouched and goes away with the
        // folder.
        WriteSyntheticTrip(FromFsPath(folder / "basic.t6f"), RecalculationTripSpec(TRIP_LENGTH));
        return OpenRecalculationTrip(FromFsPath(folder / "basic.t6f"), RecalculationTripSpec(TRIP_LENGTH));
    }();
    // A channel the basic trip does have shows that it was really loaded, so the two absences
    // below mean something.
    EXPECT_TRUE(basic->IsLoaded(WIDTH_FRONT));
    EXPECT_FALSE(basic->IsLoaded(PPR_WIDTH));
    EXPECT_FALSE(basic->IsLoaded(ZAZOR_LEFT));
}

TEST_F(AllChannelsTripTest, FramesCarryTheJointsMarksTagsAndCounters)
{
    const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(Path(), Spec());
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    // Builds a new frame for each call, addressed by track coordinate instead of index.
    const auto frame = [&](double coordinate) { return dataSet->MakeFrame(aprinfo, FrameAt(coordinate)); };

    // The 41st joint: a wide gap on the left rail seen alike by every sensor; an ordinary one of
    // 10 mm on the right rail, which each sensor measures a little differently.
    const auto joint = frame(START + 1012.5);
    EXPECT_EQ(Channel(*joint, ZAZOR_LEFT), 38);
    EXPECT_EQ(Channel(*joint, MAG_ZAZOR_LEFT), 38);
    EXPECT_EQ(Channel(*joint, PPR_ZAZOR_LEFT), 38);
    EXPECT_EQ(Channel(*joint, RA_ZAZOR_LEFT), 38);
    EXPECT_EQ(Channel(*joint, ZAZOR_RIGHT), 10);
    // The sensors differ from the 10 mm by +0.5, -0.5 and +0.25, all exact in a float, so plain
    // equality works.
    EXPECT_EQ(Channel(*joint, MAG_ZAZOR_RIGHT), 10.5);
    EXPECT_EQ(Channel(*joint, PPR_ZAZOR_RIGHT), 9.5);
    EXPECT_EQ(Channel(*joint, RA_ZAZOR_RIGHT), 10.25);
    // Between joints no gap is measured.
    EXPECT_LT(Channel(*frame(START + 1000), ZAZOR_LEFT), 0);
    // The closed joints from 5.5 km on the left rail.
    for (double x = START + 5512.5; x < START + 5650; x += 25)
        EXPECT_EQ(Channel(*frame(x), ZAZOR_LEFT), 0) << x;
    // The loop above visits six joints, 5512.5 to 5637.5. Their neighbours on either side are
    // open, and so is the right rail at the first of them, which pins down the closed stretch.
    EXPECT_GT(Channel(*frame(START + 5487.5), ZAZOR_LEFT), 0);
    EXPECT_GT(Channel(*frame(START + 5662.5), ZAZOR_LEFT), 0);
    EXPECT_GT(Channel(*frame(START + 5512.5), ZAZOR_RIGHT), 0);

    const auto post = frame(START + 1001);
    EXPECT_TRUE(post->marks.flags.Get(6)) << "km post";
    EXPECT_NE(post->markCode, 0);
    EXPECT_TRUE(frame(START + 2800)->marks.flags.Get(4)) << "switch";
    EXPECT_TRUE(frame(START + 4300)->marks.flags.Get(1)) << "bridge";
    EXPECT_EQ(frame(START + 2830)->onCrossover, 1);
    EXPECT_EQ(frame(START + 2870)->onCrossover, 0);
    // Tag numbers count up by one from 0x10000, here over two tags 50 m apart.
    EXPECT_EQ(frame(START + 10)->rfidTag, 0x10000u);
    EXPECT_EQ(frame(START + 60)->rfidTag, 0x10001u);

    // Frame 20100 lies 5025 m into the trip. A 5 km file holds 20000 frames, so this is frame 100
    // of file 2.
    const auto second = dataSet->MakeFrame(aprinfo, 20100);
    // The counter starts at 1000 and gains 4 a frame: 1000 + 80400 = 81400. The profile unit's
    // counter below runs in step with it.
    EXPECT_EQ(second->dpp, 1000u + 4 * 20100);
    EXPECT_EQ(second->pprDpp.GetValue(), 1000 + 4 * 20100);
    EXPECT_EQ(second->pprFileCode.GetValue(), 2) << "a file every 5 km";
    EXPECT_EQ(second->pprFrameCode.GetValue(), 100);
    EXPECT_NEAR(Channel(*second, PPR_WIDTH), 1520, 6);
    EXPECT_NEAR(Channel(*second, PPR_TEMP_LEFT), 25, 3);

    // The clocks run with the ride: whole seconds, a second about every 67 frames at 60 km/h.
    const auto first = dataSet->MakeFrame(aprinfo, 0);
    EXPECT_EQ(first->frameTime, first->startTime);
    // Only the differences are compared, as the two clocks may count from different origins. GPS
    // time is in whole seconds, so the cast drops nothing.
    EXPECT_EQ(second->frameTime - first->frameTime,
              static_cast<std::uint32_t>(second->gpsTime.GetValue() - first->gpsTime.GetValue()));
    // 5025 m at 60 km/h (16.67 m/s) takes 301.5 s.
    EXPECT_NEAR(double(second->frameTime - first->frameTime), 20100 * 0.25 / (60 / 3.6), 30);
    EXPECT_EQ(second->gpsTime.GetValue(), std::floor(second->gpsTime.GetValue()));
    // GPS time stays below the number of seconds in a week, 604800.
    EXPECT_LT(second->gpsTime.GetValue(), 7 * 24 * 3600);
}

namespace {

// Inherits the suite set-up, so this suite writes the trip for itself. The parameter is the name
// of the norm instruction.
class AllChannelsTripRecalculationTest : public AllChannelsTripTest, public testing::WithParamInterface<const wchar_t*>
{
};

// Counts by dynamic type, so objects of classes derived from Overstep count too. The comparison
// adds 0 or 1.
template <class Overstep>
std::size_t CountOf(const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps)
{
    std::size_t count = 0;
    for (const auto& overstep : oversteps)
        count += dynamic_cast<const Overstep*>(overstep.get()) != nullptr;
    return count;
}

} // namespace

TEST_P(AllChannelsTripRecalculationTest, FindsTheOverstepsOfTheAddedChannels)
{
    const wchar_t* instruction = GetParam();
    const VNormOptions options(instruction);
    // The log is shared by the whole process and may hold records of earlier tests, so only those
    // added from here on are examined.
    const std::size_t firstLogRecord = VLog::Instance().GetRecordCount();
    // Declared outside the block below: the shared pointers keep the oversteps alive after the
    // data set and the situation are gone.
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    std::size_t kms = 0;
    std::size_t lost = 0;
    {
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(Path(), Spec());
        // Made from the data set and therefore declared after it, so that it is destroyed first.
        const VScopedCurrentSituation current{RecalculationSituation(*dataSet)};
        // The callback receives each kilometre's record; the chain's return value is expected to
        // be zero, with nothing lost.
        lost = RunRecalculationChain(*dataSet, dataSet->GetAprinfo(), [&](const boost::shared_ptr<VLiveKmData>& km) {
            ++kms;
            for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
                oversteps.push_back(km->GetOverstep(i));
        });
    }
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(kms, 6u);
    // Neither message about unprocessed data or an unprocessed overstep may appear in the records
    // of this run.
    for (std::size_t i = firstLogRecord; i < VLog::Instance().GetRecordCount(); ++i)
    {
        const std::wstring text = VLog::Instance().GetRecord(i).GetText();
        EXPECT_EQ(text.find(L"Необработанные данные"), std::wstring::npos) << WStringToUtf8(text);
        EXPECT_EQ(text.find(L"Не обработано отступление"), std::wstring::npos) << WStringToUtf8(text);
    }
    EXPECT_GT(oversteps.size(), 0u);
    // The wide gaps at 1, 3 and 5 km, the closed joints at 5.5 km.
    EXPECT_GE(CountOf<VZazorOverstep>(oversteps), 3u);
    // The count alone could be met by gaps elsewhere, so the joint at 1012.5 m is also looked for
    // by place, within 1 m.
    bool wideAt1km = false;
    for (const auto& overstep : oversteps)
        wideAt1km = wideAt1km || (dynamic_cast<const VZazorOverstep*>(overstep.get()) != nullptr &&
                                  std::fabs(overstep->GetAbsCoordExact() - (START + 1012.5)) < 1);
    EXPECT_TRUE(wideAt1km);
    EXPECT_GE(CountOf<VZeroZazorOverstep>(oversteps), 1u);
    EXPECT_GE(CountOf<VCantingOverstep>(oversteps), 1u);
    EXPECT_GE(CountOf<VNPKOverstep>(oversteps), 1u);
    // Only "ГН-617" rates the wear in the recalculation.
    if (std::wstring(instruction) == L"ГН-617")
    {
        EXPECT_GE(CountOf<VWearOverstep>(oversteps), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Instructions, AllChannelsTripRecalculationTest,
                         testing::Values(L"ГН-515", L"УТН-436/р", L"ГН-617"), [](const auto& info) {
                             // Test names may hold only ASCII letters, digits and underscores,
                             // which the instruction names do not keep to. The names go by index,
                             // so their order must follow the list of values above.
                             return std::string(info.index == 0 ? "gn515" : info.index == 1 ? "utn436" : "gn617");
                         });
