#include "calclib/assembly/runinstances.h"

#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

// While the run's objects live, this thread reads them and no other thread does; the process-wide
// ones are as they were, during the run and after it.
TEST(RunInstancesTest, TheRunsObjectsTakeThePlaceOfTheProcessOnesOnItsThreadOnly)
{
    VDetectOptions& processDetect = VSingleton<VDetectOptions>::ProcessObject();
    VCalcOptions& processCalc = VSingleton<VCalcOptions>::ProcessObject();
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    const VScopedDetectOption instruction(L"INSTRUCTION", L"УТН-436/р");
    const VScopedCalcOption curveLength(L"MIN_CURVE_LENGTH", L"60");
    const bool tablesLoaded = VSingleton<VDetectTables>::ProcessObject().IsLoaded();
    processDetect.SetLoaded(true);
    {
        VRunInstances run(processDetect, processCalc);
        // The copies start with the sets' values and their loaded flags.
        EXPECT_EQ(&DetectOptions(), &run.GetDetectOptions());
        EXPECT_EQ(&VSingleton<VCalcOptions>::Instance(), &run.GetCalcOptions());
        EXPECT_EQ(&CurrentSituation(), &run.GetSituation());
        EXPECT_TRUE(DetectOptions().IsLoaded());
        EXPECT_EQ(DetectOptions().GetOption(L"INSTRUCTION").GetValue(), L"УТН-436/р");
        EXPECT_EQ(VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_LENGTH").GetValue(), L"60");

        // What the run changes stays in its objects.
        run.GetDetectOptions().GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
        run.GetCalcOptions().GetOption(L"MIN_CURVE_LENGTH").SetValue(L"80");
        InstallSituation(VAprinfo());
        CurrentSituation().SetCarNumber(L"run car");
        InstallDetectTables();
        EXPECT_TRUE(DetectOptions().IsInstruction617());
        EXPECT_TRUE(VSingleton<VDetectTables>::Instance().IsLoaded());

        std::wstring otherInstruction;
        std::wstring otherLength;
        std::wstring otherCar;
        std::thread([&] {
            otherInstruction = DetectOptions().GetOption(L"INSTRUCTION").GetValue();
            otherLength = VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_LENGTH").GetValue();
            otherCar = CurrentSituation().GetCarNumber();
        }).join();
        EXPECT_EQ(otherInstruction, L"УТН-436/р");
        EXPECT_EQ(otherLength, L"60");
        EXPECT_NE(otherCar, L"run car");

        // A thread the run hands its objects to reads them.
        const VThreadInstances handed = VThreadInstances::Capture();
        std::thread([&] {
            const VThreadInstances::VScope scope(handed);
            otherInstruction = DetectOptions().GetOption(L"INSTRUCTION").GetValue();
            otherCar = CurrentSituation().GetCarNumber();
        }).join();
        EXPECT_EQ(otherInstruction, L"ГН-617");
        EXPECT_EQ(otherCar, L"run car");
    }
    EXPECT_EQ(&DetectOptions(), &processDetect);
    EXPECT_EQ(&CurrentSituation(), &VSingleton<VSituation>::ProcessObject());
    EXPECT_EQ(processDetect.GetOption(L"INSTRUCTION").GetValue(), L"УТН-436/р");
    EXPECT_EQ(processCalc.GetOption(L"MIN_CURVE_LENGTH").GetValue(), L"60");
    EXPECT_NE(CurrentSituation().GetCarNumber(), L"run car");
    EXPECT_EQ(VSingleton<VDetectTables>::ProcessObject().IsLoaded(), tablesLoaded);
}

// The copies of sets read from option files never write those files: several runs at once would
// write them over one another, and a run's own instruction would become the user's.
TEST(RunInstancesTest, TheRunsOptionCopiesNeverWriteTheOptionFiles)
{
    const VScratchFolder folder;
    const std::filesystem::path detectPath = folder / "detect.opt";
    const std::filesystem::path calcPath = folder / "calc.opt";
    VDetectOptions detect;
    detect.SetFileName(FromFsPath(detectPath));
    VCalcOptions calc;
    calc.SetFileName(FromFsPath(calcPath));
    {
        VRunInstances run(detect, calc);
        run.GetDetectOptions().GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    }
    EXPECT_FALSE(std::filesystem::exists(detectPath));
    EXPECT_FALSE(std::filesystem::exists(calcPath));
    // Nor do the test's own sets.
    detect.SetSaveOnDestroy(false);
    calc.SetSaveOnDestroy(false);
}

TEST(RunInstancesTest, ARefreshTakesTheProcessSetsAgainOnlyOnARunsThread)
{
    const VScratchFolder folder;
    const std::filesystem::path detectPath = folder / "detect.opt";
    VDetectOptions& process = VSingleton<VDetectOptions>::ProcessObject();
    VCalcOptions& processCalc = VSingleton<VCalcOptions>::ProcessObject();
    const std::wstring old = process.GetOption(L"VPS").GetValue();
    // Without a run the process sets are the thread's: nothing to take.
    EXPECT_FALSE(RefreshRunOptions());
    {
        const VRunInstances run(process, processCalc);
        VDetectOptions& copy = VSingleton<VDetectOptions>::Instance();
        copy.SetFileName(FromFsPath(detectPath));
        EXPECT_FALSE(RefreshRunOptions());
        {
            const std::lock_guard lock(ProcessOptionSetsMutex());
            process.GetOption(L"VPS").SetValue(L"ВПС-3");
        }
        EXPECT_EQ(copy.GetOption(L"VPS").GetValue(), old);
        EXPECT_TRUE(RefreshRunOptions());
        EXPECT_EQ(copy.GetOption(L"VPS").GetValue(), L"ВПС-3");
        EXPECT_FALSE(RefreshRunOptions());
        // The refreshed copy still never writes a file, whatever file name it took.
        copy.SetFileName(FromFsPath(detectPath));
    }
    EXPECT_FALSE(std::filesystem::exists(detectPath));
    process.GetOption(L"VPS").SetValue(old);
}
