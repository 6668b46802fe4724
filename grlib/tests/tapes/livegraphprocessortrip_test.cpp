/*
 * Runs a synthetic three-kilometre trip through the recalculation chain into the tape stage and
 * checks the files left on disk. The trip file is written once for the suite, and each run opens
 * it again and writes into its own subfolder. One test compares page counts, text, pictures and
 * temporary images with a table of the four tapes. The other checks that the stage from the
 * factory leaves the same set of files as a processor made by hand.
 */
#include "grlib/tapes/livegraphprocessor.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/outputreadback.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// This length gives three kilometres with frames, which is where the threes in the checks below
// come from.
constexpr double TRIP_LENGTH = 3000;

// A tape's trip PDF tag, temporary image letter and a name of one of its areas.
struct VTripTapeFiles
{
    std::wstring tag;
    // The leading part of the temporary image names, by which the images are counted for each
    // tape.
    std::string letter;
    std::wstring areaName;
    // Whether the tape writes kilometre PDFs under the options of these tests; the experiment tape
    // still writes its trip PDF and temporary images.
    bool savesKms;
    // The small golden of its first page.
    std::string golden;
};

const std::vector<VTripTapeFiles> TAPES = {
    {L"_ГРК", "G", L"Шаблон", true, "tapes/trip_geometry_page.png"},
    {L"_ДОП_436р", "X", L"Нер.проф.", true, "tapes/trip_extra436_page.png"},
    {L"_ДОП_2230", "Т", L"НакПовКат", true, "tapes/trip_extra2230_page.png"},
    {L"_ДОП_Эксперимент", "N", L"Подуклонка", false, "tapes/trip_experiment_page.png"},
};

std::wstring PageText(const std::filesystem::path& pdf, int page)
{
    std::wstring text = ReadPdfText(pdf, page);
    // Text extraction may put spaces and breaks inside a label, so they are dropped, and the
    // strings searched for must hold none either.
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\f'; });
    return text;
}

// The recalculation trip of three kilometres, written once, recalculated into the tape stage with
// the default options but the temporary page images on.
class LiveGraphProcessorTripTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Leftovers under the same name are removed before the trip is written.
        folder = std::filesystem::temp_directory_path() / ("grlib_processortrip_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteSyntheticTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // The kilometres with frames the chain gave; the stage made by the factory or the processor
    // by hand, its pages taken by nobody.
    static int Recalculate(const std::string& name, bool factory)
    {
        const std::unique_ptr<VDataSet> opened =
            OpenRecalculationTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
        VDataSet& dataSet = *opened;
        // The situation is made from the opened data set and has to be installed before the stage
        // is built and the chain runs.
        const VScopedCurrentSituation current{RecalculationSituation(dataSet)};
        const std::wstring out = FromFsPath(folder / name / "out");
        const std::wstring temp = FromFsPath(folder / name / "temp");
        const VTime time(static_cast<std::uint32_t>(1700000000));
        // Declared after the data set and the installed situation, the stage is destroyed before
        // them. Its destruction writes the trip PDFs, so these are complete only once this method
        // has returned.
        std::unique_ptr<VDataIn<boost::shared_ptr<VLiveKmData>>> stage;
        if (factory)
            stage = CreateLiveGraphStage(out, temp, L"B", time, L" перешифровка [trip.t6f]", L"01.02.2024", L"Раб.",
                                         L"0123", L"Вагон", L"ЦНИИ-4");
        else
            stage = std::make_unique<VLiveGraphProcessor>(out, temp, L"B", time, L" перешифровка [trip.t6f]",
                                                          L"01.02.2024", L"Раб.", L"0123", L"Вагон", L"ЦНИИ-4");
        int kms = 0;
        RunRecalculationChain(dataSet, dataSet.GetAprinfo(), [&](const boost::shared_ptr<VLiveKmData>& record) {
            // Records without frames are passed on to the stage too, but they are not counted.
            kms += record->GetFrameCount() > 0;
            stage->Put(record);
        });
        if (!factory) {
            // The cast is valid only in this branch, where the stage is known to be a
            // VLiveGraphProcessor. No print flag was set, so no page may be waiting.
            EXPECT_TRUE(static_cast<VLiveGraphProcessor&>(*stage).Empty());
        }
        return kms;
    }

    // Every file under the folder, by its path inside it.
    static std::set<std::string> Files(const std::filesystem::path& root)
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), root).string());
        return files;
    }

    static std::filesystem::path folder;
    const VNormOptions options{L"УТН-436/р"};
    VScopedDetectOption images{L"SAVE_POLICY_T6F", L"Да"};
};

std::filesystem::path LiveGraphProcessorTripTest::folder;

} // namespace

TEST_F(LiveGraphProcessorTripTest, ThreeKilometresGiveEveryTapesFiles)
{
    ASSERT_EQ(Recalculate("trip", true), 3);
    const std::filesystem::path out = folder / "trip" / "out";
    std::size_t kmPdfs = 0;
    for (const VTripTapeFiles& tape : TAPES)
    {
        const std::filesystem::path pdf = out / WStringToUtf8(L"B" + tape.tag + L".pdf");
        ASSERT_EQ(ReadPdfInfo(pdf).at("Pages"), "3") << pdf;
        // Rising coordinates with "на нарастание пикетажа": the pages in drawing order.
        for (int page = 1; page <= 3; ++page)
        {
            // Page 2, for example, must hold "Л:2", so a wrong page order fails here even when the
            // number of pages is right.
            const std::wstring text = PageText(pdf, page);
            EXPECT_NE(text.find(L"Л:" + std::to_wstring(page)), std::wstring::npos) << pdf << " " << page;
            EXPECT_NE(text.find(tape.areaName), std::wstring::npos) << pdf << " " << page;
        }
        EXPECT_TRUE(MatchesGolden(RasterisePdfPage(pdf, 1, 300, 212), tape.golden, RASTERISED_PICTURE));
        // Three tapes with three kilometres each and one with none: 3 + 3 + 3 + 0 = 9 kilometre
        // PDFs.
        kmPdfs += tape.savesKms ? 3 : 0;
    }
    EXPECT_EQ(FolderFiles(out / "Графики").size(), kmPdfs);

    const std::vector<std::string> names = FolderFiles(folder / "trip" / "temp" / "graph");
    // All four tapes leave temporary images, three each, so 12 in all.
    EXPECT_EQ(names.size(), 3 * TAPES.size());
    std::map<std::string, int> perLetter;
    // The first group takes everything up to the first underscore, so a tape letter that needs
    // more than one byte still matches.
    const std::regex pattern("([^_.]+)_([0-9]+)_([0-9]+)\\.tmp");
    for (const std::string& name : names)
    {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(name, parts, pattern)) << name;
        ++perLetter[parts[1]];
    }
    // A letter without images is added to the map with a count of 0 and so fails the check.
    for (const VTripTapeFiles& tape : TAPES)
        EXPECT_EQ(perLetter[tape.letter], 3) << tape.letter;
}

TEST_F(LiveGraphProcessorTripTest, TheFactoryStageWritesWhatAProcessorByHandWrites)
{
    ASSERT_EQ(Recalculate("factory", true), Recalculate("hand", false));
    const std::set<std::string> made = Files(folder / "factory");
    // Two empty sets would be equal as well, so the comparison below needs this check to mean
    // anything.
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, Files(folder / "hand"));
    for (const VTripTapeFiles& tape : TAPES)
    {
        const std::string pdf = WStringToUtf8(L"out/B" + tape.tag + L".pdf");
        // File names and page counts are compared, not the bytes of the PDFs.
        EXPECT_EQ(ReadPdfInfo(folder / "factory" / pdf).at("Pages"), ReadPdfInfo(folder / "hand" / pdf).at("Pages"));
    }
}
