/*
 * Tests how a live ride is put together and run: which stages the options choose, and what a ride
 * hands out as frames pass through it. A ride is driven in a fixed order: BuildChain opens a
 * section, PutFrame feeds it, FinishFragment flushes what the stages hold, and CloseRecording
 * completes the recording. The results pile up in lists that are read after each frame and emptied
 * by ClearNew. Most outside parts come in through VLiveRideLinks, so the tests put collectors in
 * place of the tapes and the gap extractor and count what arrives. The last tests compare whole
 * rides with reviewed lists and run a ride while another thread reloads the options.
 */
#include "live/processing/ridecontext.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/runinstances.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/curvedetector.h"
#include "calclib/pipeline/jointdetector.h"
#include "calclib/pipeline/meancalculator.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/overstepgolden.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "live/processing/calculators.h"
#include "live/processing/correction.h"
#include "live/processing/jointcalculator.h"
#include "live/processing/livetapestage.h"
#include "live/processing/markers.h"
#include "live/processing/parameterwriter.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/tailkeeper.h"
#include "live/ride/ridedescr.h"
#include "live/threads/noticequeue.h"
#include "t6flib/coords/tracktexts.h"

#include <gtest/gtest.h>

#include <boost/core/demangle.hpp>
#include <boost/make_shared.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <mutex>
#include <tuple>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The class names of the stages, in their order.
std::vector<std::string> Names(const std::vector<boost::shared_ptr<VFrameStage>>& stages)
{
    std::vector<std::string> names;
    for (const boost::shared_ptr<VFrameStage>& stage : stages)
    {
        // Dereferencing the pointer makes typeid give the class of the object rather than
        // VFrameStage. A name without '<' is kept whole, since find then returns npos; a class in
        // an unnamed namespace keeps its "(anonymous namespace)::" prefix.
        const std::string name = boost::core::demangle(typeid(*stage).name());
        // A template's arguments say nothing the test asks.
        names.push_back(name.substr(0, name.find('<')));
    }
    return names;
}

// A stage that passes every frame on and fails on the frame with the given number (from 1).
class VFailingStage : public VFrameStage
{
public:
    // With failAt 0 the stage never fails, because count is already 1 when it is first compared.
    // With ours it throws the program's own exception type, otherwise a standard one.
    VFailingStage(std::size_t failAt, bool ours) : failAt(failAt), ours(ours) {}

    void Put(const VFramePtr& frame) override
    {
        // The count also rises on the failing frame, so the stage throws once and passes the
        // frames after it. The throw comes before push_back, so the failing frame never reaches
        // the output.
        if (++count == failAt)
        {
            if (ours)
                throw VSimpleException(L"Сбой стадии", L"кадр " + std::to_wstring(count));
            throw std::runtime_error("сбой библиотеки");
        }
        outputQueue.push_back(frame);
    }

private:
    const std::size_t failAt;
    const bool ours;
    std::size_t count = 0;
};

// In place of the tapes: every rated kilometre the ride hands them, and what each section's
// tapes were made with.
struct VTapeRecord
{
    std::vector<boost::shared_ptr<VLiveKmData>> kms;
    std::vector<VTapeStageSettings> sections;
};

// Holds the record by reference because a ride makes a new tape stage for each section, and all of
// them add to the same record. The record must outlive the ride.
class VCollectingTapeStage : public VKmStage
{
public:
    explicit VCollectingTapeStage(VTapeRecord& record) : record(record) {}
    void Put(const boost::shared_ptr<VLiveKmData>& km) override { record.kms.push_back(km); }

private:
    VTapeRecord& record;
};

// A gap extractor that makes one record of every frame, with the frame's coordinate.
class VFrameGapExtractor : public VDataIn<VFramePtr>
{
public:
    // With one gap for each frame, the list of gaps doubles as a tally of the frames that reached
    // the end of the main chain, in their order.
    void Put(const VFramePtr& frame) override
    {
        VLiveZazor record;
        record.absCoord = frame->coord;
        gaps.push_back(record);
    }
    // Hands the gaps over and leaves the list empty, so no gap is given out twice.
    std::vector<VLiveZazor> TakeGaps() { return std::exchange(gaps, {}); }

private:
    std::vector<VLiveZazor> gaps;
};

// A ride of the sections over the a-priori information.
VLiveRideDescr Ride(const VAprinfo& aprinfo, std::size_t sections)
{
    VLiveRideDescr ride;
    // The sections differ only in the third id, "fragment-0", "fragment-1" and so on; each has its
    // own copy of the same a-priori information, so coordinates mean the same in all of them.
    for (std::size_t i = 0; i < sections; ++i)
    {
        auto way = std::make_shared<VDirWay>();
        way->roadNumber = L"17";
        VLiveRouteFragment fragment(way, std::make_shared<VWayPoint>(), std::make_shared<VWayPoint>());
        fragment.aprinfo = std::make_shared<VAprinfo>(aprinfo);
        fragment.ids.secondText = L"ride-1";
        fragment.ids.thirdText = L"fragment-" + std::to_wstring(i);
        ride.route.push_back(fragment);
    }
    ride.kmDirection = 1;
    ride.rideKind = 2;
    ride.shiftChief = L"Иванов";
    return ride;
}

// Every stage option of the input and main chains off unless a case sets it.
class LiveRideStagesTest : public testing::Test
{
protected:
    // The settings last as long as the returned guards, so the caller has to keep the vector in a
    // variable until the stages are made.
    std::vector<std::unique_ptr<VScopedDetectOption>> Set(const std::map<std::wstring, std::wstring>& values)
    {
        std::vector<std::unique_ptr<VScopedDetectOption>> set;
        for (const wchar_t* key :
             {L"REQUEST_PPR_DATA", L"JOINT_CALCULATOR", L"ZAZOR_CORRUPT_DETECTION", L"USE_ZAZOR_LEFT",
              L"USE_ZAZOR_RIGHT", L"USE_MAG_ZAZOR_LEFT", L"USE_MAG_ZAZOR_RIGHT", L"USE_RAIL_LENGTH_LEFT",
              L"USE_RAIL_LENGTH_RIGHT", L"USE_BUTT_STRAP_LEFT", L"USE_BUTT_STRAP_RIGHT",
              L"ENABLE_COORDINATES_CORRECTION", L"USE_TRASH_FILTER", L"GPS_TIME_INTERPOLATION", L"VERIFY_TIME",
              L"USE_GRADIENT", L"USE_RICH_LEFT", L"USE_RICH_RIGHT", L"USE_CURV", L"USE_LEVEL"})
        {
            // An option the case does not name is set to "Нет" rather than left alone, so the
            // stages found do not depend on the option's default.
            const auto given = values.find(key);
            set.push_back(std::make_unique<VScopedDetectOption>(key, given == values.end() ? L"Нет" : given->second));
        }
        // These two are set only when a case gives them. A key in neither list is passed over
        // silently, so a new option must be added to one of them before a case can use it.
        for (const auto& [key, value] : values)
            if (key == L"SAVE_CORRECTED_COORDINATE" || key == L"SHOW_INVALID_COORD")
                set.push_back(std::make_unique<VScopedDetectOption>(key, value));
        return set;
    }

    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

// The stage names are expected in chain order, with template arguments cut off as Names does.
struct VInputCase
{
    const char* name;
    std::map<std::wstring, std::wstring> options;
    std::vector<std::string> stages;
};

} // namespace

TEST_F(LiveRideStagesTest, TheInputChainHoldsTheStagesItsOptionsChoose)
{
    const std::map<std::wstring, std::wstring> allSides = {
        {L"USE_ZAZOR_LEFT", L"Да"},       {L"USE_ZAZOR_RIGHT", L"Да"},       {L"USE_MAG_ZAZOR_LEFT", L"Да"},
        {L"USE_MAG_ZAZOR_RIGHT", L"Да"},  {L"USE_RAIL_LENGTH_LEFT", L"Да"},  {L"USE_RAIL_LENGTH_RIGHT", L"Да"},
        {L"USE_BUTT_STRAP_LEFT", L"Да"},  {L"USE_BUTT_STRAP_RIGHT", L"Да"}};
    // insert leaves existing keys as they are, so a value given in more wins over the one in
    // allSides.
    auto with = [&](std::map<std::wstring, std::wstring> more) {
        more.insert(allSides.begin(), allSides.end());
        return more;
    };
    // A side's calculators need its USE_ZAZOR option: the last case turns on left-hand options but
    // only the right USE_ZAZOR, and so gets no stage at all. A validator comes with the joint bar
    // but not with the rail length alone, and the joint calculator replaces all of them.
    const std::vector<VInputCase> cases = {
        {"everything off", {}, {}},
        {"every calculator",
         allSides,
         {"VZazorCalculatorLeft", "VZazorCalculatorRight", "VRailCalculatorLeft", "VRailCalculatorRight",
          "VButtstrapCalculatorLeft", "VButtstrapCalculatorRight", "VZazorValidator", "VZazorValidator"}},
        {"the joint calculator leaves out every calculator and validator",
         with({{L"JOINT_CALCULATOR", L"Да"}, {L"ZAZOR_CORRUPT_DETECTION", L"Да"}}),
         {"VJointCalculator", "VJointValidator"}},
        {"the joint calculator without the corrupt detection",
         with({{L"JOINT_CALCULATOR", L"Да"}}),
         {"VJointCalculator"}},
        {"the rail length alone adds no validator",
         {{L"USE_ZAZOR_LEFT", L"Да"}, {L"USE_RAIL_LENGTH_LEFT", L"Да"}},
         {"VRailCalculatorLeft"}},
        {"the joint bar alone adds the side's validator",
         {{L"USE_ZAZOR_RIGHT", L"Да"}, {L"USE_BUTT_STRAP_RIGHT", L"Да"}},
         {"VButtstrapCalculatorRight", "VZazorValidator"}},
        {"a side's options without its USE_ZAZOR",
         {{L"USE_ZAZOR_RIGHT", L"Да"}, {L"USE_MAG_ZAZOR_LEFT", L"Да"}, {L"USE_BUTT_STRAP_LEFT", L"Да"}},
         {}},
    };
    for (const VInputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto options = Set(c.options);
        const std::vector<boost::shared_ptr<VFrameStage>> stages = MakeLiveInputStages(VLiveRideLinks{});
        EXPECT_EQ(Names(stages), c.stages);
        // The validators check the side they were made for.
        std::vector<std::int32_t> sides;
        // Both validators have the same class name, so the list of names cannot tell left from
        // right; the side has to be asked of the object, -1 for left and 1 for right.
        for (const auto& stage : stages)
            if (const auto* validator = dynamic_cast<const VZazorValidator*>(stage.get()))
                sides.push_back(validator->GetSide());
        // Only the case with every calculator has eight stages. Another case of that length would
        // be held to the same sides.
        if (c.stages.size() == 8)
        {
            EXPECT_EQ(sides, (std::vector<std::int32_t>{-1, 1}));
        }
        // The name is turned into a std::string because comparing two char pointers would compare
        // addresses, not text.
        if (std::string(c.name) == "the joint bar alone adds the side's validator")
        {
            EXPECT_EQ(sides, (std::vector<std::int32_t>{1}));
        }
    }
}

TEST_F(LiveRideStagesTest, AnEmptyInputChainPassesEveryFrameUnchanged)
{
    const auto options = Set({});
    VFrameChain chain;
    for (const auto& stage : MakeLiveInputStages(VLiveRideLinks{}))
        chain.Add(stage);
    const VFrameStream stream = MakeFrameStream(VFrameStreamSpec{});
    std::vector<VFramePtr> passed;
    // The chain is drained after each frame, so a frame must come out before the next goes in. The
    // final comparison is by pointer: the same frame objects in the same order.
    for (const VFramePtr& frame : stream.frames)
        for (chain.Put(frame); chain.Ready(); chain.Pop())
            passed.push_back(chain.Front());
    EXPECT_EQ(passed, stream.frames);
}

TEST_F(LiveRideStagesTest, TheRailProfileSourceLeadsTheInputChainWhenAsked)
{
    const auto options = Set({{L"REQUEST_PPR_DATA", L"Да"}, {L"JOINT_CALCULATOR", L"Да"}});
    VLiveRideLinks links;
    // Asking for rail profiles without giving a source is an error; the chain is not quietly built
    // without that stage.
    EXPECT_THROW(MakeLiveInputStages(links), std::runtime_error);
    // The number 0 makes a stage that never fails, which serves here only as a recognisable first
    // link.
    links.makeRailProfileSource = [] { return boost::make_shared<VFailingStage>(0, true); };
    EXPECT_EQ(Names(MakeLiveInputStages(links)), (std::vector<std::string>{"(anonymous namespace)::VFailingStage",
                                                                          "VJointCalculator"}));
}

TEST_F(LiveRideStagesTest, TheMainChainPlacesTheLiveStagesAmongTheFrameStages)
{
    struct VCase
    {
        const wchar_t* save;
        const wchar_t* correction;
        std::vector<std::string> stages;
    };
    // With saving off, the writer comes first and records the frames as they arrive. With saving
    // on, the tail keeper takes that first place and the writer moves to the end, behind the
    // corrector, so that it records corrected coordinates.
    const std::vector<VCase> cases = {
        {L"Нет",
         L"Нет",
         {"VParameterWriter", "VMeanCalculator", "VMarkerDetector", "VCurveDetector", "VCurveDetector",
          "VCurveDetectorPassport", "VLevelWeightCalculator", "VSwitchDetector", "VJointDetector"}},
        {L"Да",
         L"Да",
         {"VTailKeeper", "VMeanCalculator", "VMarkerDetector", "VCurveDetector", "VCurveDetector", "VCoordCorrector",
          "VCorrectionVerificator", "VCurveDetectorPassport", "VLevelWeightCalculator", "VSwitchDetector",
          "VJointDetector", "VParameterWriter"}},
        // Any other value records no frame.
        {L"Иногда",
         L"Нет",
         {"VMeanCalculator", "VMarkerDetector", "VCurveDetector", "VCurveDetector", "VCurveDetectorPassport",
          "VLevelWeightCalculator", "VSwitchDetector", "VJointDetector"}},
    };
    // A value the option's choices lack would read as its default: the other value is offered first.
    VOption& save = VSingleton<VDetectOptions>::Instance().GetOption(L"SAVE_CORRECTED_COORDINATE");
    // The option belongs to the process-wide set, so the copy is taken before the extra choice is
    // added and is assigned back after the loop. Without that, later tests would see "Иногда"
    // among the choices.
    const VOption offered = save;
    save.AddAllowedValue(L"Иногда");
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.save));
        const auto options = Set({{L"SAVE_CORRECTED_COORDINATE", c.save},
                                  {L"ENABLE_COORDINATES_CORRECTION", c.correction},
                                  {L"SHOW_INVALID_COORD", L"Да"}});
        const auto writer = boost::make_shared<VParameterWriter>(nullptr);
        // The recorder and the lock are declared ahead of the keeper that is built on them, so
        // they are destroyed after it.
        VRideRecorder recorder;
        std::mutex lock;
        const auto keeper = boost::make_shared<VTailKeeper>(recorder, lock);
        const std::vector<boost::shared_ptr<VFrameStage>> stages =
            MakeFrameStages(VFrameChainKind::RECALCULATION, MakeLiveMainInserts(writer, keeper));
        EXPECT_EQ(Names(stages), c.stages);
        // The search is by pointer: the chain must hold the very writer handed in, not another of
        // the same class. For "Иногда" it must not be there at all.
        const auto at = std::find(stages.begin(), stages.end(), writer);
        EXPECT_EQ(at != stages.end(), std::wstring(c.save) != L"Иногда");
    }
    save = offered;
    // The tail keeper takes the frames the measurement filter passes, before the first stage that
    // holds frames.
    const auto options = Set({{L"SAVE_CORRECTED_COORDINATE", L"Да"},
                              {L"USE_TRASH_FILTER", L"Да"},
                              {L"GPS_TIME_INTERPOLATION", L"Да"}});
    VRideRecorder recorder;
    std::mutex lock;
    const std::vector<std::string> names = Names(MakeFrameStages(
        VFrameChainKind::RECALCULATION, MakeLiveMainInserts(boost::make_shared<VParameterWriter>(nullptr),
                                                            boost::make_shared<VTailKeeper>(recorder, lock))));
    // Stops the test before names.begin() + 3 could point past the end of a shorter list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"VTrashFilter", "VTailKeeper", "VGPSTimeInterpolation"}));
}

namespace {

// The log records from the mark on at the level.
std::vector<std::wstring> LoggedSince(std::size_t mark, int level)
{
    std::vector<std::wstring> texts;
    VLog& log = VLog::Instance();
    // Indexes count from the log's beginning, and its oldest records may be gone, so the scan
    // starts at the first record still held when the mark lies before it. Only records of exactly
    // this level are taken.
    for (std::size_t i = std::max(mark, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).GetLevel() == level)
            texts.push_back(log.GetRecord(i).GetText());
    return texts;
}

// What a ride handed out, collected as the ride thread does after every frame.
struct VHandedOut
{
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    std::vector<boost::shared_ptr<VBasicOverstep>> express;
    std::vector<boost::shared_ptr<VLiveKmData>> kms;
    std::vector<VLiveZazor> gaps;

    // ClearNew has to follow the reading: the lists keep their contents until then, so without it
    // the next call would add the same items again.
    void Collect(VLiveRide& ride)
    {
        for (const auto& overstep : ride.GetNewOversteps())
            oversteps.push_back(overstep);
        for (const auto& overstep : ride.GetNewExpressOversteps())
            express.push_back(overstep);
        for (const auto& km : ride.GetNewKmData())
            kms.push_back(km);
        for (const VLiveZazor& gap : ride.GetNewGaps())
            gaps.push_back(gap);
        ride.ClearNew();
    }
};

// The frames of the ride's sections, split at the coordinates, through one context.
VHandedOut RideOver(VLiveRideContext& ride, const VAprinfo& aprinfo, const std::vector<VFramePtr>& frames,
                    const std::vector<double>& splits = {})
{
    VHandedOut out;
    // Each split starts a section, so the route needs one section more than there are splits:
    // {500} gives two.
    const VLiveRideDescr descr = Ride(aprinfo, splits.size() + 1);
    std::size_t section = 0;
    ride.BuildChain(aprinfo, descr, section);
    for (const VFramePtr& frame : frames)
    {
        // The first frame at or beyond the split already belongs to the next section, so with a
        // split at 500 the frame at 500 is the first of section 1. At most one split is crossed
        // per frame, so splits must ascend and lie further apart than the frames.
        if (section < splits.size() && frame->coord >= splits[section])
        {
            // The order matters: finishing flushes the stages, the results are collected while the
            // section is still the current one, and only then is its recording closed and the next
            // chain built.
            ride.FinishFragment();
            out.Collect(ride);
            ride.CloseRecording();
            ride.BuildChain(aprinfo, descr, ++section);
        }
        ride.PutFrame(*frame);
        out.Collect(ride);
    }
    // The last section has no split after it, so it is finished here; items that the stages held
    // back come out only now.
    ride.FinishFragment();
    out.Collect(ride);
    ride.CloseRecording();
    return out;
}

class LiveRideContextTest : public testing::Test
{
protected:
    VLiveRideLinks Links()
    {
        VLiveRideLinks links;
        // The settings are noted before the stage is made, so tapes.sections shows one entry for
        // each tape stage. The function captures the fixture, which must outlive the ride.
        links.makeTapeStage = [this](const VTapeStageSettings& settings) {
            tapes.sections.push_back(settings);
            return std::make_unique<VCollectingTapeStage>(tapes);
        };
        links.makeGapExtractor = [] {
            // The chain and the function that empties the extractor share one object; the captured
            // shared pointer keeps it alive as long as either needs it.
            auto extractor = std::make_shared<VFrameGapExtractor>();
            return VGapExtractorLink{extractor, [extractor] { return extractor->TakeGaps(); }};
        };
        // The ride reports to the fixture's own queue rather than to a shared one, so a test sees
        // only the notices of its own rides.
        links.notices = &notices;
        return links;
    }
    std::unique_ptr<VLiveRideContext> Make(VLiveRideLinks links)
    {
        return std::make_unique<VLiveRideContext>(Spooler(), L"ride.inm", std::move(links), folders);
    }
    std::unique_ptr<VLiveRideContext> Make() { return Make(Links()); }
    std::wstring Spooler() const { return FromFsPath(home / "spooler"); }

    // Frames every metre over the test way, gauge 1520 but for the defects; beyond 2500 its
    // direction ends, and frames there have no valid coordinate.
    static std::vector<VFramePtr> Frames(std::vector<VStreamDefect> defects, double length = 2500)
    {
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = length;
        spec.step = 1;
        spec.defects = std::move(defects);
        return MakeFrameStream(spec).frames;
    }

    // The order of these members counts: the folders are built from the scratch folder's path and
    // the situation from the a-priori information, so each must come after what it uses.
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VScopedCurrentSituation situation{VSituation(aprinfo)};
    const VNormOptions norms{L"ГН-617"};
    const VScopedDetectOption width{L"WIDTH_SOURCE", L"стандарт"};
    const VScopedDetectOption p50{L"USE_P50_CORRECTION", L"Нет"};
    // Off by default because the corrector can hold frames back. A test that needs it on sets a
    // guard of its own inside its body, which holds until that body ends.
    const VScopedDetectOption correction{L"ENABLE_COORDINATES_CORRECTION", L"Нет"};
    const VScopedDetectOption railProfile{L"REQUEST_PPR_DATA", L"Нет"};
    VNoticeQueue notices;
    VTapeRecord tapes;
};

// The run is centred, so a centre of 500 and a length of 100 cover [450, 550]. The amplitude is
// added to the channel's normal value: 30 on a gauge of 1520 gives 1550.
VStreamDefect StreamRun(VStreamChannel channel, double centre, double length, double amplitude)
{
    return VStreamDefect{channel, centre, length, amplitude, VStreamDefect::VShape::RUN};
}

} // namespace

TEST_F(LiveRideContextTest, EverySectionHasItsOutputFolderFilesAndRecording)
{
    const std::vector<VFramePtr> frames = Frames({});
    const std::unique_ptr<VLiveRideContext> ride = Make();
    const VLiveRideDescr descr = Ride(aprinfo, 3);
    std::vector<std::wstring> sectionFolders;
    // Carries on across the sections, so each frame is put once: section 0 takes the frames below
    // 1000, section 1 those below 2000, and section 2 the rest.
    std::size_t next = 0;
    VHandedOut out;
    for (std::size_t section = 0; section < 3; ++section)
    {
        SCOPED_TRACE(section);
        // The time returned for the opening must be the one the ride later gives as the section's
        // start.
        const VTime opened = ride->BuildChain(aprinfo, descr, section);
        EXPECT_EQ(ride->GetFragmentStartTime(section), opened.ToTimeT());
        const std::wstring folder = ride->GetFragmentFolder();
        EXPECT_EQ(ToFsPath(folder).parent_path(), home / "spooler");
        sectionFolders.push_back(folder);
        for (; next < frames.size() && frames[next]->coord < 1000.0 * (section + 1); ++next)
        {
            ride->PutFrame(*frames[next]);
            out.Collect(*ride);
        }
        ride->FinishFragment();
        out.Collect(*ride);
        ride->CloseRecording();
        const std::wstring base = ride->GetFragmentBaseName(section);
        for (const wchar_t* suffix : {L"_apr_markers.log", L"_options.log", L"_switches.csv"})
            EXPECT_TRUE(fs::exists(ToFsPath(folder) / ToFsPath(base + suffix))) << WStringToUtf8(base + suffix);
        // A fresh tape stage is made for each section, with that section's own folder and file
        // stem; a stage kept from the previous one would write its tapes to the wrong place.
        ASSERT_EQ(tapes.sections.size(), section + 1);
        EXPECT_EQ(tapes.sections.back().outputFolder, folder);
        EXPECT_EQ(tapes.sections.back().stem, base);
        EXPECT_EQ(tapes.sections.back().rideKindText, RideKindShortName(2));
    }
    std::sort(sectionFolders.begin(), sectionFolders.end());
    // After sorting, unique returns the end only when no two names are equal. The sections open
    // within moments of each other and must still get folders of their own.
    EXPECT_EQ(std::unique(sectionFolders.begin(), sectionFolders.end()), sectionFolders.end());
    EXPECT_EQ(ride->GetRecorder().GetSectionCount(), 3u);
    for (std::size_t section = 0; section < 3; ++section)
    {
        const std::wstring& recording = ride->GetRecorder().GetSection(section).GetFolder();
        EXPECT_TRUE(fs::exists(GetSectionFilePath(recording, SECTION_DESCR).GetFsPath())) << section;
    }
    const fs::path last = ToFsPath(ride->GetRecorder().GetSection(2).GetFolder());
    EXPECT_TRUE(fs::exists(last / "zeroLinePlan.tmp"));
    EXPECT_TRUE(fs::exists(last / "zeroLineLevel.tmp"));

    // Every frame left the main chain once, in order, and the kilometres went to the tapes and
    // to the ride thread alike.
    ASSERT_EQ(out.gaps.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(out.gaps[i].absCoord, frames[i]->coord) << i;
    EXPECT_FALSE(out.kms.empty());
    // The vectors hold shared pointers, so equality means that the tapes and the ride thread got
    // the same kilometre objects in the same order.
    EXPECT_EQ(out.kms, tapes.kms);
    EXPECT_TRUE(notices.TakeAll().empty());

    // A section beyond the route fails after its folder is made, as the ride thread expects.
    EXPECT_THROW(ride->BuildChain(aprinfo, descr, 3), std::out_of_range);
}

// The ride thread closes the recording after the last section: until then the newest section
// is open; CloseRecording completes every section, each marked as finished.
TEST_F(LiveRideContextTest, TheRecordingIsCompleteOnceItIsClosed)
{
    const std::vector<VFramePtr> frames = Frames({}, 400);
    const std::unique_ptr<VLiveRideContext> context = Make();
    // Drives the ride through its base class, the way VHandedOut does, while the recorder is
    // reached through the context.
    VLiveRide& ride = *context;
    const VLiveRideDescr descr = Ride(aprinfo, 2);
    for (std::size_t section = 0; section < 2; ++section)
    {
        ride.BuildChain(aprinfo, descr, section);
        // Section 0 gets frames 0 to 199 and section 1 frames 200 to 399. CloseRecording is left
        // out between the two on purpose, so that the state before it can be seen.
        for (std::size_t i = section * 200; i < (section + 1) * 200 && i < frames.size(); ++i)
            ride.PutFrame(*frames[i]);
        ride.FinishFragment();
    }
    const VRideRecorder& recorder = context->GetRecorder();
    ASSERT_EQ(recorder.GetSectionCount(), 2u);
    // A finished section is known by a marker file in its recording folder, so this looks at the
    // disk and not at the recorder's memory.
    const auto finished = [&](std::size_t section) {
        return fs::exists(GetSectionFilePath(recorder.GetSection(section).GetFolder(), SECTION_FINALIZED).GetFsPath());
    };
    EXPECT_TRUE(recorder.GetSection(1).IsOpen());
    EXPECT_FALSE(finished(1));

    ride.CloseRecording();
    for (std::size_t section = 0; section < 2; ++section)
    {
        EXPECT_FALSE(recorder.GetSection(section).IsOpen()) << section;
        EXPECT_TRUE(finished(section)) << section;
    }
}

TEST_F(LiveRideContextTest, TheListsKeepWhatTheyHeldUntilCleared)
{
    // A widening at the end of the section: its overstep comes with the flush.
    const std::vector<VFramePtr> frames = Frames({StreamRun(VStreamChannel::WIDTH, 2485, 12, 30)});
    const std::unique_ptr<VLiveRideContext> ride = Make();
    ride->BuildChain(aprinfo, Ride(aprinfo, 1), 0);
    std::size_t handed = 0;
    for (const VFramePtr& frame : frames)
    {
        ride->PutFrame(*frame);
        handed += ride->GetNewOversteps().size();
    }
    // Nothing is cleared during the loop, so this holds all oversteps since the section began, and
    // asking twice must give the same list.
    const std::vector<boost::shared_ptr<VBasicOverstep>> before = ride->GetNewOversteps();
    EXPECT_EQ(ride->GetNewOversteps(), before);
    ride->FinishFragment();
    const std::vector<boost::shared_ptr<VBasicOverstep>> after = ride->GetNewOversteps();
    ASSERT_GT(after.size(), before.size());
    // What was listed before the flush must stay at the front, unchanged and in order; new
    // oversteps may only be appended.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    // The search starts behind the old entries, so an overstep that was already listed cannot
    // stand for the one the flush should bring.
    const bool widening = std::any_of(after.begin() + std::ptrdiff_t(before.size()), after.end(), [](const auto& o) {
        return std::fabs(o->GetAbsCoordExact() - 2485) < 10;
    });
    EXPECT_TRUE(widening);
    EXPECT_EQ(ride->GetNewOversteps(), after);
    // The other lists take what the finish left, and the clearing empties all four.
    EXPECT_FALSE(ride->GetNewKmData().empty());
    EXPECT_FALSE(ride->GetNewGaps().empty());
    // The result is not needed; the list is read before the clearing so that it goes through the
    // same steps as the other three.
    ride->GetNewExpressOversteps();
    ride->ClearNew();
    EXPECT_TRUE(ride->GetNewOversteps().empty());
    EXPECT_TRUE(ride->GetNewKmData().empty());
    EXPECT_TRUE(ride->GetNewGaps().empty());
    EXPECT_TRUE(ride->GetNewExpressOversteps().empty());
}

TEST_F(LiveRideContextTest, TheExpressRunOpenAtTheEndOfASectionGoesOnInTheNext)
{
    // A widening beyond the express threshold (1548) over [450, 550], split at 500.
    const std::vector<VFramePtr> frames = Frames({StreamRun(VStreamChannel::WIDTH, 500, 100, 40)}, 1000);
    const VHandedOut whole = RideOver(*Make(), aprinfo, frames);
    const VHandedOut split = RideOver(*Make(), aprinfo, frames, {500});
    ASSERT_EQ(whole.express.size(), 1u);
    // A run cut at the section boundary would give two oversteps, about [450, 500] and [500, 550].
    // One overstep with exactly the values of the undivided ride shows that the open run was
    // carried over.
    ASSERT_EQ(split.express.size(), 1u);
    EXPECT_NEAR(whole.express[0]->GetStart(), 450, 1.5);
    EXPECT_NEAR(whole.express[0]->GetEnd(), 550, 1.5);
    EXPECT_EQ(split.express[0]->GetStart(), whole.express[0]->GetStart());
    EXPECT_EQ(split.express[0]->GetEnd(), whole.express[0]->GetEnd());
    EXPECT_EQ(split.express[0]->GetValue(), whole.express[0]->GetValue());
}

TEST_F(LiveRideContextTest, AFailingFrameIsLoggedShownAndLeftOutWhileTheRideGoesOn)
{
    // The failing stage leads the input chain (on the ride thread) or follows the mean calculator
    // in the main chain (on the first worker when there are workers).
    struct VCase
    {
        bool inMainChain;
        bool ours;
        std::size_t workers;
        std::wstring shown;
    };
    const std::vector<VCase> cases{{false, true, 1, L"Сбой стадии кадр 100"}, {false, false, 1, L"сбой библиотеки"},
                                   {true, true, 1, L"Сбой стадии кадр 100"},  {true, false, 1, L"сбой библиотеки"},
                                   {false, true, 3, L"Сбой стадии кадр 100"}, {true, true, 3, L"Сбой стадии кадр 100"},
                                   {true, false, 3, L"сбой библиотеки"}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "main chain " << c.inMainChain << ", ours " << c.ours << ", workers "
                                        << c.workers);
        // The rail-profile source is asked for only when this option is on, so it is what brings
        // the failing stage into the input chain.
        const VScopedDetectOption source{L"REQUEST_PPR_DATA", c.inMainChain ? L"Нет" : L"Да"};
        VLiveRideLinks links = Links();
        links.workers = c.workers;
        // Makes a new stage at each call, with its count at 0. The function refers to the case,
        // and the main-chain link refers to this function, so the ride must stay within this pass
        // of the loop.
        const auto failing = [&c] { return boost::make_shared<VFailingStage>(100, c.ours); };
        if (c.inMainChain)
            links.makeMainInserts = [&failing] {
                VFrameStageInserts inserts;
                inserts.afterMean.push_back(failing());
                return inserts;
            };
        else
            links.makeRailProfileSource = failing;
        const std::unique_ptr<VLiveRideContext> ride = Make(std::move(links));
        const std::vector<VFramePtr> frames = Frames({}, 500);
        // Taken before the first frame, so that only records of this run are counted.
        const std::size_t mark = VLog::Instance().GetRecordCount();
        const VHandedOut out = RideOver(*ride, aprinfo, frames);

        // Exactly one notice is allowed: the frames after the hundredth must pass without a
        // further complaint, whichever thread the stage failed on.
        EXPECT_EQ(notices.TakeAll(), (std::vector<VNotice>{{L"Ошибка", c.shown, VNoticeIcon::ERROR}}));
        const std::vector<std::wstring> errors = LoggedSince(mark, LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        // The record may hold more than the text shown to the crew, so it is searched for that
        // text instead of compared.
        EXPECT_NE(errors[0].find(c.shown), std::wstring::npos) << WStringToUtf8(errors[0]);
        // The hundredth frame alone is missing.
        ASSERT_EQ(out.gaps.size(), frames.size() - 1);
        // The failing frame has index 99, so the gaps before it match frames[i] and those from 99
        // on match frames[i + 1].
        for (std::size_t i = 0; i < out.gaps.size(); ++i)
            ASSERT_EQ(out.gaps[i].absCoord, frames[i < 99 ? i : i + 1]->coord) << i;

        // A frame between sections finds no chain and is caught the same way.
        ride->PutFrame(*frames[0]);
        const std::vector<VNotice> late = notices.TakeAll();
        ASSERT_EQ(late.size(), 1u);
        EXPECT_NE(late[0].text.find(L"Null pointer"), std::wstring::npos) << WStringToUtf8(late[0].text);
        EXPECT_TRUE(ride->GetNewGaps().empty());
    }
}

// Frames whose six main geometry channels all fail are dropped ahead of the kilometre stage; the
// crew is told where that begins, of which channels, and where frames pass again.
TEST_F(LiveRideContextTest, FramesDroppedAsCorruptAreShownWhereTheyBeginAndEnd)
{
    VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
    spec.length = 2500;
    spec.step = 1;
    for (const VStreamChannel channel : {VStreamChannel::PIT_LEFT, VStreamChannel::PIT_RIGHT, VStreamChannel::WIDTH,
                                         VStreamChannel::RICH_LEFT, VStreamChannel::RICH_RIGHT, VStreamChannel::LEVEL})
        spec.corrupt.push_back(VStreamCorrupt{channel, 1200, 1499});
    const std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    const VHandedOut out = RideOver(*Make(), aprinfo, frames);
    // The range 1200 to 1499 includes both ends, which at one frame a metre makes 300 frames. It
    // begins 200 m into km 13, and the first good frame is at 1500, hence "13 км 500 м".
    EXPECT_EQ(notices.TakeAll(),
              (std::vector<VNotice>{
                  {L"Сбойные кадры",
                   L"С 13 км 200 м кадры отбрасываются как сбойные, километры не оцениваются (Просадка левая: сбой, "
                   L"Просадка правая: сбой, ШК (стандарт): сбой, Рихтовка левая: сбой, Рихтовка правая: сбой, "
                   L"Возвышение: сбой)",
                   VNoticeIcon::WARNING},
                  {L"Сбойные кадры", L"С 13 км 500 м кадры снова принимаются, отброшено кадров: 300",
                   VNoticeIcon::INFORMATION}}));
    // The kilometre stage saw the rows of the ride without them: the first row of km 13, where
    // the failure lies, holds those 300 frames fewer, the others as many as a ride without it.
    const VHandedOut clean = RideOver(*Make(), aprinfo, Frames({}));
    ASSERT_EQ(out.kms.size(), clean.kms.size());
    for (std::size_t i = 0; i < out.kms.size(); ++i)
        EXPECT_EQ(out.kms[i]->GetFrameCount() + (i == 1 ? 300 : 0), clean.kms[i]->GetFrameCount()) << i;
    EXPECT_EQ(out.kms[1]->km, 13);
}

// A kilometre that lies whole in the dropped frames reaches the kilometre list all the same, in
// its place and rated as one whose measurements failed; so does every kilometre that a run of
// dropped frames lasting to the end of the section enters.
// A ride with the coordinate corrector on, over a way where no mark binds, so that it holds the
// frames: each km the car leaves is told passed with the first frame beyond its post, once,
// while its rated record comes only with the fragment's end, and the last km, never left, is
// told by its record alone.
TEST_F(LiveRideContextTest, EachKmIsToldPassedWithTheFirstFrameBeyondItsPost)
{
    // Takes the place of the fixture's "Нет" for this test. With the corrector holding the frames,
    // rated kilometres are late, which is what makes the early notice of a passed km visible.
    const VScopedDetectOption corrected{L"ENABLE_COORDINATES_CORRECTION", L"Да"};
    const std::vector<VFramePtr> frames = Frames({});
    const std::unique_ptr<VLiveRideContext> ride = Make();
    ride->BuildChain(aprinfo, Ride(aprinfo, 1), 0);
    // The km and the coordinate of the frame at which it was told.
    std::vector<std::pair<std::int32_t, double>> passed;
    std::vector<std::int32_t> ratedDuring;
    for (const VFramePtr& frame : frames)
    {
        ride->PutFrame(*frame);
        for (const std::int32_t km : ride->GetNewPendingKms())
            passed.emplace_back(km, frame->coord);
        for (const auto& km : ride->GetNewKmData())
            ratedDuring.push_back(km->km);
        ride->ClearNew();
    }
    ride->FinishFragment();
    // The flush must not tell the last km as passed, since no frame went beyond its post.
    EXPECT_TRUE(ride->GetNewPendingKms().empty());
    std::vector<std::int32_t> ratedAtEnd;
    // One km may come in several rows, so neighbouring rows with the same number are counted once.
    for (const auto& km : ride->GetNewKmData())
        if (ratedAtEnd.empty() || ratedAtEnd.back() != km->km)
            ratedAtEnd.push_back(km->km);
    ride->ClearNew();
    ride->CloseRecording();

    // The posts as the a-priori information has them: the ends of the kms the ride leaves.
    const std::vector<VAprinfoKmRecord> kms = aprinfo.GetKmList(frames.front()->coord, frames.back()->coord, false);
    // The ride enters three kms but leaves only the first two, so two are told as passed.
    ASSERT_EQ(kms.size(), 3u);
    ASSERT_EQ(passed.size(), 2u);
    for (std::size_t i = 0; i < passed.size(); ++i)
    {
        SCOPED_TRACE(kms[i].km);
        EXPECT_EQ(passed[i].first, kms[i].km);
        // Frames lie a metre apart.
        EXPECT_GE(passed[i].second, kms[i].end);
        EXPECT_LE(passed[i].second, kms[i].end + 1);
    }
    EXPECT_TRUE(ratedDuring.empty());
    EXPECT_EQ(ratedAtEnd, (std::vector<std::int32_t>{kms[0].km, kms[1].km, kms[2].km}));

    // The next fragment tells its kms afresh.
    ride->BuildChain(aprinfo, Ride(aprinfo, 2), 1);
    std::vector<std::int32_t> again;
    for (const VFramePtr& frame : frames)
    {
        ride->PutFrame(*frame);
        for (const std::int32_t km : ride->GetNewPendingKms())
            again.push_back(km);
        ride->ClearNew();
    }
    ride->FinishFragment();
    ride->ClearNew();
    ride->CloseRecording();
    EXPECT_EQ(again, (std::vector<std::int32_t>{kms[0].km, kms[1].km}));
}

TEST_F(LiveRideContextTest, KilometresLostToDroppedFramesAreListedAsNotRated)
{
    struct VCase
    {
        const char* name;
        double from;
        double to;
        std::vector<int> kms;
        std::vector<bool> failed;
    };
    // In the first case km 12 keeps its frames below 990 and km 14 those beyond 2010, so only km
    // 13 is left without a frame. In the second, km 12 keeps the frames below 900, while kms 13
    // and 14 lose all of theirs.
    const std::vector<VCase> cases = {
        {"km 13 whole", 990, 2010, {12, 13, 14}, {false, true, false}},
        {"to the end", 900, 2500, {12, 13, 14}, {false, true, true}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        spec.step = 1;
        for (const VStreamChannel channel : {VStreamChannel::PIT_LEFT, VStreamChannel::PIT_RIGHT,
                                             VStreamChannel::WIDTH, VStreamChannel::RICH_LEFT,
                                             VStreamChannel::RICH_RIGHT, VStreamChannel::LEVEL})
            spec.corrupt.push_back(VStreamCorrupt{channel, c.from, c.to});
        const VHandedOut out = RideOver(*Make(), aprinfo, MakeFrameStream(spec).frames);
        notices.TakeAll();
        std::vector<int> kms;
        std::vector<bool> failed;
        for (const auto& km : out.kms)
            if (kms.empty() || kms.back() != km->km)
            {
                kms.push_back(km->km);
                // Both conditions are needed: a km that lost only part of its frames may be marked
                // corrupt too, but it still has frames.
                failed.push_back(km->IsKmCorrupt() && km->GetFrameCount() == 0);
            }
        EXPECT_EQ(kms, c.kms);
        EXPECT_EQ(failed, c.failed);
    }
}

TEST_F(LiveRideContextTest, AnOptionFileReloadedDuringTheRideReachesItAtTheNextSection)
{
    VDetectOptions& process = VSingleton<VDetectOptions>::ProcessObject();
    // Gives the ride its own copies of the options. From here on DetectOptions() reads the copy,
    // while process is the set that a reload of the files changes.
    const VRunInstances run(process, VSingleton<VCalcOptions>::ProcessObject());
    const std::unique_ptr<VLiveRideContext> ride = Make();
    const VLiveRideDescr descr = Ride(aprinfo, 2);
    ride->BuildChain(aprinfo, descr, 0);
    // GetFragmentFolder gives the folder of the current section, so the first one is noted before
    // the second section replaces it.
    const std::wstring first = ride->GetFragmentFolder();
    const std::wstring firstBase = ride->GetFragmentBaseName(0);
    const std::wstring old = process.GetOption(L"VPS").GetValue();
    const std::size_t mark = VLog::Instance().GetRecordCount();
    {
        // The process-wide set is changed only under this mutex, because a ride copies from it
        // when a section begins.
        const std::lock_guard lock(ProcessOptionSetsMutex());
        process.GetOption(L"VPS").SetValue(L"ВПС-9");
    }
    // Within the section the ride keeps its copy.
    EXPECT_EQ(DetectOptions().GetOption(L"VPS").GetValue(), old);
    ride->FinishFragment();
    // Building the chain is the moment at which the ride takes over the changed options; the
    // situation's car number has to follow in the same step.
    ride->BuildChain(aprinfo, descr, 1);
    EXPECT_EQ(DetectOptions().GetOption(L"VPS").GetValue(), L"ВПС-9");
    EXPECT_EQ(CurrentSituation().GetCarNumber(), L"ВПС-9");
    const std::vector<std::wstring> warnings = LoggedSince(mark, LOG_LEVEL_WARN);
    // One warning in all, and it names the section by its index in the route, counted from 0.
    EXPECT_EQ(warnings, (std::vector<std::wstring>{L"Изменённые настройки обработки действуют с участка 1"}));
    ride->FinishFragment();
    {
        // The set outlives the test, so the old value is put back for the tests that follow.
        const std::lock_guard lock(ProcessOptionSetsMutex());
        process.GetOption(L"VPS").SetValue(old);
    }
    // The options log of each section holds the values it ran with.
    auto logged = [](const std::wstring& folder, const std::wstring& base) {
        VDetectOptions read;
        // This object only reads a log, so it must not save itself when it goes out of scope.
        read.SetSaveOnDestroy(false);
        read.LoadFrom(FromFsPath(ToFsPath(folder) / ToFsPath(base + L"_options.log")));
        return read.GetOption(L"VPS").GetValue();
    };
    EXPECT_EQ(logged(first, firstBase), old);
    EXPECT_EQ(logged(ride->GetFragmentFolder(), ride->GetFragmentBaseName(1)), L"ВПС-9");
}

namespace {

// The trip is written and later opened by the same specification, so both places have to use this
// length.
constexpr double GOLDEN_TRIP_LENGTH = 10000;

// The 10 km trip of the recalculation's reviewed lists through a whole live ride of one section,
// with the coordinate correction and the rail-profile requests off: the rated kilometres and the
// oversteps the ride hands out are those of the recalculation, on one thread and on workers.
class LiveRideGoldenTest
    : public testing::TestWithParam<std::tuple<std::tuple<const wchar_t*, std::string>, std::size_t>>
{
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("live_ridegolden_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The trip is written once for the whole suite, because all parameter sets read the same
        // file.
        WriteSyntheticTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(GOLDEN_TRIP_LENGTH));
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    static fs::path folder;
};

fs::path LiveRideGoldenTest::folder;

// The overstep lines of a reviewed list of kilometres, sorted.
std::vector<std::string> OverstepLines(const std::string& list)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < list.size())
    {
        // A last line without a newline ends at the end of the text: find then returns npos and
        // min picks the size. begin then passes the size and the loop stops.
        const std::size_t end = std::min(list.find('\n', begin), list.size());
        const std::string line = list.substr(begin, end - begin);
        // rfind from position 0 tests the beginning of the line only, so headings that start with
        // "# " are left out and a '#' further on does no harm.
        if (!line.empty() && line.rfind("# ", 0) != 0)
            lines.push_back(line);
        begin = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

TEST_P(LiveRideGoldenTest, TheRideRatesTheKilometresOfTheRecalculation)
{
    const auto& [run, workers] = GetParam();
    const auto& [instruction, name] = run;
    const VNormOptions norms(instruction);
    const VScopedDetectOption correction{L"ENABLE_COORDINATES_CORRECTION", L"Нет"};
    const VScopedDetectOption railProfile{L"REQUEST_PPR_DATA", L"Нет"};
    const std::unique_ptr<VDataSet> dataSet =
        OpenRecalculationTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(GOLDEN_TRIP_LENGTH));
    // Ride sets the direction of the kilometres to 1, so a trip that runs the other way would not
    // fit its description.
    ASSERT_EQ(dataSet->GetMoveDirection(), 1);
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const VScopedCurrentSituation current{RecalculationSituation(*dataSet)};
    const VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    VNoticeQueue notices;
    VTapeRecord tapes;
    VLiveRideLinks links;
    links.makeTapeStage = [&tapes](const VTapeStageSettings&) { return std::make_unique<VCollectingTapeStage>(tapes); };
    links.workers = workers;
    links.notices = &notices;
    VHandedOut out;
    {
        VLiveRideContext ride(FromFsPath(home / "spooler"), L"trip.inm", links, folders);
        ride.BuildChain(aprinfo, Ride(aprinfo, 1), 0);
        for (std::size_t i = 0; i < dataSet->GetFrameCount(); ++i)
        {
            // Frames are made one at a time as they are needed, so the whole trip is never in
            // memory at once.
            ride.PutFrame(*dataSet->MakeFrame(aprinfo, i));
            out.Collect(ride);
        }
        ride.FinishFragment();
        out.Collect(ride);
    }
    EXPECT_TRUE(notices.TakeAll().empty());

    const std::string golden = ReadGoldenList(name);
    ASSERT_FALSE(golden.empty()) << name;
    std::string actual;
    for (const auto& km : out.kms)
        actual += PrintKmRecord(*km);
    // The lists are long, so on a difference the ride's own list is written to a file for
    // comparison rather than printed by the assertion.
    if (actual != golden)
        ADD_FAILURE() << name << " differs; the list of this ride: " << WriteActualList("live_" + name, actual);
    EXPECT_EQ(out.kms, tapes.kms);

    std::vector<std::string> handed;
    for (const auto& overstep : out.oversteps)
        handed.push_back(PrintOverstep(*overstep));
    // The ride may hand out oversteps in another order than the one in which the kilometre rows
    // list them, so both sides are sorted before they are compared.
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, OverstepLines(golden));
}

// Three instructions by two worker counts give six runs. A run is named after its list up to the
// dot, as in "recalculation_gn515_along_3workers", because test names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Instructions, LiveRideGoldenTest,
    testing::Combine(testing::Values(std::make_tuple(L"ГН-515", std::string("recalculation_gn515_along.txt")),
                                     std::make_tuple(L"УТН-436/р", std::string("recalculation_utn436_along.txt")),
                                     std::make_tuple(L"ГН-617", std::string("recalculation_gn617_along.txt"))),
                     testing::Values(std::size_t(1), std::size_t(3))),
    [](const auto& info) {
        const std::string& name = std::get<1>(std::get<0>(info.param));
        return name.substr(0, name.find('.')) + "_" + std::to_string(std::get<1>(info.param)) + "workers";
    });
// If the worker count of live is changed to another value, the build stops here until that count
// is added to the runs above.
static_assert(LIVE_CHAIN_WORKERS == 1 || LIVE_CHAIN_WORKERS == 3, "the reviewed rides run on live's worker count");

TEST_F(LiveRideContextTest, TheRideRunsWhileAnotherThreadReloadsTheOptionFilesAndFlipsThePrintSwitches)
{
    VDetectOptions& processDetect = VSingleton<VDetectOptions>::ProcessObject();
    VCalcOptions& processCalc = VSingleton<VCalcOptions>::ProcessObject();
    const std::wstring detectFile = FromFsPath(home / ".detectoptions");
    const std::wstring calcFile = FromFsPath(home / ".calcoptions");
    // The files are written from the current options, so each reload brings back the same values
    // and must not change the result of the ride, however the threads interleave.
    processDetect.Save(detectFile);
    processCalc.Save(calcFile);
    const std::wstring detectName = processDetect.GetFileName();
    const std::wstring calcName = processCalc.GetFileName();
    VLivePrintFlags printFlags;
    std::atomic<bool> done{false};
    std::atomic<std::size_t> pages{0};
    const std::vector<VFramePtr> frames = Frames({StreamRun(VStreamChannel::WIDTH, 1500, 12, 30)}, 2000);
    // Written by the ride thread and read here only after join, so it needs no lock of its own.
    // The counters that threads touch while running are atomic.
    VHandedOut out;

    std::thread rideThread([&] {
        // Made on the ride thread itself, ahead of the ride, so that the ride works on its own
        // copies while the other thread reloads the originals.
        const VRunInstances run(processDetect, processCalc);
        VLiveRideLinks links = Links();
        links.makeTapeStage = MakeLiveTapeFactory(
            [&] { return printFlags.Get(); },
            [&](const VImageBuffer&) { ++pages; });
        const std::unique_ptr<VLiveRideContext> ride = Make(std::move(links));
        out = RideOver(*ride, aprinfo, frames, {1000});
    });
    std::thread settingsThread([&] {
        for (unsigned i = 0; !done.load(); ++i)
        {
            {
                // One lock covers both loads, so a section that begins meanwhile finds either both
                // sets reloaded or neither.
                const std::lock_guard lock(ProcessOptionSetsMutex());
                processDetect.Load(detectFile);
                processCalc.Load(calcFile);
            }
            // The three low bits of i run through all eight combinations: i = 5 gives true, false,
            // true.
            printFlags.Set({(i & 1) != 0, (i & 2) != 0, (i & 4) != 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The ride has to be joined first: the settings thread loops until done is set, so joining it
    // before that would wait forever.
    rideThread.join();
    done = true;
    settingsThread.join();
    // Puts back the names of the option files, because the sets outlive the scratch folder from
    // which they were loaded.
    processDetect.SetFileName(detectName);
    processCalc.SetFileName(calcName);

    EXPECT_TRUE(notices.TakeAll().empty());
    // The frame count must match exactly: a reload during the ride may neither stop it nor lose a
    // frame at the split.
    ASSERT_EQ(out.gaps.size(), frames.size());
    EXPECT_FALSE(out.kms.empty());
    EXPECT_TRUE(std::any_of(out.oversteps.begin(), out.oversteps.end(),
                            [](const auto& o) { return std::fabs(o->GetAbsCoordExact() - 1500) < 10; }));
}

TEST_F(LiveRideContextTest, TheTapeStageHandsOnThePagesOfTheTapesItsSwitchesPrint)
{
    const std::vector<VFramePtr> frames = Frames({StreamRun(VStreamChannel::WIDTH, 1500, 12, 30)});
    struct VCase
    {
        VLivePrintSwitches switches;
        bool printed;
    };
    for (const VCase& c : {VCase{{false, false, false}, false}, VCase{{true, false, false}, true},
                           VCase{{false, true, true}, true}})
    {
        SCOPED_TRACE(c.printed);
        std::size_t pages = 0;
        std::size_t reads = 0;
        VLiveRideLinks links = Links();
        // The real tape stage is used here, so the pages are truly drawn; the fixture's collector
        // is replaced, and tapes stays empty.
        links.makeTapeStage = MakeLiveTapeFactory(
            [&] {
                ++reads;
                return c.switches;
            },
            [&](const VImageBuffer& page) {
                EXPECT_GT(page.GetWidth(), 0);
                ++pages;
            });
        VHandedOut out;
        {
            const std::unique_ptr<VLiveRideContext> ride = Make(std::move(links));
            out = RideOver(*ride, aprinfo, frames);
        }
        // The switches are read once a kilometre.
        EXPECT_EQ(reads, out.kms.size());
        EXPECT_EQ(pages > 0, c.printed) << pages;
    }
}
