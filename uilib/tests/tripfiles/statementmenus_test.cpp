/*
 * Drives the statement menus the way a user does: builds the menu of a button, runs the command of
 * an item over a trip file and checks the save dialog, the written file and whether it is opened
 * afterwards. The command blocks while its save dialog is modal, so a timer started beforehand
 * plays the user from inside the dialog's event loop. Message boxes, the file chooser and the
 * desktop opener are replaced by recorders, which must be in place before a command runs. The
 * fixture keeps the bytes of the freshly written trip, and tests compare them afterwards to show
 * that a command left the file alone.
 */
#include "uilib/tripfiles/statementmenus.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/tripreport/reportsection.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/importexport/tripreport.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/recordingopener.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// An item of a menu as the user sees it: its id and label, or a separator (id 0, no label).
struct VShownItem
{
    int id;
    std::wstring label;

    // Lets whole vectors be compared at once, so a missing, extra or swapped item fails just as a
    // wrong label does.
    bool operator==(const VShownItem& other) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VShownItem. A failed comparison then prints the id and the label instead of raw bytes.
void PrintTo(const VShownItem& item, std::ostream* stream)
{
    *stream << item.id << " \"" << WStringToUtf8(item.label) << "\"";
}

// wxWidgets gives separators an id of its own; ShownItems stores this constant for them instead,
// so the tables need not know that id.
const VShownItem LINE = {0, L""};

struct VMenuCase
{
    // The number passed to BuildStatementMenu. The popup test gives its button the same number, so
    // that the id of the click event selects the menu.
    int button;
    std::vector<VShownItem> items;
};

// The order is that of the menu and not of the ids: under 16, item 1023 stands second and 1014
// comes after 1017. The popup test depends on 1023 being second, because it reaches that item by
// key presses.
const VMenuCase MENU_CASES[] = {
    {14, {{10000, L"Значения параметров"}, {10001, L"МО/СКО параметров"}, {10002, L"Априорная информация из файла"}}},
    {15,
     {{1001, L"Априорная информация из базы"},
      LINE,
      {1003, L"Отступления"},
      {1004, L"Балловая оценка проезда (ПУ-32)"},
      {1005, L"Балловая оценка проезда (XML РМНК)"},
      {1006, L"Путеизмерительная лента"},
      LINE,
      {1007, L"Боковые пути"},
      LINE,
      {1008, L"Покилометровая статистика"},
      {1009, L"Попикетная статистика"},
      LINE,
      {1010, L"Элементы профиля"},
      {1011, L"Отвод уклона"}}},
    {16,
     {{1012, L"Кривые"},
      {1023, L"Метки кривых"},
      {1017, L"Попикетный износ на кривых"},
      {1014, L"Позвеньевой износ на кривых"},
      {1018, L"Распределение износа"},
      {1019, L"Участки с износом превышающим порог"},
      {1020, L"Участки износа нерабочей грани упорной нити, превышающие порог"},
      {1021, L"Участки износа с превышением порогов 5/12/15/20 мм"},
      {1015, L"Участки ФПО на кривых"},
      {1016, L"Пикеты с ограничениями скорости"},
      {1022, L"Сопряжения кривых"},
      LINE,
      {1024, L"Модельные кривые"},
      {1025, L"Метки модельных кривых"},
      LINE,
      {1026, L"Прямые"}}},
    {17,
     {{1027, L"Износ рамного рельса (HTML)"},
      {1028, L"Износ рамного рельса (CSV)"},
      {1029, L"Отжатия"},
      {1030, L"Длины рельсов"},
      {1031, L"Комплексная оценка стыка"},
      {1032, L"Изображения подвагонных камер (зазоры)"},
      {1033, L"Стыки (Радиоавионика)"},
      LINE,
      {1034, L"Шпалы и балласт"},
      {1035, L"Плечо балластной призмы"},
      {1036, L"Глубина заполнения шпальных ящиков"},
      {1037, L"Эквивалентная конусность"},
      {1038, L"Угон плетей бесстыкового пути"}}},
    {18,
     {{1039, L"Величины ПР/НПК на участках пути"},
      {1040, L"Статистика ППР на пикетах"},
      {1041, L"Диаграммы поперечных сечений рельсов"},
      {1042, L"Износ и приведенный износ на пикетах"},
      LINE,
      {1043, L"Ускорения кузова"},
      {1044, L"Ускорения вызванные неровностями"},
      {1045, L"Показатель комфорта при прохождении кривых"},
      {1046, L"Показатель комфорта при дискретных событиях"},
      {1047, L"Приведенные ускорения на буксе"},
      {1048, L"Импульсные неровности"},
      {1049, L"Покилометровые характеристики неровностей на поверхности катания"},
      LINE,
      {1050, L"Контрольные участки"},
      {1051, L"Данные оценки ремонта"}}},
};

// Reduces a menu to values that can be compared. What the tables have no column for is checked
// here on each item: a submenu, a help text or a check or radio item is reported, and the reading
// goes on.
std::vector<VShownItem> ShownItems(const wxMenu& menu)
{
    std::vector<VShownItem> items;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        EXPECT_EQ(item->GetSubMenu(), nullptr);
        EXPECT_EQ(item->GetHelp(), wxString());
        EXPECT_EQ(item->GetKind(), item->IsSeparator() ? wxITEM_SEPARATOR : wxITEM_NORMAL);
        // GetItemLabel keeps mnemonic marks and shortcut text, so adding either to an item changes
        // the label that is compared.
        if (item->IsSeparator())
            items.push_back(LINE);
        else
            items.push_back({item->GetId(), item->GetItemLabel().ToStdWstring()});
    }
    return items;
}

// The save dialog once it is modal.
VSaveTableDialog* FindSaveDialog()
{
    // The dialog is created inside the command and no pointer to it reaches the test, hence the
    // search through all top-level windows. IsModal passes over a dialog that exists but is not in
    // its modal loop, where EndModal must not be called.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<VSaveTableDialog*>(window); dialog != nullptr && dialog->IsModal())
            return dialog;
    // Null means that no dialog is up yet; the timer handler then waits for its next tick.
    return nullptr;
}

// What the user saw of the save dialog.
struct VSaveDialogSeen
{
    // Also the guard that lets the answer run once only, see Run.
    bool shown = false;
    // The text of the output field before the answer touches it; it stays empty if no dialog came
    // up.
    std::wstring proposed;
    // Its kind as its controls show it: the corrupt flags choice of the measurement table (1),
    // the unit of the mean and deviation table (2), the format choice of a CSV file (5), else
    // only the output file (6).
    int kind = 0;
    wxWindow* parent = nullptr;
};

// Gives each test its own trip file, loaded data set, database and output folder. The progress
// factories are static state of other classes that refers to a member of this fixture, so SetUp
// and TearDown must stay a pair.
class StatementMenusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        VSaveTableDialog::SetProgressFactory(windows.Factory());
        VReportSection::SetProgressFactory(windows.Factory());
        dataSet = WriteMeasurementTrip(trip.wstring());
        // Taken after the trip is written and before any command, so that a later comparison
        // reveals a changed byte.
        original = ReadBytes(trip);
    }
    void TearDown() override
    {
        // The recorder dies with the fixture; a factory left in place would lead the next progress
        // window to a destroyed object.
        VSaveTableDialog::SetProgressFactory(nullptr);
        VReportSection::SetProgressFactory(nullptr);
        // GoogleTest calls TearDown even when SetUp failed or skipped the test, so there may be no
        // application whose windows could be flushed.
        if (wxTheApp)
            FlushWindows();
    }

    // Runs the command of the id over the trip while answer() answers its save dialog as the
    // user (it must press a button that closes it); whether the command was an item.
    bool Run(int id, const std::function<void(VSaveTableDialog&)>& answer, VSaveDialogSeen* seen = nullptr,
             wxWindow* parent = nullptr)
    {
        VSaveDialogSeen local;
        // A caller that passes seen must pass a fresh one for each run: if shown is already true,
        // the dialog is taken as answered and is only cancelled after the tick limit, with a
        // failure.
        VSaveDialogSeen& saw = seen ? *seen : local;
        wxTimer timer;
        int ticksOpen = 0;
        // Runs inside the modal loop of ExecuteStatementCommand, while the call below has not
        // returned. The locals it refers to stay alive until the timer is stopped.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            VSaveTableDialog* dialog = FindSaveDialog();
            if (dialog == nullptr)
                return;
            // From the second sighting on, ticks are only counted. At 50 ms a tick, 200 of them
            // give the answer about 10 seconds to close the dialog.
            if (saw.shown)
            {
                // An answer that left the dialog open fails the case instead of waiting for ever.
                if (++ticksOpen == 200)
                {
                    ADD_FAILURE() << "the save dialog stayed open";
                    dialog->EndModal(wxID_CANCEL);
                }
                return;
            }
            // Set before the answer runs, because the answer may process events and a tick
            // arriving then must not answer a second time.
            saw.shown = true;
            saw.proposed = dialog->GetOutputText()->GetValue().ToStdWstring();
            // The first control found decides: a dialog with the corrupt flags box counts as 1
            // even if it has a system format box as well.
            saw.kind = dialog->GetCorruptAsNumbersBox() ? 1 : dialog->GetUnitBox() ? 2 : dialog->GetSystemFormatBox() ? 5 : 6;
            saw.parent = dialog->GetParent();
            answer(*dialog);
        });
        // Must start before the command, which does not return until its dialog has been closed.
        timer.Start(50);
        const bool handled = ExecuteStatementCommand(id, parent, dataSet, VFileName(trip.wstring()),
                                                     database.GetDatabase());
        timer.Stop();
        FlushWindows();
        // True says only that the id belongs to an item; a cancelled dialog and a statement that
        // failed give true as well.
        return handled;
    }
    // The answer "Отмена".
    static void Cancel(VSaveTableDialog& dialog) { Press(dialog, wxID_CANCEL); }
    // The answer of the user who picks the path through "...", sets "Открыть после записи" as
    // given, clears the system format where there is one (the comma then parts the cells) and
    // saves; what the file dialog was asked is kept in choices.
    std::function<void(VSaveTableDialog&)> SaveTo(const std::filesystem::path& path, bool open)
    {
        // The path and the flag are captured by value, because the function is called after SaveTo
        // has returned.
        return [this, path, open](VSaveTableDialog& dialog) {
            // The chooser is a global function, so it is replaced just for the one press of the
            // button and put back straight after it.
            const VFileChooserFunction previous =
                SetFileChooserFunction([&](const VFileChoice& choice) -> std::optional<VChosenFile> {
                    choices.push_back(choice);
                    return VChosenFile{path.wstring(), 0};
                });
            Press(dialog, dialog.GetBrowseButton()->GetId());
            SetFileChooserFunction(previous);
            // Shows that the picked path arrived in the field before anything is saved.
            EXPECT_EQ(dialog.GetOutputText()->GetValue().ToStdWstring(), path.wstring());
            dialog.GetOpenAfterBox()->SetValue(open);
            if (wxCheckBox* format = dialog.GetSystemFormatBox())
                format->SetValue(false);
            // Has to come last, since it closes the dialog with the settings made above.
            Press(dialog, wxID_OK);
        };
    }
    // The page a job of the type writes on a data set of its own.
    std::string ReferencePage(std::int32_t type)
    {
        // Builds the page through VTripReport directly, past menu and dialog, as the yardstick for
        // the bytes a command writes. Type 1008, for example, goes to 1008.html in the reference
        // folder.
        const std::filesystem::path path = reference / (std::to_string(type) + ".html");
        std::filesystem::create_directories(reference);
        // Build returns an error text; empty means that the page was written.
        EXPECT_EQ(VTripReport(type, VFileName(trip.wstring()), database.GetDatabase()).Build(path.wstring()), L"");
        return ReadBytes(path);
    }
    // Counts the direct entries of the output folder by the distance to the end iterator; an empty
    // folder gives 0.
    std::size_t OutputEntries() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(output.GetPath()),
                                                      std::filesystem::directory_iterator()));
    }

    VRecordingWindows windows;
    VMeasurementDatabase database;
    const VScratchFolder output;
    // The recording desktop program, apart from what the commands write.
    const VScratchFolder openerFolder;
    // Initialised from database, so it must be declared after it: members are constructed in the
    // order of their declaration.
    const std::filesystem::path trip = std::filesystem::path(database.TripPath("T.t6f"));
    // Lies beside the trip and not in output, so reference pages do not disturb OutputEntries.
    const std::filesystem::path reference = std::filesystem::path(database.TripPath("reference"));
    // Shared by all commands of one test, whereas ReferencePage passes only the file name.
    boost::shared_ptr<VDataSet> dataSet;
    std::string original;
    // One entry for each press of the browse button, in the order of the runs.
    std::vector<VFileChoice> choices;
};

TEST_F(StatementMenusTest, EachButtonListsItsItemsInMenuOrder)
{
    for (const VMenuCase& c : MENU_CASES)
    {
        SCOPED_TRACE(c.button);
        const std::unique_ptr<wxMenu> menu = BuildStatementMenu(c.button);
        // Stops the test here, as the next line dereferences the menu.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ShownItems(*menu), c.items);
    }
    // The numbers on both sides of 14 to 18, zero, and the id of an item given in place of a
    // button: each yields no menu.
    for (const int other : {0, 13, 19, 10000})
        EXPECT_EQ(BuildStatementMenu(other), nullptr) << other;
}

// The ids tried lie around and between the items, which run from 1001 to 1051 and from 10000 to
// 10002; 14 is the id of a button. A refused id must bring up neither a dialog nor a message.
TEST_F(StatementMenusTest, IdsOfNoItemAreLeftToTheCaller)
{
    VMessageBoxRecorder boxes;
    // The stored a-priori information is reached through 10002 only; 1002 and 1013 are in no menu.
    for (const int id : {0, 999, 1000, 1002, 1013, 1052, 9999, 10003, 14})
    {
        SCOPED_TRACE(id);
        VSaveDialogSeen seen;
        // Cancel is not expected to run; it is there so that a dialog opened by mistake is closed
        // and reported instead of blocking.
        EXPECT_FALSE(Run(id, Cancel, &seen));
        EXPECT_FALSE(seen.shown);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StatementMenusTest, TheSaveDialogProposesTheNameOfTheItemInTheReportFolder)
{
    struct Case
    {
        int id;
        const wchar_t* name;
        int kind;
    };
    // The name is that of the trip, T, with a suffix of the item. Items 1027 and 1028 differ only
    // in the extension, and the CSV one still has the plain dialog of kind 6.
    const Case cases[] = {
        {10000, L"T_measures.csv", 1},       {10001, L"T_ssko.csv", 2},
        {10002, L"T_aprinfo_file.html", 6}, {1001, L"T_aprinfo_db.html", 6},
        {1005, L"T_pu_32.xml", 6},          {1012, L"T_curves.html", 6},
        {1023, L"T_curve_marks.html", 6},   {1027, L"T_wear_switch.html", 6},
        {1028, L"T_wear_switch.csv", 6},    {1046, L"T_comford_ind_descr.html", 6},
        {1051, L"T_repair.html", 6},
    };
    VMessageBoxRecorder boxes;
    // GetFolder is compared with its trailing slash, so one is added to the path of the report
    // folder.
    const std::wstring folder = VProgramFolders::Instance().GetReportFolder().GetPath() + L"/";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        VSaveDialogSeen seen;
        EXPECT_TRUE(Run(c.id, Cancel, &seen));
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(VFileName(seen.proposed).GetName(), c.name);
        EXPECT_EQ(VFileName(seen.proposed).GetFolder(), folder);
        EXPECT_EQ(seen.kind, c.kind);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StatementMenusTest, CancelWritesNothingAndLeavesTheTripAsItWas)
{
    VMessageBoxRecorder boxes;
    for (const int id : {10000, 10001, 10002, 1001, 1008, 1012, 1028})
    {
        SCOPED_TRACE(id);
        VSaveDialogSeen seen;
        EXPECT_TRUE(Run(id, Cancel, &seen));
        ASSERT_TRUE(seen.shown);
        // The proposed file lies in the report folder, which OutputEntries does not cover. A file
        // of that name left there earlier would fail this check too.
        EXPECT_FALSE(std::filesystem::exists(ToFsPath(seen.proposed)));
    }
    EXPECT_EQ(OutputEntries(), 0u);
    EXPECT_EQ(ReadBytes(trip), original);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StatementMenusTest, TheFileAprinfoItemWritesTheStoredInformationAndTheDatabaseItemTheDatabases)
{
    const std::string stored = ReferencePage(1000);
    const std::string fromDatabase = ReferencePage(1001);
    // If both pages were equal, a mix-up of the two items would go unnoticed below.
    ASSERT_NE(stored, fromDatabase);
    ASSERT_FALSE(stored.empty());
    const VRecordingOpener opener(openerFolder.GetPath());
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(Run(ID_FILE_APRINFO, SaveTo(output / "file.html", false)));
    EXPECT_TRUE(Run(1001, SaveTo(output / "db.html", false)));
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.text);
    // The file dialog starts at the proposed page in the report folder.
    ASSERT_EQ(choices.size(), 2u);
    const std::wstring folder = VProgramFolders::Instance().GetReportFolder().GetPath() + L"/";
    EXPECT_EQ(choices[0].folder, folder);
    EXPECT_EQ(choices[0].fileName, L"T_aprinfo_file.html");
    EXPECT_EQ(choices[0].fileTypes, L"Файлы *.html|*.html");
    EXPECT_EQ(choices[1].fileName, L"T_aprinfo_db.html");
    // A comparison byte by byte holds only while the page contains nothing that changes from one
    // build to the next, such as the current time.
    EXPECT_EQ(ReadBytes(output / "file.html"), stored);
    EXPECT_EQ(ReadBytes(output / "db.html"), fromDatabase);
    EXPECT_FALSE(opener.WasOpened());
    EXPECT_EQ(ReadBytes(trip), original);
}

TEST_F(StatementMenusTest, TheMeasurementTablesAreWrittenByTheSaveDialogAndOpenedOnlyWhenAsked)
{
    const VRecordingOpener opener(openerFolder.GetPath());
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(Run(ID_MEASUREMENTS_TABLE, SaveTo(output / "measures.csv", false)));
    EXPECT_TRUE(Run(ID_MEAN_SD_TABLE, SaveTo(output / "ssko.csv", false)));
    // Handles events still pending, so that an opening that was merely delayed would be recorded
    // before the check.
    FlushWindows();
    EXPECT_FALSE(opener.WasOpened());
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.text);

    // The measurement table with the comma of the cleared system format: the UTF-8 mark and the
    // header, then a row per frame of the 1000 m (4000).
    const std::string measures = ReadBytes(output / "measures.csv");
    // A hex escape takes in every hex digit that follows it. The Cyrillic letter ends it here; a
    // header starting with a Latin A to F would have to be split into two literals.
    const std::string header = "\xEF\xBB\xBFНомер кадра,Абсолютная координата,км,м,";
    EXPECT_EQ(measures.substr(0, header.size()), header);
    // 4000 frames on 1000 m are one every 0.25 m. The bound stays somewhat lower, so the exact
    // number of frames at the ends is left open.
    EXPECT_GT(std::count(measures.begin(), measures.end(), '\n'), 3900);
    // The mean and deviation table by pickets: the header, then a row per picket.
    const std::string means = ReadBytes(output / "ssko.csv");
    const std::string meansHeader = "\xEF\xBB\xBFкм,пк,";
    EXPECT_EQ(means.substr(0, meansHeader.size()), meansHeader);
    // A picket is 100 m, so 1000 m make about ten rows. The header line is counted too, so nine
    // rows already reach the bound.
    EXPECT_GE(std::count(means.begin(), means.end(), '\n'), 10);

    // Asked to open: the written table goes to the desktop's program.
    EXPECT_TRUE(Run(ID_MEAN_SD_TABLE, SaveTo(output / "opened.csv", true)));
    EXPECT_EQ(opener.Opened(), (output / "opened.csv").string());
    EXPECT_EQ(ReadBytes(trip), original);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StatementMenusTest, AStatementThatFailsIsShownAndNothingIsOpened)
{
    // The fixture trip has no stored oversteps, which the rating needs.
    const VRecordingOpener opener(openerFolder.GetPath());
    VMessageBoxRecorder boxes;
    // Opening is asked for on purpose: only then does an opener that stays unused show that the
    // failure prevented it.
    EXPECT_TRUE(Run(1005, SaveTo(output / "pu_32.xml", true)));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка при построении отчета");
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Не загружен параметр: Отступления (Отсутствует блок данных в файле)");
    FlushWindows();
    EXPECT_FALSE(opener.WasOpened());
    EXPECT_EQ(OutputEntries(), 0u);
    EXPECT_EQ(ReadBytes(trip), original);
}

TEST_F(StatementMenusTest, AWrittenStatementIsOpenedWhenAsked)
{
    const VRecordingOpener opener(openerFolder.GetPath());
    VMessageBoxRecorder boxes;
    EXPECT_TRUE(Run(1008, SaveTo(output / "stat_km.html", true)));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(opener.Opened(), (output / "stat_km.html").string());
    // The item id doubles as the type of the job, so the same number builds the page to compare
    // with.
    EXPECT_EQ(ReadBytes(output / "stat_km.html"), ReferencePage(1008));
}

// A button of a plain dialog pops up its menu at the pointer, as the file information dialog
// does; the user goes down to the second item with the keyboard and chooses it, and its save
// dialog opens over the dialog.
TEST_F(StatementMenusTest, TheCurveMenuPopsUpOverTheDialogInItsOwnOrder)
{
    wxDialog dialog(nullptr, wxID_ANY, L"Информация о файле", wxPoint(40, 40), wxSize(300, 120));
    // The dialog owns its child controls, and the sizer once it is set, so neither is deleted
    // here.
    auto* button = new wxButton(&dialog, 16, L"Кривые");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(button, 0, wxALL, 8);
    dialog.SetSizer(sizer);
    std::vector<int> chosen;
    VSaveDialogSeen seen;
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        const std::unique_ptr<wxMenu> menu = BuildStatementMenu(event.GetId());
        ASSERT_NE(menu, nullptr);
        // Returns only after the menu has closed, so the unique_ptr keeps the menu alive for as
        // long as it is shown.
        dialog.PopupMenu(menu.get());
    });
    dialog.Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        chosen.push_back(event.GetId());
        EXPECT_TRUE(Run(event.GetId(), Cancel, &seen, &dialog));
    });
    dialog.Show();
    // The button's screen position and the picture taken before the click mean something only once
    // the dialog is on the screen.
    ASSERT_TRUE(WaitForPainted(dialog));

    const wxRect onButton = button->GetScreenRect();
    const wxPoint click(onButton.x + onButton.width / 2, onButton.y + onButton.height / 2);
    // The menu opens at the pointer, so the compared area has its corner at the click and extends
    // right and down from there.
    const wxRect menuRect(click.x, click.y, 600, 370);
    const VTestPicture before = GrabScreen(menuRect);
    VTestPicture withMenu;
    // The first function opens the menu, the second tells from more than 5000 changed pixels that
    // it is visible, and the third acts while it is open.
    WithMenuOpen(
        [&] {
            MovePointerTo(click);
            wxUIActionSimulator().MouseClick();
        },
        [&] { return ComparePictures(GrabScreen(menuRect), before, 0).differing > 5000; },
        [&] {
            // Taken before the keys are sent, so the picture shows the menu before the keyboard
            // moves the selection.
            withMenu = GrabScreenWhenStill(menuRect);
            wxUIActionSimulator keyboard;
            // The first press selects the first item, 1012, the second moves on to 1023, and
            // Return chooses it.
            keyboard.Char(WXK_DOWN);
            keyboard.Char(WXK_DOWN);
            keyboard.Char(WXK_RETURN);
        });
    EXPECT_EQ(chosen, std::vector<int>{1023});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, &dialog);
    EXPECT_EQ(VFileName(seen.proposed).GetName(), L"T_curve_marks.html");
    EXPECT_TRUE(MatchesGolden(withMenu, UiGolden("statementmenu_curves.png"), TEXT_PICTURE));
    dialog.Hide();
}

} // namespace
