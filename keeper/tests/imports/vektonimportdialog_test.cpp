#include "keeper/imports/vektonimportdialog.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/schematables.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/packagefolder.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::wstring NOTHING_CHECKED = L"Необходимо выбрать типы загружаемых данных.";
const std::wstring IGNORE_DATES_QUESTION =
    L"Вы точно уверены, что хотите игнорировать HRONODATE при обновлении БПД ВЕКТОН?\n"
    L"Эта настройка - экспериментальная!";

std::wstring DefaultCaption()
{
    return MESSAGE_CAPTION;
}

std::vector<std::wstring> Items(const wxItemContainerImmutable& control)
{
    std::vector<std::wstring> items;
    for (unsigned int item = 0; item < control.GetCount(); ++item)
        items.push_back(control.GetString(item).ToStdWstring());
    return items;
}

std::vector<unsigned int> CheckedItems(const wxCheckListBox& list)
{
    std::vector<unsigned int> items;
    for (unsigned int item = 0; item < list.GetCount(); ++item)
        if (list.IsChecked(item))
            items.push_back(item);
    return items;
}

// The dialog over a private copy of the fixture database (direction "90001" with its ways) and a
// package whose Way.xml holds a way of the database and one of its own.
class VektonImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        folder.Write("Way.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<WAY_result VersionDate=\"2024-05-17 10:42:05\">\n"
                                "  <way UP_NOM=\"90001\" NOM=\"1\" TYPE=\"Главный\"/>\n"
                                "  <way UP_NOM=\"10000\" NOM=\"4\" TYPE=\"Главный\"/>\n"
                                "</WAY_result>\n");
    }

    std::unique_ptr<VImportFromVEKTONDialog> Open(const std::shared_ptr<VIBDatabase>& database)
    {
        return std::make_unique<VImportFromVEKTONDialog>(nullptr, database, std::make_shared<VIBTransaction>(),
                                                         folder.GetPath(), L"bpd_17_2024");
    }
    std::unique_ptr<VImportFromVEKTONDialog> Open() { return Open(copy.Connect()); }

    VMessageBoxRecorder boxes{wxNO};
    VAprinfoTestDatabaseCopy copy;
    VPackageFolder folder;
};

} // namespace

TEST_F(VektonImportDialogTest, ShowsTheEntitiesTheWaysAndTheLength)
{
    copy.Run({"insert into adm_way (code) values ('7')"});
    const auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), L"Импорт из ВЕКТОН");
    EXPECT_EQ(Items(*dialog->GetEntityList()),
              (std::vector<std::wstring>{
                  L"Нестандартные километры", L"Административная структура", L"Искусственные сооружения",
                  L"Станции", L"Стрелки", L"Уравнительные приборы", L"Скорости", L"Тип шпал",
                  L"Контрольные участки", L"Временные ограничения", L"Участки с левой рихтовочной нитью",
                  L"Деформация земляного полотна", L"Изолирующие стыковые зазоры", L"Категория пути",
                  L"Тип скреплений", L"Диаметр отверстий в рельсах", L"Бесстыковой путь", L"Тип рельсов",
                  L"Ремонты", L"RFID-метки", L"ГНСС", L"Точки излома кривых", L"Класс пути",
                  L"Идентификаторы путей ВЕКТОН", L"Кривые", L"Класс линии", L"Парки"}));
    EXPECT_EQ(CheckedItems(*dialog->GetEntityList()).size(), 27u);
    EXPECT_FALSE(dialog->GetIgnoreDatesBox()->GetValue());
    EXPECT_EQ(Items(*dialog->GetKmLengthBox()), (std::vector<std::wstring>{L"0", L"1000"}));
    EXPECT_EQ(dialog->GetKmLengthBox()->GetSelection(), 1);

    const std::vector<std::wstring> ways = Items(*dialog->GetWayBox());
    ASSERT_GE(ways.size(), 6u);
    EXPECT_EQ(std::vector<std::wstring>(ways.begin(), ways.begin() + 5),
              (std::vector<std::wstring>{L"Все направления-пути", L"Только главные", L"Только станционные", L" - 7",
                                         L"10000 - 4"}));
    EXPECT_EQ(std::count(ways.begin(), ways.end(), L"90001 - 1"), 1);
    EXPECT_EQ(std::count(ways.begin(), ways.end(), L"90001 - 2"), 1);
    EXPECT_EQ(dialog->GetWayBox()->GetSelection(), 0);
    EXPECT_EQ(dialog->GetContext().directionTypes.at("90001"), 0);

    const int result = RunModalSteps(*dialog, {[&] {
        ASSERT_TRUE(MovePointerOffTheWindows());
        EXPECT_TRUE(MatchesGolden(GrabPainted(*dialog), KeeperGolden("vektonimport_dialog.png"), TEXT_PICTURE));
        ClickWithMouse(*dialog->FindWindow(wxID_CANCEL));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(VektonImportDialogTest, AStoredLengthTheBoxDoesNotOfferShowsNoSelectionAndStaysUnlessChanged)
{
    copy.Run({"update srv_options set default_km_length = 750"});
    // The box's item the user chooses (none: left as shown) and the length the load takes.
    const std::vector<std::pair<int, std::wstring>> cases = {{wxNOT_FOUND, L"750"}, {1, L"1000"}, {0, L"0"}};
    for (const auto& [item, length] : cases)
    {
        SCOPED_TRACE(item);
        const auto dialog = Open();
        EXPECT_EQ(dialog->GetKmLengthBox()->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(dialog->GetKmLengthBox()->GetValue(), L"");
        if (item != wxNOT_FOUND)
            dialog->GetKmLengthBox()->SetSelection(item);
        const int result = RunModalSteps(*dialog, {[&] { ClickWithMouse(*dialog->FindWindow(wxID_OPEN)); }});
        EXPECT_EQ(result, wxID_OPEN);
        EXPECT_EQ(dialog->GetContext().defaultKmLength, length);
    }
}

TEST_F(VektonImportDialogTest, AnEmptyDatabaseWithoutWaysOffersTheThreeChoicesAnd1000)
{
    const VTestDatabase empty;
    empty.Run(SchemaTableStatements({"srv_options", "adm_direction", "adm_way"}));
    std::filesystem::remove(ToFsPath(folder.Path("Way.xml")));
    const VDebugLogCapture log;
    const auto dialog = Open(empty.Connect());
    EXPECT_EQ(Items(*dialog->GetWayBox()),
              (std::vector<std::wstring>{L"Все направления-пути", L"Только главные", L"Только станционные"}));
    EXPECT_EQ(dialog->GetKmLengthBox()->GetValue(), L"1000");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{
                  L"В настройках БД отсутствует длина километра по-умолчанию. Установлено значение 1000 м."}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(VektonImportDialogTest, WithNothingCheckedBothLoadsAskForAChoiceAndTheDialogStays)
{
    const auto dialog = Open();
    bool stayed = false;
    const int result = RunModalSteps(*dialog, {[&] {
        ClickWithMouse(*dialog->FindWindow(wxID_SELECTALL));
        EXPECT_TRUE(CheckedItems(*dialog->GetEntityList()).empty());
        ClickWithMouse(*dialog->FindWindow(wxID_OPEN));
        ClickWithMouse(*dialog->FindWindow(wxID_REFRESH));
        stayed = dialog->IsModal();
        ClickWithMouse(*dialog->FindWindow(wxID_CANCEL));
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, NOTHING_CHECKED);
        EXPECT_EQ(box.caption, DefaultCaption());
        EXPECT_EQ(box.style, wxOK);
        EXPECT_EQ(box.parent, dialog.get());
    }
    EXPECT_FALSE(dialog->GetContext().updateMode);
}

TEST_F(VektonImportDialogTest, InvertingTwiceGivesTheMarksBackAndTheLoadTakesThemAndTheLength)
{
    const auto dialog = Open();
    dialog->GetEntityList()->Check(0, false);
    dialog->GetEntityList()->Check(26, false);
    dialog->GetKmLengthBox()->SetSelection(0);
    std::vector<unsigned int> inverted;
    const int result = RunModalSteps(*dialog, {[&] {
        ClickWithMouse(*dialog->FindWindow(wxID_SELECTALL));
        inverted = CheckedItems(*dialog->GetEntityList());
        ClickWithMouse(*dialog->FindWindow(wxID_SELECTALL));
        ClickWithMouse(*dialog->FindWindow(wxID_OPEN));
    }});
    EXPECT_EQ(result, wxID_OPEN);
    EXPECT_EQ(inverted, (std::vector<unsigned int>{0, 26}));
    const VVektonImportContext& context = dialog->GetContext();
    EXPECT_FALSE(context.IsChecked(VVektonEntity::KM));
    EXPECT_FALSE(context.IsChecked(VVektonEntity::PARK));
    for (std::size_t entity = 1; entity < 26; ++entity)
        EXPECT_TRUE(context.IsChecked(static_cast<VVektonEntity>(entity))) << entity;
    EXPECT_FALSE(context.updateMode);
    EXPECT_EQ(context.defaultKmLength, L"0");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

namespace {

struct VWayItemCase
{
    int item;
    std::int32_t wayFilter;
    std::wstring direction;
    std::wstring way;
};

} // namespace

TEST_F(VektonImportDialogTest, TheWayItemChosenIsTheWayFilterOfTheLoad)
{
    // The package's way "10000 - 4" is the lowest pair.
    const std::vector<VWayItemCase> cases = {
        {0, 0, L"", L""}, {1, 1, L"", L""}, {2, 2, L"", L""}, {3, 3, L"10000", L"4"}, {4, 3, L"90001", L"1"}};
    for (const VWayItemCase& test : cases)
    {
        SCOPED_TRACE(test.item);
        const auto dialog = Open();
        dialog->GetWayBox()->SetSelection(test.item);
        const int result = RunModalSteps(*dialog, {[&] { ClickWithMouse(*dialog->FindWindow(wxID_OPEN)); }});
        EXPECT_EQ(result, wxID_OPEN);
        EXPECT_EQ(dialog->GetContext().WayFilter, test.wayFilter);
        EXPECT_EQ(dialog->GetContext().chosenDirection, test.direction);
        EXPECT_EQ(dialog->GetContext().chosenWay, test.way);
    }
}

namespace {

struct VIgnoreDatesCase
{
    const char* name;
    int answer;
    int button;
    bool boxChecked;
    bool ignoreDates;
    bool updateMode;
};

} // namespace

TEST_F(VektonImportDialogTest, TheIgnoreDatesQuestionDecidesTheBoxAndOnlyAnUpdateTakesIt)
{
    const std::vector<VIgnoreDatesCase> cases = {
        {"No, then update", wxNO, wxID_REFRESH, false, false, true},
        {"Yes, then update", wxYES, wxID_REFRESH, true, true, true},
        {"Yes, then full load", wxYES, wxID_OPEN, true, false, false},
    };
    for (const VIgnoreDatesCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        boxes.Clear();
        boxes.SetAnswer(test.answer);
        const auto dialog = Open();
        bool boxChecked = !test.boxChecked;
        const int result = RunModalSteps(*dialog, {[&] {
            ClickWithMouse(*dialog->GetIgnoreDatesBox());
            boxChecked = dialog->GetIgnoreDatesBox()->GetValue();
            ClickWithMouse(*dialog->FindWindow(test.button));
        }});
        EXPECT_EQ(result, wxID_OPEN);
        EXPECT_EQ(boxChecked, test.boxChecked);
        EXPECT_EQ(dialog->GetContext().ignoreDates, test.ignoreDates);
        EXPECT_EQ(dialog->GetContext().updateMode, test.updateMode);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].text, IGNORE_DATES_QUESTION);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Вы уверены?");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
        EXPECT_EQ(boxes.GetBoxes()[0].parent, dialog.get());
    }
}

TEST_F(VektonImportDialogTest, ClearingTheIgnoreDatesBoxAsksNothing)
{
    boxes.SetAnswer(wxYES);
    const auto dialog = Open();
    bool checked = false;
    const int result = RunModalSteps(*dialog, {[&] {
        ClickWithMouse(*dialog->GetIgnoreDatesBox());
        checked = dialog->GetIgnoreDatesBox()->GetValue();
        ClickWithMouse(*dialog->GetIgnoreDatesBox());
        ClickWithMouse(*dialog->FindWindow(wxID_REFRESH));
    }});
    EXPECT_EQ(result, wxID_OPEN);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(dialog->GetIgnoreDatesBox()->GetValue());
    EXPECT_FALSE(dialog->GetContext().ignoreDates);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
}

TEST_F(VektonImportDialogTest, ClosingTheWindowCancelsAndLeavesTheChoices)
{
    const auto dialog = Open();
    const int result = RunModalSteps(*dialog, {[&] {
        ClickWithMouse(*dialog->FindWindow(wxID_SELECTALL));
        dialog->GetWayBox()->SetSelection(2);
        dialog->Close();
    }});
    EXPECT_EQ(result, wxID_CANCEL);
    const VVektonImportContext& context = dialog->GetContext();
    EXPECT_TRUE(context.IsChecked(VVektonEntity::KM));
    EXPECT_EQ(context.WayFilter, 0);
    EXPECT_FALSE(context.updateMode);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(VektonImportDialogTest, TheStepsServicesWorkOnTheDialogsContext)
{
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    const auto dialog = Open(database);
    dialog->GetContext().directionNames["561"] = "Станция из пакета";
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    std::wstring id;
    ASSERT_TRUE(dialog->AdmWayProcessing(id, L"561", L"1", transaction));
    EXPECT_EQ(dialog->GetContext().wayIds.KeptWay(L"561 - 1"), std::stoll(id));
    std::wstring version = L"stale";
    EXPECT_EQ(dialog->GetVektonVersion(version, transaction, L"17", L"way"), L"");
    EXPECT_EQ(version, L"");
    VWayCoord middle;
    // Km 12 of way "1" begins at metre 1.
    EXPECT_EQ(dialog->GetMiddleWayCoord(middle, transaction, 40, L"90001", L"1", {12, 1}, {12, 41}), VWayCoord(12, 21));
    EXPECT_EQ(middle, VWayCoord(12, 21));
    database->Rollback(transaction);
}
