/*
 * Runs a full recalculation on a synthetic trip with the chart library's tape stage and checks
 * what it leaves behind. The trip is written to a scratch folder, opened and recalculated; then
 * the PDFs, the temporary folder and the log are checked, and the saved trip is opened again to
 * count its page images and oversteps.
 */
#include "calclib/assembly/recalculator.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tapes/livegraphprocessor.h"
#include "grlib/tests/fixtures/outputreadback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 3000;

// Adapts the chart library's stage to the factory the recalculator takes. The settings are passed
// on by position, so their order here has to follow the parameters of CreateLiveGraphStage.
VTapeStageFactory TapesOfTheChartLibrary()
{
    return [](const VTapeStageSettings& settings) {
        return CreateLiveGraphStage(settings.outputFolder, settings.tempFolder, settings.stem, settings.tripTime,
                                    settings.title, settings.aprinfoDateText, settings.rideKindText,
                                    settings.carNumber, settings.vehicleVendor, settings.vehicleModel);
    };
}

} // namespace

// The whole recalculation with the real tapes, saving the tapes into the trip: every tape's trip
// PDF lies in the output folder, and the trip holds the page images of all four tapes, each
// typed by its tape, with no error about a prefix.
TEST(RecalculationTapesTest, SavedTripHoldsThePagesOfEveryTape)
{
    // The options are named locals so that they last until the end of the test and cover the whole
    // recalculation.
    const VNormOptions options(L"УТН-436/р");
    const VScopedDetectOption images(L"SAVE_POLICY_T6F", L"Да");
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    // Declared before the folders and the data set, so it is destroyed after them and they never
    // outlive the folder they use.
    const VScratchFolder home;
    const VProgramFolders folders(VFileName(FromFsPath(home / "user")), GetProgramFileName());
    const std::filesystem::path trip = home / "trip.t6f";
    WriteSyntheticTrip(FromFsPath(trip), RecalculationTripSpec(TRIP_LENGTH));
    const std::unique_ptr<VDataSet> dataSet =
        OpenRecalculationTrip(FromFsPath(trip), RecalculationTripSpec(TRIP_LENGTH));

    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    std::wstring outputFolder;
    // Captured from here on, so messages from preparing the trip do not count.
    const VDebugLogCapture log;
    ASSERT_TRUE(Recalculator(true, false, *dataSet, dataSet->GetAprinfo(), nullptr, 0, UINT64_MAX, oversteps,
                             outputFolder, TapesOfTheChartLibrary(), folders));
    // Each logged error becomes a failure of its own without ending the test, so all of them are
    // reported together with the later checks.
    for (const std::wstring& error : log.LinesOf(LOG_LEVEL_ERROR))
        ADD_FAILURE() << WStringToUtf8(error);

    // Read after the recalculation: the PDF names start with the log name of the situation current
    // at this point.
    const std::wstring stem = CurrentSituation().GetLogName();
    for (const wchar_t* tag : {L"_ГРК", L"_ДОП_436р", L"_ДОП_2230", L"_ДОП_Эксперимент"})
    {
        const std::filesystem::path pdf = ToFsPath(outputFolder) / ToFsPath(stem + tag + L".pdf");
        // Fatal, because the next check reads the file.
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        EXPECT_EQ(ReadPdfInfo(pdf).at("Pages"), "3") << pdf;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folders.GetTempFolder().GetFsPath()));

    // A second data set opened from the file shows what was really saved, not what the first one
    // still holds in memory.
    VDataSet saved;
    ASSERT_TRUE(saved.Open(VFileName(FromFsPath(trip)), 1));
    ASSERT_TRUE(saved.Load(TRACKMEASURE));
    std::map<std::int32_t, int> perType;
    const VPictureList& pictures = saved.GetPictureList(TRACKMEASURE);
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
    {
        EXPECT_FALSE(pictures.GetItem(i).image.empty()) << i;
        // A type seen for the first time starts at 0. Comparing the whole map below also catches a
        // picture of an unexpected type, which would add a key.
        ++perType[pictures.GetItem(i).GetType()];
    }
    // Geometry 3, the 436 tape 4, the 2230 tape 5, the experimental tape 0: three pages each.
    EXPECT_EQ(perType, (std::map<std::int32_t, int>{{0, 3}, {3, 3}, {4, 3}, {5, 3}}));
    ASSERT_TRUE(saved.Load(OVRS3));
    EXPECT_EQ(saved.GetOverstepAnalysis().GetVisible().size(), oversteps.size());
    // Without this the size comparison above would also hold for a run that found nothing, as 0
    // equals 0.
    EXPECT_FALSE(oversteps.empty());
}
