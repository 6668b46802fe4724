/*
 * Extracts part of an open trip into a new station-way file and checks the file's name, its
 * header, its frames and that failures leave nothing behind. The fixture gives each action a
 * shared selection, a scripted way list and a collector for notices; a test sets the selection and
 * the answer, runs Execute and then lists the folder. Written files are opened again as data sets,
 * so the checks see what reached the disk. The dialog can also run code while it is shown, which
 * lets a test change the database or limit the file size between list and choice.
 */
#include "grlib/actions/extractstationway.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/actions/keycodes.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/tests/actions/stationnetwork.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

std::int64_t Now()
{
    // Whole seconds, with the fraction cut off. Tests take the value before and after a call and
    // accept both bounds, since the clock may move on in between.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs a statement in the chart's transaction while the way list is open, as another user's
// edit that lands between the list and the choice.
class VMeanwhileDialog : public VFakeSelectItemDialog
{
public:
    // Empty unless a test sets it, and it stays set over later calls of Show until it is cleared.
    std::function<void()> meanwhile;
    bool Show(const std::wstring& title, const std::wstring& message) override
    {
        // Calling an empty std::function would throw std::bad_function_call, so a dialog without
        // an interruption goes straight to the scripted answer.
        if (meanwhile)
            meanwhile();
        return VFakeSelectItemDialog::Show(title, message);
    }
};

// The trip "st_attach.r6f" (2100 m from 0, four frames a metre) of the station network.
class ExtractStationWayTest : public VStationNetworkTest
{
protected:
    std::shared_ptr<VExtractStationWay> Extract(const std::wstring& station = L"123",
                                                const std::wstring& park = L"Парк 1")
    {
        // A new action is made for each call while selection, dialog and notices are shared, so
        // successive extractions add to the same list of notices.
        auto action = std::make_shared<VExtractStationWay>(dataSet, database, transaction, selection, dialog, station,
                                                           L"Сортировочная", park, L"Выделить путь в новый файл");
        // The callback holds the fixture's address, so the action must not be used after the
        // fixture is gone.
        action->SetNotice([this](const std::wstring& text) { notices.push_back(text); });
        return action;
    }

    void Select(double start, double end)
    {
        // The bounds are passed on as given, not sorted, because several tests select from the
        // higher coordinate to the lower.
        selection->SetStart(start);
        selection->SetEnd(end);
    }

    // The names in the trip's folder matching the pattern (station-way files by default), sorted.
    std::vector<std::string> Written(const std::string& pattern = "St.*") const
    {
        std::vector<std::string> names;
        const std::regex match(pattern);
        // regex_match needs the whole name to fit. The default "St.*" starts with a capital, so
        // the source "st_attach.r6f" is not counted; folders are listed too if their names match.
        for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath()))
            if (std::regex_match(entry.path().filename().string(), match))
                names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // The source's frame coordinates from the lower to the upper bound, both inclusive.
    std::vector<double> SourceCoordinates(double low, double high)
    {
        // The coordinates are loaded on demand, and the frames keep their order in the trip, so
        // the result can be compared with an extracted file element by element.
        EXPECT_TRUE(dataSet->Load(ABS_COORD));
        std::vector<double> coordinates;
        const auto& abs = dataSet->GetAbsCoord();
        for (std::size_t i = 0; i < abs.GetCount(); ++i)
            if (abs.GetItem(i) >= low && abs.GetItem(i) <= high)
                coordinates.push_back(abs.GetItem(i));
        return coordinates;
    }

    static std::vector<double> Coordinates(VDataSet& extracted)
    {
        // The extracted trip is read with all its frames and no bounds, so a single frame too many
        // shows up in the comparison.
        EXPECT_TRUE(extracted.Load(ABS_COORD)) << WStringToUtf8(extracted.GetLastError());
        std::vector<double> coordinates;
        const auto& abs = extracted.GetAbsCoord();
        for (std::size_t i = 0; i < abs.GetCount(); ++i)
            coordinates.push_back(abs.GetItem(i));
        return coordinates;
    }

    std::shared_ptr<VSelectionInfo> selection = std::make_shared<VSelectionInfo>();
    std::shared_ptr<VMeanwhileDialog> dialog = std::make_shared<VMeanwhileDialog>();
    std::vector<std::wstring> notices;
};

} // namespace

TEST(StationWayFileName, StationWayAndSecondsAsTheyAre)
{
    const struct
    {
        const wchar_t* station;
        const wchar_t* way;
        // 4102444800 is above 2147483647, the greatest signed 32-bit value, so the seconds must be
        // carried in 64 bits all the way into the name.
        std::int64_t seconds;
        const wchar_t* name;
        const wchar_t* cleaned;
    } cases[] = {
        {L"123", L"5", 1798400000, L"St123_5_1798400000.r6f", L"St123_5_1798400000.r6f"},
        {L"0123", L"5/1", 1798400000, L"St0123_5/1_1798400000.r6f", L"St0123_5_1_1798400000.r6f"},
        // After 2038 the seconds go on growing.
        {L"123", L"7", 4102444800, L"St123_7_4102444800.r6f", L"St123_7_4102444800.r6f"},
        {L"1*2", L"a:b", 0, L"St1*2_a:b_0.r6f", L"St1_2_a_b_0.r6f"},
    };
    for (const auto& c : cases)
    {
        // The function puts the codes into the name unchanged, even "5/1". It is SetName that
        // turns characters such as / * and : into underscores, so both forms are checked.
        EXPECT_EQ(MakeStationWayFileName(c.station, c.way, c.seconds), c.name);
        VFileName file(L"/tmp", L"x");
        file.SetName(MakeStationWayFileName(c.station, c.way, c.seconds));
        EXPECT_EQ(file.GetName(), c.cleaned);
    }
}

TEST_F(ExtractStationWayTest, AnExistingFileIsNeverTheNameOfANewOne)
{
    const VFileName source((folder / "st_attach.r6f").wstring());
    const std::int64_t before = Now();
    std::vector<std::string> names;
    // The three names are normally asked for within one second, so the seconds alone cannot keep
    // them apart.
    for (int i = 0; i < 3; ++i)
    {
        const VFileName name = MakeNewStationWayFile(source, L"123", L"5/1");
        EXPECT_EQ(name.GetFolder(), source.GetFolder());
        names.push_back(WStringToUtf8(name.GetName()));
        // The temporary stream is closed at the end of this statement, so the file exists when the
        // next name is chosen.
        std::ofstream(name.GetFsPath()) << "taken";
    }
    const std::int64_t after = Now();
    // Within one second the names end in nothing, _2 and _3. If the clock moves on between two
    // calls, a name can do without a suffix again, hence the optional group.
    const std::regex form("St123_5_1_([0-9]+)(_[23])?\\.r6f");
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(names[i], parts, form)) << names[i];
        const std::int64_t seconds = std::stoll(parts[1].str());
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
    }
    // Sorting brings equal names next to each other, which is what adjacent_find needs to find a
    // duplicate.
    std::ranges::sort(names);
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

TEST_F(ExtractStationWayTest, TheChosenWayGetsANewStationTripOfTheSelectedFrames)
{
    const std::int64_t before = Now();
    // The selection runs backwards on purpose; the frames are still expected from 400 to 800 in
    // the source's order.
    Select(800, 400);
    dialog->ChooseText(L"5/1");
    Extract()->Execute();
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].title, L"Выбор станционного пути");
    EXPECT_EQ(dialog->shown[0].message, L"Номер пути");
    // The order of the list is not part of this check, so a sorted copy is compared.
    std::vector<std::wstring> ways = dialog->shown[0].items;
    std::ranges::sort(ways);
    EXPECT_EQ(ways, (std::vector<std::wstring>{L"5", L"5/1"}));

    const std::vector<std::string> written = Written();
    ASSERT_EQ(written.size(), 1u);
    std::smatch parts;
    // The slash of way "5/1" becomes an underscore in the file name only; the way code in the new
    // trip, read below, keeps it.
    ASSERT_TRUE(std::regex_match(written[0], parts, std::regex("St123_5_1_([0-9]+)\\.r6f"))) << written[0];
    EXPECT_GE(std::stoll(parts[1].str()), before);
    EXPECT_LE(std::stoll(parts[1].str()), Now());
    const std::wstring path = (folder / written[0]).wstring();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(path), std::wstring::npos) << WStringToUtf8(notices[0]);

    VDataSet extracted;
    ASSERT_TRUE(extracted.Open(VFileName(path), 1)) << WStringToUtf8(extracted.GetLastError());
    EXPECT_TRUE(extracted.IsStation());
    EXPECT_EQ(extracted.GetHeader().GetStationCode(), L"123");
    EXPECT_EQ(extracted.GetDirName(), L"Сортировочная");
    EXPECT_EQ(extracted.GetPeregon(), L"Парк 1");
    EXPECT_EQ(extracted.GetWayCode(), L"5/1");
    // At four frames a metre and with both bounds included, 400 m give 1601 frames.
    EXPECT_EQ(Coordinates(extracted), SourceCoordinates(400, 800));
    // The source and its selection stay.
    EXPECT_FALSE(dataSet->IsChanged(ABS_COORD));
    // The start is still 800: the action may order the bounds for its own work but must not swap
    // them in the shared selection.
    EXPECT_EQ(selection->GetStart(), 800);
}

TEST_F(ExtractStationWayTest, EitherDirectionExtractsTheSamePartIntoFilesOfTheirOwn)
{
    for (const auto& [start, end] : {std::pair{400.0, 800.0}, std::pair{800.0, 400.0}})
    {
        Select(start, end);
        dialog->ChooseText(L"5");
        Extract()->Execute();
    }
    // Both in the same second or not: the second never replaces the first.
    const std::vector<std::string> written = Written("St123_5_[0-9]+(_2)?\\.r6f");
    ASSERT_EQ(written.size(), 2u);
    ASSERT_EQ(notices.size(), 2u);
    std::vector<std::vector<double>> frames;
    for (const std::string& name : written)
    {
        VDataSet extracted;
        ASSERT_TRUE(extracted.Open(VFileName((folder / name).wstring()), 1)) << name;
        frames.push_back(Coordinates(extracted));
    }
    // The two selections must give equal frames in equal order, so the direction of selecting
    // leaves no trace in the file.
    EXPECT_EQ(frames[0], SourceCoordinates(400, 800));
    EXPECT_EQ(frames[1], frames[0]);
}

TEST_F(ExtractStationWayTest, NoWayOrNoAnswerWritesNothing)
{
    Select(400, 800);
    struct Case
    {
        const wchar_t* station;
        const wchar_t* park;
        bool cancel;
        std::vector<std::wstring> items;
    };
    // Quotes are part of the park's name and must be matched as plain text: the last name finds no
    // way instead of widening the search. "Парк 'К'" has way 5 under station 456 and none under
    // 123. An empty result still shows the dialog, with no items.
    const Case cases[] = {
        // The station of that park has no ways under it: a park of another station.
        {L"123", L"Парк 'К'", false, {}},
        {L"123", L"Нет такого", false, {}},
        {L"456", L"Парк 'К'", true, {L"5"}},
        {L"123", L"Парк 1' OR '1'='1", false, {}},
    };
    for (const Case& c : cases)
    {
        // Cleared so that the count of one below belongs to this case alone.
        dialog->shown.clear();
        if (c.cancel)
            dialog->Cancel();
        else
            dialog->ChoosePreselected();
        Extract(c.station, c.park)->Execute();
        ASSERT_EQ(dialog->shown.size(), 1u);
        EXPECT_EQ(dialog->shown[0].items, c.items) << WStringToUtf8(c.park);
    }
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ExtractStationWayTest, AWayNotFoundOnceOrAnEmptyCodeIsReportedWithoutAFile)
{
    Select(400, 800);
    struct Case
    {
        // These statements run in the action's own transaction, so the action sees their effect as
        // soon as they are done.
        std::vector<const char*> meanwhile;
        const wchar_t* chosen;
        const wchar_t* message;
    };
    // The way must be found exactly once after the choice. The first case renames it, leaving no
    // match; the second adds a twin with the same codes and names, giving two. Both are reported
    // as not found. The third offers an empty code, which is refused with its own message.
    const Case cases[] = {
        {{"update STW_WAY set CODE = '6' where ID = 9702"}, L"5/1", L"не найден"},
        // A station of the same code on another road, with a park and a way of the same names.
        {{"insert into ADM_ROAD (id, code, name) values (9701, '99', 'Другая дорога')",
          "insert into ADM_STATION (id, adm_road_id, code, name) values (9701, 9701, '123', 'Двойник')",
          "insert into STW_PARK (id, adm_station_id, name, code) values (9704, 9701, 'Парк 1', '1')",
          "insert into STW_WAY (stw_park_id, code) values (9704, '5')"},
         L"5",
         L"не найден"},
        {{"insert into STW_WAY (stw_park_id, code) values (9701, '')"}, L"", L"не должны быть пустыми"},
    };
    for (const Case& c : cases)
    {
        // The savepoint lets each case start from the same data, since the changes are undone
        // without ending the transaction.
        database->Savepoint(*transaction, "BEFORE_CASE");
        const auto run = [&] {
            for (const char* statement : c.meanwhile)
                database->ExecuteImmediate(*transaction, statement);
        };
        // The empty code is in the list from the start.
        if (std::wstring(c.chosen).empty())
            run();
        else
            dialog->meanwhile = run;
        dialog->ChooseText(c.chosen);
        try
        {
            Extract()->Execute();
            ADD_FAILURE() << c.meanwhile.front();
        }
        catch (const VException& e)
        {
            EXPECT_NE(e.GetMessage().find(c.message), std::wstring::npos) << WStringToUtf8(e.GetMessage());
        }
        // Cleared before the next pass: the third case does not set it, so the second case's
        // inserts would otherwise run again while its list is shown.
        dialog->meanwhile = nullptr;
        database->RollbackToSavepoint(*transaction, "BEFORE_CASE");
        EXPECT_TRUE(Written().empty()) << c.meanwhile.front();
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(ExtractStationWayTest, AFileThatCannotBeCreatedOrWrittenIsReportedAndNoneIsLeft)
{
    Select(400, 800);
    dialog->ChooseText(L"5");

    // The source's folder went away while the trip was open.
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::copy_file(folder / "st_attach.r6f", folder / "sub" / "st_attach.r6f");
    // The trip is opened in "sub" and the folder renamed afterwards, so the path it remembers
    // leads nowhere and a new file beside it cannot be created.
    auto moved = boost::make_shared<VDataSet>();
    ASSERT_TRUE(moved->Open(VFileName((folder / "sub" / "st_attach.r6f").wstring()), 1));
    std::filesystem::rename(folder / "sub", folder / "sub2");
    VExtractStationWay lost(moved, database, transaction, selection, dialog, L"123", L"Сортировочная", L"Парк 1",
                            L"Выделить путь в новый файл");
    try
    {
        lost.Execute();
        ADD_FAILURE() << "a file in a missing folder was reported written";
    }
    catch (const VException& e)
    {
        EXPECT_NE(e.GetDetails().find(L"Не удалось создать файл"), std::wstring::npos)
            << WStringToUtf8(e.GetDetails());
    }

    // A disk that fills up while the new trip is saved.
    std::unique_ptr<VFileSizeLimit> full;
    // The limit begins only when the dialog is shown, after the trip is open and the list is read,
    // and it lasts until the pointer is reset. Saving more than 4096 bytes then fails part of the
    // way through.
    dialog->meanwhile = [&] { full = std::make_unique<VFileSizeLimit>(4096); };
    try
    {
        Extract()->Execute();
        ADD_FAILURE() << "a file on a full disk was reported written";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Не удалось выделить путь в новый файл") << WStringToUtf8(e.GetDescription());
    }
    // Lifted before the remaining checks, so the limit touches nothing but the extraction.
    full.reset();

    // Nothing but the trips and the moved folder: no new file, no temporary one.
    EXPECT_EQ(Written(".*"), (std::vector<std::string>{"st_attach.r6f", "sub2"}));
    for (const auto& entry : std::filesystem::directory_iterator(folder / "sub2"))
        EXPECT_EQ(entry.path().filename(), "st_attach.r6f");
    EXPECT_TRUE(notices.empty());
}

TEST_F(ExtractStationWayTest, ANarrowSelectionLeavesSpaceAndTheMenuAlone)
{
    auto action = Extract();
    VKeyEvent space(EVENT_KEY_DOWN, VHotKey(SPACE_KEY, false, false, false));
    // With a cancelled dialog even the enabled case writes no file, so the number of dialogs shown
    // tells whether the key was acted on.
    dialog->Cancel();
    // The widths are 0.5, 0.5, 0 and 1 m. Only the last is enough, and it runs backwards, so the
    // distance counts and not its sign.
    for (const auto& [start, end, enabled] :
         {std::tuple{400.0, 400.5, false}, std::tuple{400.5, 400.0, false}, std::tuple{0.0, 0.0, false},
          std::tuple{401.0, 400.0, true}})
    {
        dialog->shown.clear();
        Select(start, end);
        EXPECT_EQ(action->IsEnabled(), enabled) << start << " " << end;
        // The key reaches the action even when the menu entry is disabled, so the action itself
        // has to ignore it for a narrow selection.
        action->ProcessEvent(space);
        EXPECT_EQ(dialog->shown.size(), enabled ? 1u : 0u) << start << " " << end;
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(ExtractStationWayTest, MissingObjectsAreRefused)
{
    const auto expectNullPointer = [](const std::function<void()>& call, const char* what) {
        try
        {
            // The failure line after the call is reached only if nothing was thrown. The text is
            // compared up to the bracket, and what names the missing object is left open.
            call();
            ADD_FAILURE() << what;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << what << ": " << e.what();
        }
    };
    expectNullPointer(
        [&] { VExtractStationWay(nullptr, database, transaction, selection, dialog, L"1", L"С", L"П", L"В"); },
        "without a data set");
    expectNullPointer(
        [&] { VExtractStationWay(dataSet, database, transaction, nullptr, dialog, L"1", L"С", L"П", L"В"); },
        "without a selection");
    Select(400, 800);
    // Unlike the data set and the selection, a missing dialog is accepted on construction, which
    // is why the action is built outside the check; the refusal comes only from Execute.
    VExtractStationWay noDialog(dataSet, database, transaction, selection, nullptr, L"123", L"С", L"Парк 1", L"В");
    expectNullPointer([&] { noDialog.Execute(); }, "without a dialog");
    EXPECT_TRUE(Written().empty());
}
