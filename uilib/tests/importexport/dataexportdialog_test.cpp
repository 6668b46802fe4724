#include "uilib/importexport/dataexportdialog.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/files/programfolders.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The kinds in the order of the table of codes, with their captions and settings keys as the
// dialog must show and store them.
struct VKindRow
{
    int kind;
    std::wstring caption;
    std::string key;
};
const std::vector<VKindRow> KIND_ROWS = {
    {0, L"Отступления", "Oversteps"},
    {1, L"Кривые", "Curves"},
    {2, L"Паспортные кривые", "ModelCurves"},
    {3, L"Статистика", "Statistics"},
    {4, L"Метки оператора, метки шпал", "Marks"},
    {5, L"Зазоры", "Zaz"},
    {6, L"Длины рельсов", "RailLen"},
    {7, L"Максимальные изменения уклона", "Uklon"},
    {8, L"Перекосы на базе кузова и тележки", "Perekos"},
    {9, L"Разметка профиля", "Profile"},
    {10, L"Отклонения в плане и профиле", "Jaggy"},
    {11, L"Отжатия рельсов", "DiffWidth"},
    {12, L"Полный профиль рельса", "PPR"},
    {13, L"Маркеры", "WayMarkers"},
    {14, L"Ускорения кузова", "Uskor"},
    {15, L"Ускорения вызванные неровностями", "UskorJaggy"},
    {16, L"Попикетный износ", "Wear"},
    {17, L"Оценка по планируемым скоростям", "PlanSpd"},
    {18, L"Комплексная оценка стыка", "Joints"},
    {19, L"Неровности на поверхности катания", "Impulse"},
    {20, L"Параметры шпал, балласта, конусности", "SpalaBallast"},
    {21, L"Контрольные участки", "CheckSections"},
};

// The groups top to bottom with their boxes top to bottom, by caption.
const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> GROUPS = {
    {L" Данные не требующие обработки проезда ",
     {L"Отступления", L"Статистика", L"Попикетный износ", L"Метки оператора, метки шпал", L"Зазоры",
      L"Длины рельсов", L"Максимальные изменения уклона", L"Перекосы на базе кузова и тележки",
      L"Контрольные участки", L"Полный профиль рельса", L"Ускорения кузова", L"Ускорения вызванные неровностями"}},
    {L" Данные требующие обработки проезда ",
     {L"Кривые", L"Паспортные кривые", L"Разметка профиля", L"Комплексная оценка стыка",
      L"Параметры шпал, балласта, конусности"}},
    {L" Данные требующие размеченных кривых или профиля ",
     {L"Отклонения в плане и профиле", L"Отжатия рельсов", L"Оценка по планируемым скоростям", L"Маркеры",
      L"Неровности на поверхности катания"}},
};

const wchar_t ENTERING[] = L"Выберите данные для экспорта";

// The dialog writes into the config folder of the process: the user's own file is put aside for
// the test and comes back whole afterwards.
class DataExportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        path = ToFsPath(VFileName(VProgramFolders::Instance().GetConfigFolder(), DATA_EXPORT_SETTINGS).GetPath());
        if (std::filesystem::exists(path))
            kept = Settings();
        std::filesystem::remove(path);
    }

    void TearDown() override
    {
        if (path.empty())
            return;
        FlushWindows();
        std::filesystem::remove_all(path);
        if (kept)
            std::ofstream(path, std::ios::binary) << *kept;
    }

    std::string Settings() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool HasSettings() const { return std::filesystem::exists(path); }

    static std::vector<bool> States(const VDataExportDialog& dialog)
    {
        std::vector<bool> states;
        for (const VKindRow& row : KIND_ROWS)
            states.push_back(dialog.GetKindBox(row.kind)->GetValue());
        return states;
    }

    // Runs ChooseDataKinds; once its dialog is shown the steps run on it and the button is
    // pressed. A dialog still open after ten seconds is ended with -1.
    static std::optional<VTripDataKinds> Choose(bool startEmpty, const std::function<void(VDataExportDialog&)>& steps,
                                                int button)
    {
        wxTheApp->CallAfter([steps, button] {
            FlushWindows();
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<VDataExportDialog*>(window); dialog && dialog->IsModal())
                {
                    steps(*dialog);
                    Press(*dialog, button);
                }
        });
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(-1);
        });
        guard.StartOnce(10000);
        return ChooseDataKinds(nullptr, ENTERING, startEmpty);
    }

    std::filesystem::path path;
    std::optional<std::string> kept;
};

} // namespace

TEST_F(DataExportDialogTest, BoxesStandInTheirGroupsInTheirOrder)
{
    VDataExportDialog dialog(nullptr, ENTERING, false);
    dialog.Show();
    WaitForPainted(dialog);
    EXPECT_EQ(dialog.GetTitle(), ENTERING);
    for (const VKindRow& row : KIND_ROWS)
        EXPECT_EQ(dialog.GetKindBox(row.kind)->GetLabel().ToStdWstring(), row.caption) << row.kind;

    std::vector<wxRect> groupRects;
    for (const auto& [caption, captions] : GROUPS)
    {
        int lastTop = -1;
        wxStaticBox* group = nullptr;
        for (const std::wstring& boxCaption : captions)
        {
            const auto row = std::find_if(KIND_ROWS.begin(), KIND_ROWS.end(),
                                          [&](const VKindRow& r) { return r.caption == boxCaption; });
            ASSERT_NE(row, KIND_ROWS.end());
            wxCheckBox* box = dialog.GetKindBox(row->kind);
            auto* parent = dynamic_cast<wxStaticBox*>(box->GetParent());
            ASSERT_NE(parent, nullptr) << row->kind;
            EXPECT_EQ(parent->GetLabel().ToStdWstring(), caption) << row->kind;
            if (group == nullptr)
                group = parent;
            EXPECT_EQ(parent, group) << row->kind;
            EXPECT_GT(box->GetScreenPosition().y, lastTop) << row->kind;
            lastTop = box->GetScreenPosition().y;
        }
        groupRects.push_back(group->GetScreenRect());
    }
    // Group 1 on the left, groups 2 and 3 one below the other on its right.
    EXPECT_LT(groupRects[0].GetRight(), groupRects[1].GetLeft());
    EXPECT_EQ(groupRects[1].GetLeft(), groupRects[2].GetLeft());
    EXPECT_LT(groupRects[1].GetBottom(), groupRects[2].GetTop());

    // The buttons left to right.
    std::vector<std::pair<int, std::wstring>> buttons = {
        {wxID_OK, L"OK"}, {wxID_CANCEL, L"Отмена"}, {104, L"Снять всё"}, {105, L"Выбрать всё"}};
    int lastLeft = -1;
    for (const auto& [id, label] : buttons)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel().ToStdWstring(), label);
        EXPECT_GT(button->GetScreenPosition().x, lastLeft) << id;
        lastLeft = button->GetScreenPosition().x;
    }
    dialog.Hide();
}

TEST_F(DataExportDialogTest, FirstUseChecksEveryBoxAndTheChoiceIsRemembered)
{
    {
        VDataExportDialog dialog(nullptr, ENTERING, false);
        EXPECT_EQ(States(dialog), std::vector<bool>(22, true));
        dialog.GetKindBox(2)->SetValue(false);
        VTripDataKinds expected;
        for (int kind = 0; kind < 22; ++kind)
            if (kind != 2)
                expected.insert(kind);
        EXPECT_EQ(dialog.GetChosenKinds(), expected);
    }
    const std::string stored = Settings();
    for (const VKindRow& row : KIND_ROWS)
    {
        const std::string line = row.key + "=" + (row.kind == 2 ? "0" : "1") + "\n";
        EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
    }
    VDataExportDialog next(nullptr, ENTERING, false);
    std::vector<bool> expected(22, true);
    expected[2] = false;
    EXPECT_EQ(States(next), expected);
}

// Each state is read from its own key: a file that clears one key clears only its box, and a
// key that is missing reads as checked.
TEST_F(DataExportDialogTest, EachKeyGoesToItsOwnBox)
{
    for (const VKindRow& row : KIND_ROWS)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.key << "=0\n";
        VDataExportDialog dialog(nullptr, ENTERING, false);
        std::vector<bool> expected(22, true);
        expected[row.kind] = false;
        EXPECT_EQ(States(dialog), expected) << row.key;
    }
}

// A file that cannot be read gives every box checked; one that cannot be written costs only the
// remembered choice, which the log names.
TEST_F(DataExportDialogTest, UnreadableSettingsCheckEveryBoxAndAFailedWriteIsLogged)
{
    std::filesystem::create_directory(path);
    const std::size_t firstRecord = VLog::Instance().GetRecordCount();
    {
        VDataExportDialog dialog(nullptr, ENTERING, false);
        EXPECT_EQ(States(dialog), std::vector<bool>(22, true));
        dialog.GetKindBox(0)->SetValue(false);
        VTripDataKinds expected = GetAllTrailDataKinds();
        expected.erase(0);
        EXPECT_EQ(dialog.GetChosenKinds(), expected);
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    bool logged = false;
    for (std::size_t i = firstRecord; i < VLog::Instance().GetRecordCount(); ++i)
        logged = logged || VLog::Instance().GetRecord(i).GetText().find(L"Не удалось записать файл настроек") !=
                               std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST_F(DataExportDialogTest, StartEmptyNeitherReadsNorWritesTheSettings)
{
    std::ofstream(path, std::ios::binary) << "Oversteps=1\nCurves=0\n";
    const std::string before = Settings();
    VDataExportDialog dialog(nullptr, L"Выберите данные для занесения/обновления", true);
    EXPECT_EQ(States(dialog), std::vector<bool>(22, false));
    dialog.GetKindBox(1)->SetValue(true);
    dialog.GetKindBox(17)->SetValue(true);
    EXPECT_EQ(dialog.GetChosenKinds(), (VTripDataKinds{1, 17}));
    EXPECT_EQ(Settings(), before);
}

// OK would run the command over no kind at all: it is disabled while no box is ticked, in either
// mode, and comes back with the first ticked box.
TEST_F(DataExportDialogTest, OkIsDisabledWhileNoKindIsTicked)
{
    for (const bool startEmpty : {true, false})
    {
        SCOPED_TRACE(startEmpty);
        VDataExportDialog dialog(nullptr, ENTERING, startEmpty);
        dialog.Show();
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        const auto okEnabled = [&dialog, ok] {
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            return ok->IsEnabled();
        };
        EXPECT_EQ(okEnabled(), !startEmpty);
        EXPECT_EQ(dialog.IsAnyKindChosen(), !startEmpty);
        Press(dialog, VDataExportDialog::ID_CLEAR_ALL);
        EXPECT_FALSE(okEnabled());
        dialog.GetKindBox(19)->SetValue(true);
        EXPECT_TRUE(okEnabled());
        dialog.GetKindBox(19)->SetValue(false);
        EXPECT_FALSE(okEnabled());
        Press(dialog, VDataExportDialog::ID_SELECT_ALL);
        EXPECT_TRUE(okEnabled());
        dialog.Hide();
    }
}

// What the user sees of it: the OK button greyed while nothing is ticked, as it is drawn in its
// ordinary look once a kind is ticked; small pictures of the button alone.
TEST_F(DataExportDialogTest, TheOkButtonIsDrawnGreyedWhileNoKindIsTicked)
{
    VDataExportDialog dialog(nullptr, ENTERING, true);
    dialog.Show();
    WaitForPainted(dialog);
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    const wxRect button(ok->GetScreenPosition(), ok->GetSize());
    // The toolkit draws a changed state later: each picture waits for the caption's look, dark
    // text or none.
    const auto shown = [&button](bool enabled, const std::string& what) {
        return WaitForScreen(
            button,
            [enabled, &button](const VTestPicture& picture) {
                const int dark = DarkPixels(picture, wxRect(wxPoint(0, 0), button.GetSize()));
                return enabled ? dark > 10 : dark == 0;
            },
            what);
    };
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_FALSE(ok->IsEnabled());
    EXPECT_TRUE(MatchesGolden(shown(false, "OK greyed"), UiGolden("dataexportdialog_okgreyed.png"), TEXT_PICTURE));

    dialog.GetKindBox(0)->SetValue(true);
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(ok->IsEnabled());
    EXPECT_TRUE(MatchesGolden(shown(true, "OK in its ordinary look"), UiGolden("dataexportdialog_ok.png"), TEXT_PICTURE));
    dialog.Hide();
}

TEST_F(DataExportDialogTest, ButtonsOfTheModalDialog)
{
    // "Выбрать всё" then OK: every code 0 to 21, remembered.
    const auto all = Choose(true, [](VDataExportDialog& dialog) { Press(dialog, 105); }, wxID_OK);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, GetAllTrailDataKinds());
    EXPECT_FALSE(HasSettings());

    // "Снять всё", one box, OK.
    const auto one = Choose(false,
                            [](VDataExportDialog& dialog)
                            {
                                Press(dialog, 104);
                                EXPECT_EQ(States(dialog), std::vector<bool>(22, false));
                                dialog.GetKindBox(17)->SetValue(true);
                            },
                            wxID_OK);
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, VTripDataKinds{17});
    ASSERT_TRUE(HasSettings());
    const std::string stored = Settings();
    EXPECT_NE(stored.find("PlanSpd=1\n"), std::string::npos);
    EXPECT_NE(stored.find("Oversteps=0\n"), std::string::npos);

    // "Отмена" after changes: no result, nothing saved.
    const auto cancelled = Choose(false, [](VDataExportDialog& dialog) { Press(dialog, 105); }, wxID_CANCEL);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(Settings(), stored);
}

// Every group box stands whole inside the dialog: its right border line is drawn inside the
// client area, with a margin to the edge, beside each box's rows.
TEST_F(DataExportDialogTest, EveryGroupBoxStandsWholeInsideTheDialog)
{
    VDataExportDialog dialog(nullptr, ENTERING, false);
    dialog.Show();
    const VTestPicture picture =
        GrabScreenWhenStill(wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()));
    const std::uint32_t background = picture.At(picture.GetWidth() - 1, picture.GetHeight() / 2);
    for (const int kind : {0, 1, 17})
    {
        SCOPED_TRACE(kind);
        const wxWindow* box = dialog.GetKindBox(kind)->GetParent();
        const wxRect rect(dialog.ScreenToClient(box->GetScreenPosition()), box->GetSize());
        EXPECT_LE(rect.GetRight() + 3, picture.GetWidth() - 1);
        EXPECT_LE(rect.GetBottom(), picture.GetHeight() - 1);
        // The border line: a column near the box's right edge that differs from the background
        // along most of the box's height.
        int best = 0;
        for (int x = std::max(0, rect.GetRight() - 4); x <= std::min(picture.GetWidth() - 1, rect.GetRight()); ++x)
        {
            int drawn = 0;
            for (int y = rect.y + 12; y < rect.GetBottom() - 2; ++y)
                drawn += picture.At(x, y) != background ? 1 : 0;
            best = std::max(best, drawn);
        }
        EXPECT_GE(best, (rect.height - 14) * 8 / 10);
    }
}

TEST_F(DataExportDialogTest, Picture)
{
    VDataExportDialog dialog(nullptr, ENTERING, false);
    dialog.GetKindBox(2)->SetValue(false);
    dialog.GetKindBox(13)->SetValue(false);
    dialog.Show();
    EXPECT_TRUE(MatchesGolden(GrabPainted(dialog), UiGolden("dataexportdialog.png"), TEXT_PICTURE));
    dialog.Hide();
}
