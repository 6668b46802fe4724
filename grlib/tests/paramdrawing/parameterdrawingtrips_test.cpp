/*
 * Checks how a parameter drawing takes in trip files and a-priori information, and what it then
 * answers about the active trip, the reference trip, the way, the date and legends. One fixture
 * writes short synthetic trips into a scratch folder and loads them without a database; the other
 * loads a way from the test database, with or without trips. Questions to the operator go to a
 * fake dialog that records them, and an answer other than the default has to be set before the
 * call that asks. The active file is asked for during loading, the reference only when it is first
 * wanted. Refusals are checked by the start of their message and the source file of the throw.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/datasetselement.h"
#include "grlib/elements/graphheaderelement.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "t6flib/files/filename.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The drawing with its description and header band open to the test.
class VTripsDrawing : public VParameterDrawing
{
public:
    using VParameterDrawing::headerArea;
    using VParameterDrawing::layout;
};

VTime At(int day, int hour, int minute)
{
    VTime time;
    time.year = 2024;
    time.month = 1;
    time.day = static_cast<std::uint16_t>(day);
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    return time;
}

// Filled by position in the tests, as in {"b.t6f", At(6, 9, 30), 54321, "1"}, so the order of the
// members is part of its use.
struct VTripFile
{
    std::string name;
    VTime start;
    // Direction and way are the same by default, so files that name neither belong to one way and
    // may be loaded together.
    std::int32_t directionCode = 12345;
    std::string wayCode = "1";
    // With false the trip is written without its a-priori block, and such a way trip does not
    // open.
    bool withAprinfo = true;
    std::vector<std::int32_t> codes = {ABS_COORD, SPEED, DPP, RA_SYSCOORD};
};

class ParameterDrawingTripsTest : public ::testing::Test
{
protected:
    ParameterDrawingTripsTest()
    {
        // Makes the drawing take the a-priori information from the files, so these tests need no
        // database.
        drawing.layout.aprinfoSource = 1;
        // Set before any loading, since LoadDataSets asks for the active file as soon as it has
        // two trips.
        drawing.SetSelectItemDialog(dialog);
    }

    // Trip files of 50 m with the coordinate, speed, distance counter and video coordinate, unless
    // they name their codes.
    VFileName Write(const VTripFile& file)
    {
        VSyntheticTripSpec spec;
        spec.length = 50;
        spec.noiseScale = 0;
        spec.header.start = file.start;
        spec.header.directionCode = file.directionCode;
        spec.header.wayCode = file.wayCode;
        if (file.withAprinfo)
            spec.aprinfoBlocks = {10};
        spec.codes = file.codes;
        const auto path = folder / file.name;
        // A name may hold a folder, as "one/a.t6f" does, and that folder has to exist before the
        // trip is written.
        std::filesystem::create_directories(path.parent_path());
        WriteSyntheticTrip(path.wstring(), spec);
        return VFileName(path.wstring());
    }

    // Passes the files in the order given, with no database and an empty way section. Errors of
    // LoadDataSets go through to the caller, which is what the refusal tests rely on.
    void Load(const std::vector<VTripFile>& files)
    {
        std::vector<VFileName> names;
        for (const auto& file : files)
            names.push_back(Write(file));
        drawing.LoadDataSets(names, nullptr, VWaySectionEntry());
    }

    // The names in the order the drawing keeps its trips, without their folders, so copies from
    // two folders look the same here.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& dataSet : drawing.GetDataSets())
            names.push_back(dataSet->GetFileName().GetName());
        return names;
    }

    // Declared before the drawing and so destroyed after it: the drawing lets go of its trips
    // before the folder goes.
    VScratchFolder folder;
    std::shared_ptr<VFakeSelectItemDialog> dialog = std::make_shared<VFakeSelectItemDialog>();
    VTripsDrawing drawing;
};

// Gives the text of the error, or an empty string when the call succeeds, which then fails a
// StartsWith check. Exceptions outside std::runtime_error are not caught here and fail the test by
// themselves.
std::string ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return std::string();
}

TEST_F(ParameterDrawingTripsTest, LoadsTheTripsLatestFirstWithTheirCoordinatesAndOneAprioriInformation)
{
    // Given as the 5th, 7th and 6th of January and expected as b, c, a: the start time decides the
    // order, not the order of the files or their names.
    Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(7, 8, 0)}, {"c.t6f", At(6, 12, 0)}});
    dialog->ChoosePreselected();

    EXPECT_THAT(Names(), ElementsAre(L"b.t6f", L"c.t6f", L"a.t6f"));
    ASSERT_TRUE(drawing.GetAprinfo());
    EXPECT_TRUE(drawing.GetAprinfo()->IsLoaded());
    for (const auto& dataSet : drawing.GetDataSets())
    {
        EXPECT_EQ(dataSet->GetOpenMode(), 1);
        // The files hold SPEED too, but it is left out of this check, which covers just the three
        // that loading has to bring along.
        for (const std::int32_t code : {ABS_COORD, DPP, RA_SYSCOORD})
            EXPECT_TRUE(dataSet->IsLoaded(code)) << code;
        EXPECT_TRUE(dataSet->GetAprinfo().IsLoaded());
        EXPECT_EQ(dataSet->GetAprinfo().GetDirCode(), drawing.GetAprinfo()->GetDirCode());
    }
    // A chart of files alone starts no transaction.
    EXPECT_EQ(drawing.GetTransaction()->handle, 0u);
}

struct VMixedWayCase
{
    const char* label;
    // Loaded beside a.t6f, which keeps the default direction 12345 and way "1".
    VTripFile other;
};

class ParameterDrawingMixedWaysTest : public ParameterDrawingTripsTest,
                                      public ::testing::WithParamInterface<VMixedWayCase>
{
};

TEST_P(ParameterDrawingMixedWaysTest, RefusesFilesOfDifferentWays)
{
    const std::string error = ErrorOf([&] { Load({{"a.t6f", At(5, 9, 30)}, GetParam().other}); });
    EXPECT_THAT(error, StartsWith("Выделены файлы, которые относятся к разным путям [parameterdrawingtrips.cpp:"));
    // The refusal comes before the question about the active file, so the operator is not asked in
    // vain.
    EXPECT_TRUE(dialog->shown.empty());
}

// Each case changes one half of the way and keeps the other, so both halves have to be compared on
// their own.
INSTANTIATE_TEST_SUITE_P(Ways, ParameterDrawingMixedWaysTest,
                         ::testing::Values(VMixedWayCase{"direction", {"b.t6f", At(6, 9, 30), 54321, "1"}},
                                           VMixedWayCase{"way", {"b.t6f", At(6, 9, 30), 12345, "2"}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ParameterDrawingTripsTest, AFileThatDoesNotOpenGivesItsOwnMessage)
{
    const VFileName missing((folder / "missing.t6f").wstring());
    // Opening the same file in the same mode yields the expected message, so the test does not
    // repeat its wording.
    VDataSet probe;
    probe.Open(missing, 1);
    // An empty message would turn the expected start into a bare " [", and the test would no
    // longer show whose message it is.
    ASSERT_FALSE(probe.GetLastError().empty());

    const std::string error = ErrorOf([&] { drawing.LoadDataSets({missing}, nullptr, VWaySectionEntry()); });
    EXPECT_THAT(error, StartsWith(WStringToUtf8(probe.GetLastError()) + " [parameterdrawingtrips.cpp:"));
}

TEST_F(ParameterDrawingTripsTest, AmongFilesThatDoNotOpenTheFirstGivenIsNamed)
{
    const VFileName good = Write({"good.t6f", At(5, 9, 30)});
    const VFileName bare = Write({"bare.t6f", At(6, 9, 30), 12345, "1", false});
    const VFileName missing((folder / "missing.t6f").wstring());
    const auto message = [](const VFileName& file) {
        VDataSet probe;
        probe.Open(file, 1);
        return WStringToUtf8(probe.GetLastError());
    };
    // The two bad files have to fail with different messages, or the rounds below could not tell
    // which of them was named.
    ASSERT_NE(message(bare), message(missing));
    // The good file comes first both times and the two bad ones swap places, so the named file has
    // to change with the order given.
    for (const auto& [files, named] : std::vector<std::pair<std::vector<VFileName>, VFileName>>{
             {{good, bare, missing}, bare}, {{good, missing, bare}, missing}})
    {
        // A new drawing for each round keeps the state of one failed load out of the next.
        VTripsDrawing fresh;
        fresh.layout.aprinfoSource = 1;
        const std::string error = ErrorOf([&] { fresh.LoadDataSets(files, nullptr, VWaySectionEntry()); });
        EXPECT_THAT(error, StartsWith(message(named) + " [parameterdrawingtrips.cpp:"));
    }
}

TEST_F(ParameterDrawingTripsTest, EachTripLoadsWhatTheParameterGraphsDrawAsItOpens)
{
    VAreaLayout area;
    // Matched as the build matches them: the source name in any case, a known parameter name;
    // the others are left to the build, which names them at their graphs.
    for (const wchar_t* dataType : {L"PARAMETER(WIDTH)", L"parameter(LEVEL)", L"PARAMETER(NO_SUCH)", L")X(",
                                    L"CONSTANT(0)", L" PARAMETER(PIT_LEFT)", L"PARAMETER(RICH_LEFT, 1)"})
    {
        // WIDTH and LEVEL are matched. The blank before the name and the second argument keep
        // PIT_LEFT and RICH_LEFT from matching, and ")X(" has its brackets the wrong way round and
        // must simply be passed over.
        VGraphLayout graph;
        graph.dataType = dataType;
        area.axes.graphs.push_back(graph);
    }
    // The description has to be in place before Load, because the trips read these parameters
    // while they are being opened.
    drawing.layout.areas = {area};
    // The files do hold PIT_LEFT and RICH_LEFT, so finding them not loaded says something about
    // the matching and not about missing data.
    const std::vector<std::int32_t> codes = {ABS_COORD, DPP,   RA_SYSCOORD, CORRUPT_BLOCK,
                                             WIDTH,     LEVEL, PIT_LEFT,    RICH_LEFT};
    Load({{"a.t6f", At(5, 9, 30), 12345, "1", true, codes}, {"b.t6f", At(6, 9, 30), 12345, "1", true, codes}});
    ASSERT_EQ(drawing.GetDataSets().size(), 2u);
    for (const auto& dataSet : drawing.GetDataSets())
    {
        EXPECT_TRUE(dataSet->IsLoaded(WIDTH));
        EXPECT_TRUE(dataSet->IsLoaded(LEVEL));
        EXPECT_FALSE(dataSet->IsLoaded(PIT_LEFT));
        EXPECT_FALSE(dataSet->IsLoaded(RICH_LEFT));
    }
}

TEST_F(ParameterDrawingTripsTest, AWayTripWithoutItsAprioriBlockDoesNotOpen)
{
    const VFileName bare = Write({"bare.t6f", At(5, 9, 30), 12345, "1", false});
    VDataSet probe;
    probe.Open(bare, 1);
    ASSERT_FALSE(probe.GetLastError().empty());

    const std::string error = ErrorOf([&] { drawing.LoadDataSets({bare}, nullptr, VWaySectionEntry()); });
    EXPECT_THAT(error, StartsWith(WStringToUtf8(probe.GetLastError()) + " [parameterdrawingtrips.cpp:"));
    // A trip that fails to open must not stay in the list.
    EXPECT_TRUE(drawing.GetDataSets().empty());
}

TEST_F(ParameterDrawingTripsTest, TakingTheAprioriInformationFromFilesNeedsAFile)
{
    const std::string error = ErrorOf([&] { drawing.LoadDataSets({}, nullptr, VWaySectionEntry()); });
    EXPECT_THAT(error, StartsWith("Необходимо выделить файл [parameterdrawingtrips.cpp:"));
}

TEST_F(ParameterDrawingTripsTest, OneFileIsActiveAndReferenceWithoutAQuestion)
{
    Load({{"a.t6f", At(5, 9, 30)}});
    EXPECT_EQ(drawing.GetActiveDataSet(), drawing.GetDataSets()[0]);
    EXPECT_EQ(drawing.GetReferenceDataSet(), drawing.GetDataSets()[0]);
    // With one file there is nothing to choose, so neither the active nor the reference trip leads
    // to a question.
    EXPECT_TRUE(dialog->shown.empty());
}

TEST_F(ParameterDrawingTripsTest, TheOperatorChoosesTheActiveFileOnceAmongTheTrips)
{
    Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(4, 18, 5)}});
    // The question has already been asked by Load; the calls to GetActiveDataSet further down
    // reuse the answer.
    ASSERT_EQ(dialog->shown.size(), 1u);
    const auto& shown = dialog->shown[0];
    EXPECT_EQ(shown.title, L"Выбор активного файла");
    EXPECT_EQ(shown.message, L"Загруженные файлы");
    // Each item is a blank, the start time and the file name, with the latest trip first; that one
    // is also preselected.
    EXPECT_THAT(shown.items, ElementsAre(L" 05.01.2024 09:30:00 a.t6f", L" 04.01.2024 18:05:00 b.t6f"));
    EXPECT_EQ(shown.preselected, L" 05.01.2024 09:30:00 a.t6f");
    EXPECT_EQ(drawing.GetActiveDataSet(), drawing.GetDataSets()[0]);

    // Two files: the reference is the other one, and nothing more is asked.
    EXPECT_EQ(drawing.GetReferenceDataSet(), drawing.GetDataSets()[1]);
    EXPECT_EQ(dialog->shown.size(), 1u);
}

TEST_F(ParameterDrawingTripsTest, TheChosenActiveFileIsTheOneAtTheChosenPlace)
{
    // Has to come before Load, which asks the question. The text must equal the item as shown,
    // leading blank included.
    dialog->ChooseText(L" 04.01.2024 18:05:00 b.t6f");
    Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(4, 18, 5)}});
    // b.t6f is the older trip and so stands second. With two trips the reference is whichever is
    // not active, here the first.
    EXPECT_EQ(drawing.GetActiveDataSet(), drawing.GetDataSets()[1]);
    EXPECT_EQ(drawing.GetReferenceDataSet(), drawing.GetDataSets()[0]);
    EXPECT_EQ(dialog->shown.size(), 1u);
}

TEST_F(ParameterDrawingTripsTest, ACancelledActiveChoiceStopsTheBuild)
{
    dialog->Cancel();
    std::wstring message;
    try
    {
        Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(4, 18, 5)}});
    }
    catch (const VUserException& e)
    {
        // The text for the operator is read from this exception as a wide string. If nothing is
        // thrown, message stays empty and the comparison below fails.
        message = e.GetMessage();
    }
    EXPECT_EQ(message, L"Построение графика прервано пользователем");
    EXPECT_EQ(dialog->shown.size(), 1u);
}

TEST_F(ParameterDrawingTripsTest, ThreeFilesAskForTheReferenceAmongTheInactiveOnes)
{
    Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(4, 18, 5)}, {"c.t6f", At(3, 7, 0)}});
    // Load has already had its answer about the active file, so this one is for the reference,
    // asked by the next line.
    dialog->ChooseText(L" c.t6f 03.01.2024 07:00:00");
    EXPECT_EQ(drawing.GetReferenceDataSet(), drawing.GetDataSets()[2]);
    ASSERT_EQ(dialog->shown.size(), 2u);
    const auto& shown = dialog->shown[1];
    EXPECT_EQ(shown.title, L"Выбор эталонного файла");
    EXPECT_EQ(shown.message, L"Загруженные файлы");
    // The active a.t6f is not offered, and here the name stands before the time, the other way
    // round than in the question about the active file.
    EXPECT_THAT(shown.items, ElementsAre(L" b.t6f 04.01.2024 18:05:00", L" c.t6f 03.01.2024 07:00:00"));
    EXPECT_EQ(shown.preselected, L" b.t6f 04.01.2024 18:05:00");
    // The chosen reference is kept: the second call gives the same trip and the number of
    // questions stays at 2.
    EXPECT_EQ(drawing.GetReferenceDataSet(), drawing.GetDataSets()[2]);
    EXPECT_EQ(dialog->shown.size(), 2u);
}

TEST_F(ParameterDrawingTripsTest, ACancelledReferenceChoiceIsAskedAgain)
{
    Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(4, 18, 5)}, {"c.t6f", At(3, 7, 0)}});
    dialog->Cancel();
    // Cancelling gives a null pointer and no exception, unlike the active choice, so callers have
    // to check the result. Nothing is remembered.
    EXPECT_FALSE(drawing.GetReferenceDataSet());
    dialog->ChoosePreselected();
    EXPECT_EQ(drawing.GetReferenceDataSet(), drawing.GetDataSets()[1]);
    // One question about the active file from Load and two about the reference, the cancelled one
    // and its repeat.
    EXPECT_EQ(dialog->shown.size(), 3u);
}

TEST_F(ParameterDrawingTripsTest, TwoCopiesOfOneTripGiveTheReferenceTheOperatorChose)
{
    // Copies in two folders read alike in the chooser: only the place tells them apart.
    Load({{"x.t6f", At(6, 9, 30)}, {"one/a.t6f", At(5, 9, 30)}, {"two/a.t6f", At(5, 9, 30)}});
    const auto active = drawing.GetActiveDataSet();
    ASSERT_EQ(active->GetFileName().GetName(), L"x.t6f");
    dialog->ChoosePreselected();
    const auto reference = drawing.GetReferenceDataSet();
    ASSERT_EQ(dialog->shown.back().items.size(), 2u);
    // Confirms that the two items really are identical, without which the test would not show that
    // the place decides.
    EXPECT_EQ(dialog->shown.back().items[0], dialog->shown.back().items[1]);
    ASSERT_TRUE(reference);
    // The first of the two shown, in list order.
    const auto& dataSets = drawing.GetDataSets();
    // The list shown leaves out the active trip, so its first item is the first of the other
    // places. With x.t6f, the latest, in place 0, that is dataSets[1].
    const auto firstShown = dataSets[1] == active ? dataSets[2] : dataSets[1];
    EXPECT_EQ(reference, firstShown);
    EXPECT_NE(reference, active);
}

TEST_F(ParameterDrawingTripsTest, AReferenceNeedsATrip)
{
    const std::string error = ErrorOf([&] { drawing.GetReferenceDataSet(); });
    EXPECT_THAT(error,
                StartsWith("Невозможно выбрать эталонный файл. Не загружен ни один файл [parameterdrawingtrips.cpp:"));
}

TEST_F(ParameterDrawingTripsTest, TheTripDateIsTheActiveTripsOrTodayAsTheDescriptionSays)
{
    VTime before;
    before.Now();
    // Without trips the date is the present one. Comparing with a moment taken earlier avoids
    // depending on the exact time of the call.
    EXPECT_FALSE(drawing.GetTripDate() < before);

    Load({{"a.t6f", At(5, 9, 30)}, {"b.t6f", At(4, 18, 5), 12345, "1"}});
    EXPECT_EQ(drawing.GetTripDate().ToWStringRu(2), L"05.01.2024 09:30:00");
    // With 0 the drawing gives the present date even though trips are loaded; the default used
    // above gives the start of the active trip.
    drawing.layout.actualDate = 0;
    EXPECT_FALSE(drawing.GetTripDate() < before);
}

TEST_F(ParameterDrawingTripsTest, TheWayIsThatOfTheLatestTrip)
{
    // Before anything is loaded both codes are empty strings, so they can be asked for at any
    // time.
    EXPECT_EQ(drawing.GetDirectionCode(), L"");
    EXPECT_EQ(drawing.GetWayCode(), L"");
    Load({{"a.t6f", At(5, 9, 30), 23456, "3"}});
    EXPECT_EQ(drawing.GetDirectionCode(), L"23456");
    EXPECT_EQ(drawing.GetWayCode(), L"3");
}

struct VLegendCase
{
    const wchar_t* legend;
    const wchar_t* name;
    const wchar_t* expected;
};

class ParameterDrawingLegendTest : public ParameterDrawingTripsTest, public ::testing::WithParamInterface<VLegendCase>
{
};

TEST_P(ParameterDrawingLegendTest, FillsTheTemplate)
{
    Load({{"a.t6f", At(5, 9, 30)}});
    VGraphLayout graph;
    graph.legend = GetParam().legend;
    graph.name = GetParam().name;
    // The trip is given by its place in the list, and the comment is what replaces $c.
    EXPECT_EQ(drawing.FormatLegend(graph, 0, L"коммент"), GetParam().expected);
}

// $n, $f and $c stand for the name, the file and the comment, $t for the start with its time and
// $d for the date alone. A placeholder that occurs twice is replaced both times. An empty template
// stays empty, and the name is not used in its place.
INSTANTIATE_TEST_SUITE_P(
    Templates, ParameterDrawingLegendTest,
    ::testing::Values(VLegendCase{L"$n [$f] $c", L"Ширина", L"Ширина [a.t6f] коммент"},
                      // The name goes in first, so what it holds is replaced too.
                      VLegendCase{L"$n", L"Ширина $f", L"Ширина a.t6f"},
                      VLegendCase{L"$t", L"", L"05.01.2024 09:30:00"},
                      VLegendCase{L"$d / $d", L"", L"05.01.2024 / 05.01.2024"},
                      VLegendCase{L"", L"Ширина", L""}));

TEST_F(ParameterDrawingTripsTest, ALegendOfATripPastTheListIsOutOfRange)
{
    Load({{"a.t6f", At(5, 9, 30)}});
    // One trip is loaded, so place 1 is the first past the end. std::out_of_range is not a
    // std::runtime_error, so ErrorOf would not catch it.
    EXPECT_THROW(drawing.FormatLegend(VGraphLayout(), 1, L""), std::out_of_range);
}

TEST_F(ParameterDrawingTripsTest, TheHeaderGoesOnTheGridLinesOverTheHeaderBand)
{
    Load({{"a.t6f", At(5, 9, 30)}});
    // CreateHeader puts its elements on a layer and over the header band, so both have to exist
    // before it is called.
    drawing.CreateLayers();
    drawing.headerArea = std::make_shared<VArea>();
    drawing.CreateHeader();
    const auto& elements = drawing.GetLayer(LAYER_GRID_LINES)->GetElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VGraphHeaderElement>(elements[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<VDataSetsElement>(elements[1]));
}

// The fixture way of the a-priori test database, "90001" way "1".
VWaySectionEntry FixtureWay()
{
    VWaySectionEntry entry;
    entry.dirCode = L"90001";
    entry.wayCode = L"1";
    entry.section = FixtureWaySection();
    return entry;
}

class ParameterDrawingWayLoadTest : public ::testing::Test
{
protected:
    std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    VTripsDrawing drawing;
};

struct VDatedCase
{
    const char* label;
    // 1 takes the way as it was at the time of the trip and 0 as it is today; the load mode that
    // follows is 3 or 4.
    std::uint32_t actualDate;
    std::int32_t mode;
};

class ParameterDrawingWayDateTest : public ParameterDrawingWayLoadTest,
                                  public ::testing::WithParamInterface<VDatedCase>
{
};

TEST_P(ParameterDrawingWayDateTest, LoadsTheWayFromTheDatabaseAndStartsTheTransaction)
{
    drawing.layout.actualDate = GetParam().actualDate;
    // No files are given, so the way comes from the section entry and the database alone.
    drawing.LoadDataSets({}, database, FixtureWay());
    ASSERT_TRUE(drawing.GetAprinfo());
    EXPECT_TRUE(drawing.GetAprinfo()->IsLoaded()) << WStringToUtf8(drawing.GetAprinfo()->message);
    EXPECT_EQ(drawing.GetAprinfo()->GetLoadMode(), GetParam().mode);
    EXPECT_EQ(drawing.GetWaySection(), FixtureWay());
    // Loading from the database leaves a transaction open with a handle other than 0, in contrast
    // to a chart made from files alone.
    EXPECT_NE(drawing.GetTransaction()->handle, 0u);
    // Without trips the way is the a-priori information's.
    EXPECT_EQ(drawing.GetDirectionCode(), L"90001");
    EXPECT_EQ(drawing.GetWayCode(), L"1");
}

INSTANTIATE_TEST_SUITE_P(Dates, ParameterDrawingWayDateTest,
                         ::testing::Values(VDatedCase{"AtTheTripTime", 1, 3}, VDatedCase{"Today", 0, 4}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ParameterDrawingWayLoadTest, AWayMissingFromTheDatabaseGivesTheLoadersMessage)
{
    VWaySectionEntry entry = FixtureWay();
    entry.dirCode = L"99999";
    const std::string error = ErrorOf([&] { drawing.LoadDataSets({}, database, entry); });
    // The object with the failed load stays in the drawing, so its message can still be read after
    // the error.
    ASSERT_TRUE(drawing.GetAprinfo());
    EXPECT_FALSE(drawing.GetAprinfo()->message.empty());
    EXPECT_THAT(error, StartsWith(WStringToUtf8(drawing.GetAprinfo()->message) + " [parameterdrawingtrips.cpp:"));
    // The failure comes before the transaction is started, so there is none to end.
    EXPECT_EQ(drawing.GetTransaction()->handle, 0u);
}

TEST_F(ParameterDrawingWayLoadTest, AStationWayNeedsTrips)
{
    // A way code without a direction code makes the entry a station way, and that can be
    // identified only through a trip.
    VWaySectionEntry entry;
    entry.wayCode = L"1";
    const std::string error = ErrorOf([&] { drawing.LoadDataSets({}, database, entry); });
    EXPECT_THAT(error, StartsWith("Для построения графика требуются файлы проездов [parameterdrawingtrips.cpp:"));
}

TEST_F(ParameterDrawingWayLoadTest, AStationWayIsBoundThroughTheLatestTripWhicheverIsActive)
{
    // Station "123", park "Парк А", way "1" of the station-way fixture, which lists the trip
    // "w1_down.r6f" and not "w1_unlisted.r6f".
    VScratchFolder folder;
    auto write = [&](const std::string& name, const VTime& start) {
        VSyntheticTripSpec spec;
        spec.length = 50;
        spec.noiseScale = 0;
        spec.header.start = start;
        // Direction 0 together with a station code marks the trip as one of a station; the names
        // set below are the ones the fixture's station way is found by.
        spec.header.directionCode = 0;
        spec.header.stationCode = 123;
        spec.header.directionName = L"Альфа";
        spec.header.stageName = L"Парк А";
        spec.header.wayCode = "1";
        spec.codes = {ABS_COORD, SPEED};
        WriteSyntheticTrip((folder / name).wstring(), spec);
        return VFileName((folder / name).wstring());
    };
    // The listed trip is the later of the two and the unlisted one the earlier, so the latest trip
    // and the active trip can be made to differ.
    const std::vector<VFileName> files{write("w1_unlisted.r6f", At(4, 8, 0)), write("w1_down.r6f", At(5, 9, 30))};
    auto dialog = std::make_shared<VFakeSelectItemDialog>();
    // Makes the unlisted trip active. If the way were looked up through the active trip, it would
    // not be found and the load would fail.
    dialog->ChooseText(L" 04.01.2024 08:00:00 w1_unlisted.r6f");
    drawing.SetSelectItemDialog(dialog);
    VWaySectionEntry entry;
    entry.wayCode = L"1";

    drawing.LoadDataSets(files, database, entry);
    EXPECT_EQ(drawing.GetActiveDataSet()->GetFileName().GetName(), L"w1_unlisted.r6f");
    ASSERT_TRUE(drawing.GetAprinfo()->IsLoaded()) << WStringToUtf8(drawing.GetAprinfo()->message);
    // The way found through one trip has to reach both, including the active one that the fixture
    // does not list.
    for (const auto& dataSet : drawing.GetDataSets())
        EXPECT_TRUE(dataSet->GetAprinfo().IsLoaded());
    EXPECT_NE(drawing.GetTransaction()->handle, 0u);
}

TEST_F(ParameterDrawingWayLoadTest, TheRepairProjectFlagLoadsTheProject)
{
    VWaySectionEntry entry = FixtureWay();
    // The flag switches the load to the project named by the id on the next line, and the mode
    // becomes 5 in place of the dated modes 3 and 4.
    entry.useRepairProject = true;
    entry.repairProjectId = 5001;
    drawing.LoadDataSets({}, database, entry);
    EXPECT_TRUE(drawing.GetAprinfo()->IsLoaded()) << WStringToUtf8(drawing.GetAprinfo()->message);
    EXPECT_EQ(drawing.GetAprinfo()->GetLoadMode(), 5);
}

} // namespace
