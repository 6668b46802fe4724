#include "calclib/assembly/recalculationbatch.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double TRIP_LENGTH = 10000;
constexpr double SHORT_LENGTH = 3000;

using VKmPtr = boost::shared_ptr<VLiveKmData>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// The reviewed lists of the 10 km trip, by instruction, for the run along and against its
// kilometres.
struct VGolden
{
    const wchar_t* instruction;
    const char* along;
    const char* against;
};
const VGolden GOLDEN[] = {{L"ГН-515", "recalculation_gn515_along.txt", "recalculation_gn515_against.txt"},
                          {L"УТН-436/р", "recalculation_utn436_along.txt", "recalculation_utn436_against.txt"},
                          {L"ГН-617", "recalculation_gn617_along.txt", "recalculation_gn617_against.txt"}};

std::vector<std::string> Printed(const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<std::string> lines;
    for (const VOverstepPtr& overstep : oversteps)
        lines.push_back(PrintOverstep(*overstep));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> GoldenOversteps(const std::string& name)
{
    std::vector<std::string> lines;
    for (const std::string& line : Lines(ReadGoldenList(name)))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The kilometres each run's tape stage took, by trip file name (the stages of several runs are
// made and fed at once on the runs' threads); the stage of a trip named in failing throws at its
// second kilometre.
class VTapeRecords
{
public:
    VTapeStageFactory Factory()
    {
        return [this](const VTapeStageSettings& settings) -> std::unique_ptr<VKmStage> {
            // " перешифровка [<file name>]"
            const std::size_t open = settings.title.find(L'[') + 1;
            const std::wstring name = settings.title.substr(open, settings.title.size() - 1 - open);
            const std::lock_guard<std::mutex> lock(mutex);
            return std::make_unique<VStage>(records[name], failing.count(name) > 0);
        };
    }
    // Every overstep of the trip's kilometres.
    std::vector<VOverstepPtr> Oversteps(const std::wstring& name)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::vector<VOverstepPtr> oversteps;
        for (const VKmPtr& km : records[name])
            for (std::size_t i = 0; i < km->GetOverstepCount(); ++i)
                oversteps.push_back(km->GetOverstep(i));
        return oversteps;
    }

    std::set<std::wstring> failing;

private:
    class VStage : public VKmStage
    {
    public:
        VStage(std::vector<VKmPtr>& kms, bool fails) : kms(kms), fails(fails) {}
        void Put(const VKmPtr& km) override
        {
            if (fails && kms.size() == 1)
                throw VSimpleException(L"Лента не построена", km->GetKmNumberText(), V_SOURCE);
            kms.push_back(km);
        }

    private:
        std::vector<VKmPtr>& kms;
        bool fails;
    };

    std::mutex mutex;
    std::map<std::wstring, std::vector<VKmPtr>> records;
};

// What the batch told its progress interface, on the calling thread; it asks to stop once told to.
class VBatchProgress : public VProgressInterface
{
public:
    void SetRange(unsigned, int) override {}
    void SetPosition(unsigned, int) override {}
    void Step(unsigned) override {}
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        messages[level].insert(text);
        last[level] = text;
    }
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return stop; }
    void Update() override { ++updates; }

    std::map<unsigned, std::set<std::wstring>> messages;
    std::map<unsigned, std::wstring> last;
    bool stop = false;
    int updates = 0;
};

// A detection option set of the process's with the instruction.
VDetectOptions WithInstruction(const wchar_t* instruction)
{
    VDetectOptions options(VSingleton<VDetectOptions>::ProcessObject());
    options.SetSaveOnDestroy(false);
    options.GetOption(L"INSTRUCTION").AddAllowedValue(instruction).SetValue(instruction);
    return options;
}

// The trips of the suite copied into a scratch home with its folder set; the process-wide
// situation put back afterwards.
class RecalculationBatchTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        trips = new VScratchFolder;
        WriteSyntheticTrip(FromFsPath(*trips / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
        WriteSyntheticTrip(FromFsPath(*trips / "short.t6f"), RecalculationTripSpec(SHORT_LENGTH));
    }
    static void TearDownTestSuite()
    {
        delete trips;
        trips = nullptr;
    }

    // A copy of the suite's trip under the name, opened.
    VDataSet& Open(const char* source, double length, const std::string& name)
    {
        const fs::path path = home / name;
        fs::copy_file(*trips / source, path);
        dataSets.push_back(OpenRecalculationTrip(FromFsPath(path), RecalculationTripSpec(length)));
        return *dataSets.back();
    }
    VBatchTrip Trip(VDataSet& dataSet, const VDetectOptions* options = nullptr)
    {
        return VBatchTrip{&dataSet, &dataSet.GetAprinfo(), options};
    }
    VBatchSettings Settings(bool save, std::size_t parallel)
    {
        VBatchSettings settings;
        settings.save = save;
        settings.parallel = parallel;
        settings.makeTapeStage = tapes.Factory();
        settings.folders = &folders;
        return settings;
    }

    static VScratchFolder* trips;
    const VNormOptions processOptions{L"ГН-515"};
    const VScopedDetectOption tapesInTrip{L"SAVE_POLICY_T6F", L"Нет"};
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home.GetPath() / "user")), GetProgramFileName()};
    std::vector<std::unique_ptr<VDataSet>> dataSets;
    VTapeRecords tapes;
};

VScratchFolder* RecalculationBatchTest::trips = nullptr;

} // namespace

// Trips of the three instructions at once, more of them than run at a time, along and against
// their kilometres: each trip's saved list, and what its tapes saw, is the reviewed list of its
// instruction, as when it runs alone; the process-wide options and situation are untouched.
TEST_F(RecalculationBatchTest, EachTripOfABatchFindsTheOverstepsOfItsRunAlone)
{
    struct VCase
    {
        bool reverse;
        std::size_t trips;
        std::size_t parallel;
    };
    const VDetectOptions sets[] = {WithInstruction(GOLDEN[0].instruction), WithInstruction(GOLDEN[1].instruction),
                                   WithInstruction(GOLDEN[2].instruction)};
    const bool loadedBefore = CurrentSituation().IsLoaded();
    const std::wstring folderBefore = CurrentSituation().GetTripFolder();
    for (const VCase& c : {VCase{false, 8, 4}, VCase{true, 3, 3}, VCase{false, 2, 2}})
    {
        std::vector<VBatchTrip> batch;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.trips; ++i)
        {
            names.push_back("trip" + std::to_string(c.reverse) + std::to_string(c.trips) + "_" + std::to_string(i) + ".t6f");
            batch.push_back(Trip(Open("trip.t6f", TRIP_LENGTH, names.back()), &sets[i % 3]));
        }
        VBatchSettings settings = Settings(true, c.parallel);
        settings.reverse = c.reverse;
        std::vector<std::size_t> ended;
        settings.ended = [&](std::size_t trip, const VBatchResult&) { ended.push_back(trip); };
        const std::vector<VBatchResult> results = RecalculateBatch(batch, settings, nullptr);

        ASSERT_EQ(results.size(), c.trips);
        std::sort(ended.begin(), ended.end());
        std::vector<std::size_t> all(c.trips);
        for (std::size_t i = 0; i < c.trips; ++i)
            all[i] = i;
        EXPECT_EQ(ended, all);
        std::set<std::wstring> outputFolders;
        for (std::size_t i = 0; i < c.trips; ++i)
        {
            SCOPED_TRACE(names[i]);
            ASSERT_EQ(results[i].outcome, VBatchOutcome::DONE) << WStringToUtf8(results[i].error);
            const std::vector<std::string> golden =
                GoldenOversteps(c.reverse ? GOLDEN[i % 3].against : GOLDEN[i % 3].along);
            ASSERT_FALSE(golden.empty());
            EXPECT_EQ(Printed(results[i].oversteps), golden);
            EXPECT_EQ(Printed(tapes.Oversteps(Utf8ToWString(names[i]))), golden);
            outputFolders.insert(results[i].outputFolder);

            VDataSet saved;
            ASSERT_TRUE(saved.Open(VFileName(FromFsPath(home / names[i])), 1));
            ASSERT_TRUE(saved.Load(OVRS3));
            EXPECT_EQ(saved.GetOverstepAnalysis().GetVisible().size(), results[i].oversteps.size());
        }
        // Trips of one way started in the same millisecond still write into folders of their own.
        EXPECT_EQ(outputFolders.size(), c.trips);
    }
    EXPECT_EQ(VSingleton<VDetectOptions>::ProcessObject().GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    EXPECT_EQ(CurrentSituation().IsLoaded(), loadedBefore);
    EXPECT_EQ(CurrentSituation().GetTripFolder(), folderBefore);
}

// A stop asked while trips run stops them all: the trip that ended keeps its saved results, the
// others' files are byte for byte as they were, and no trip is begun after it.
TEST_F(RecalculationBatchTest, StopDuringABatchKeepsTheEndedTripsAndLeavesTheOthersOnDisk)
{
    std::vector<VBatchTrip> batch{Trip(Open("short.t6f", SHORT_LENGTH, "first.t6f"))};
    for (const char* name : {"a.t6f", "b.t6f", "c.t6f", "d.t6f"})
        batch.push_back(Trip(Open("trip.t6f", TRIP_LENGTH, name)));
    const std::string untouched = ReadBytes(home / "a.t6f");
    const std::string shortBefore = ReadBytes(home / "first.t6f");
    VBatchProgress progress;
    VBatchSettings settings = Settings(true, 2);
    // The user stops the batch once the first trip has ended.
    settings.ended = [&](std::size_t, const VBatchResult&) { progress.stop = true; };
    const std::vector<VBatchResult> results = RecalculateBatch(batch, settings, &progress);

    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].outcome, VBatchOutcome::DONE);
    EXPECT_FALSE(results[0].oversteps.empty());
    EXPECT_FALSE(ReadBytes(home / "first.t6f") == shortBefore) << "the ended trip was not saved";
    // The trip that ran beside the first one is stopped, unless a loaded machine let it end before
    // the stop came: then it is kept as the first one is.
    std::size_t waiting = 0;
    for (std::size_t i = 1; i < results.size(); ++i)
    {
        const std::string name = std::string(1, char('a' + i - 1)) + ".t6f";
        if (i == 1 && results[i].outcome == VBatchOutcome::DONE)
        {
            EXPECT_FALSE(results[i].oversteps.empty());
            EXPECT_FALSE(ReadBytes(home / name) == untouched) << "the ended trip was not saved";
            continue;
        }
        EXPECT_TRUE(results[i].outcome == VBatchOutcome::STOPPED || results[i].outcome == VBatchOutcome::WAITING) << i;
        EXPECT_TRUE(results[i].oversteps.empty()) << i;
        waiting += results[i].outcome == VBatchOutcome::WAITING;
        EXPECT_TRUE(ReadBytes(home / name) == untouched) << name << " changed";
    }
    // Two run at once: at most the next one began before the stop (the next two, when the one
    // beside the first ended too before it).
    EXPECT_GE(waiting, results[1].outcome == VBatchOutcome::DONE ? 1u : 2u);
}

// A trip that fails does not stop the others: it is reported with its reason and its file stays as
// it was; a trip whose coordinates do not load says so; the others end with their lists.
TEST_F(RecalculationBatchTest, ATripThatFailsLeavesTheOthersToEnd)
{
    VSyntheticTripSpec noCorrupt = RecalculationTripSpec(SHORT_LENGTH);
    noCorrupt.codes.erase(std::remove(noCorrupt.codes.begin(), noCorrupt.codes.end(), CORRUPT_BLOCK),
                          noCorrupt.codes.end());
    const fs::path unloadable = home / "nocorrupt.t6f";
    WriteSyntheticTrip(FromFsPath(unloadable), noCorrupt);
    VDataSet withoutFlags;
    ASSERT_TRUE(withoutFlags.Open(VFileName(FromFsPath(unloadable)), 1) && withoutFlags.Load(APRINFO));

    tapes.failing = {L"bad.t6f"};
    const std::vector<VBatchTrip> batch{Trip(Open("short.t6f", SHORT_LENGTH, "good1.t6f")),
                                        Trip(Open("short.t6f", SHORT_LENGTH, "bad.t6f")), Trip(withoutFlags),
                                        Trip(Open("short.t6f", SHORT_LENGTH, "good2.t6f"))};
    const std::string before = ReadBytes(home / "bad.t6f");
    const std::vector<VBatchResult> results = RecalculateBatch(batch, Settings(true, 2), nullptr);

    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].outcome, VBatchOutcome::DONE);
    EXPECT_EQ(results[1].outcome, VBatchOutcome::FAILED);
    EXPECT_NE(results[1].error.find(L"Лента не построена"), std::wstring::npos) << WStringToUtf8(results[1].error);
    EXPECT_TRUE(ReadBytes(home / "bad.t6f") == before) << "the failed trip's file changed";
    EXPECT_EQ(results[2].outcome, VBatchOutcome::NOT_LOADED);
    EXPECT_EQ(results[3].outcome, VBatchOutcome::DONE);
    EXPECT_FALSE(results[0].oversteps.empty());
    EXPECT_EQ(Printed(results[0].oversteps), Printed(results[3].oversteps));
}

// Each trip has a line of its own, named by its file, which the calling thread shows: at the end,
// the last step of its run.
TEST_F(RecalculationBatchTest, EachTripHasAProgressLineOfItsOwn)
{
    const std::vector<VBatchTrip> batch{Trip(Open("short.t6f", SHORT_LENGTH, "one.t6f")),
                                        Trip(Open("short.t6f", SHORT_LENGTH, "two.t6f"))};
    VBatchProgress progress;
    const std::vector<VBatchResult> results = RecalculateBatch(batch, Settings(false, 2), &progress);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GT(progress.updates, 0);
    ASSERT_EQ(progress.messages.size(), 2u);
    for (const auto& [level, name] : {std::pair<unsigned, std::wstring>{0, L"one.t6f: "}, {1, L"two.t6f: "}})
    {
        EXPECT_EQ(results[level].outcome, VBatchOutcome::DONE);
        ASSERT_FALSE(progress.messages[level].empty());
        for (const std::wstring& text : progress.messages[level])
            EXPECT_TRUE(boost::starts_with(text, name)) << WStringToUtf8(text);
        EXPECT_EQ(progress.last[level], name + L"Завершение обработки файла");
    }
}
