/*
 * Runs the dialog that names a report package, the saving built on it and the ticking of a
 * package's forms, all with real windows and settings files in scratch folders. The first fixture
 * serves the dialog: steps run while it is modal, and message boxes are recorded and answered by
 * the test. The second shows a template tree over four small forms, in which a selected package
 * sets the ticks. Results are compared as the exact bytes of the settings file, the ticked names
 * and the logged warnings.
 */
#include "report/savepackagedialog.h"

#include "report/reportpackages.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/reports/templatefiles.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The first entry is the free choice, not a package; the names after it are taken.
const std::vector<std::wstring> ENTRIES{L"Произвольные ведомости", L"Акт", L"Баланс"};

// The dialog's text field, as the user types into it.
wxTextCtrl& Field(wxDialog& dialog)
{
    // Only direct children are searched and the first text field wins, so a field moved into a
    // nested panel would not be found.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = wxDynamicCast(child, wxTextCtrl))
            return *text;
    throw std::logic_error("the dialog has no text field");
}

void Type(wxDialog& dialog, const std::wstring& text)
{
    // ChangeValue sends no text event, so a handler of typing in the dialog does not run here.
    Field(dialog).ChangeValue(text);
}

class SavePackageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed or skipped the test, so there may be no
        // application.
        if (wxTheApp)
            FlushWindows();
    }

    VScratchFolder folder;
    std::filesystem::path path = folder / ".report";
};

// One dialog stays open through all the steps: three refused names, then the taken name again with
// consent to replace it.
TEST_F(SavePackageDialogTest, OkClosesOnlyForANameThatMayBeStored)
{
    VPackageTextEntryDialog dialog(nullptr, L"Акт", ENTRIES);
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отмена");
    // With No as the answer, the question about replacing a package counts as a refusal too.
    VMessageBoxRecorder boxes(wxNO);
    const auto pressRefused = [&](const std::wstring& name, const std::wstring& box)
    {
        // Boxes of earlier steps are dropped, so the count below belongs to this press alone.
        boxes.Clear();
        Type(dialog, name);
        Press(dialog, wxID_OK);
        // The assertion leaves only this lambda, but it keeps the lines below from reading a box
        // that is not there.
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << WStringToUtf8(name);
        EXPECT_EQ(boxes.GetBoxes()[0].text, box);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Сохранение");
        EXPECT_TRUE(dialog.IsModal()) << WStringToUtf8(name);
    };
    // Declared outside the steps because the picture is taken while the dialog is shown and
    // compared after it has closed.
    VTestPicture shot;
    const int result = RunModalSteps(
        dialog,
        {
            [&]
            {
                EXPECT_EQ(dialog.GetTitle(), L"Сохранение");
                EXPECT_EQ(Field(dialog).GetValue(), L"Акт");
                // Only the client area is taken, which keeps the window manager's title bar out of
                // the golden picture.
                shot = GrabScreenWhenStill(wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()));
            },
            [&] { pressRefused(L"", L"Пакет не может иметь пустое имя"); },
            [&] { pressRefused(L"Итоги|Акт;Вагоны;", L"Имя пакета не может содержать символы \"|\" и \";\""); },
            [&] { pressRefused(L"Баланс", L"Пакет с заданным именем уже существует. Заменить?"); },
            [&]
            {
                boxes.Clear();
                // The field still holds the name refused in the step before, so the answer is all
                // that changes and now lets OK close the dialog.
                boxes.SetAnswer(wxYES);
                Press(dialog, wxID_OK);
                EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
            },
        });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetPackageName(), L"Баланс");
    EXPECT_TRUE(MatchesGolden(shot, (std::filesystem::path(SLEDIX_SOURCE_DIR) / "report/tests/golden/savepackagedialog.png").string(),
                              TEXT_PICTURE));
}

TEST_F(SavePackageDialogTest, ReSavingTheSelectedPackageAsksNothingAndCancelStoresNothing)
{
    const std::string file = "Package1=Акт|Акт;Вагоны;\nPackage2=Баланс|\n";
    WriteBytes(path, file);
    VSettingsFile settings(VFileName(Utf8ToWString(path.string())));
    VReportPackages packages(settings);
    packages.Select(1);
    VMessageBoxRecorder boxes(wxNO);

    // Starts as true, so the false expected below can only come from the call.
    bool saved = true;
    RunShownModalSteps({{L"Сохранение", [](wxDialog& dialog) { Press(dialog, wxID_CANCEL); }}},
                       [&] { saved = SavePackageWithDialog(nullptr, packages, L"Год;Главные;"); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(path), file);

    // The dialog proposes the selected package's own name. It is already in the list, yet saving
    // under it must not ask about replacing, which the empty box list below confirms.
    RunShownModalSteps({{L"Сохранение",
                         [](wxDialog& dialog)
                         {
                             EXPECT_EQ(Field(dialog).GetValue(), L"Акт");
                             Press(dialog, wxID_OK);
                         }}},
                       [&] { saved = SavePackageWithDialog(nullptr, packages, L"Год;Главные;"); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    // Only the text after the bar changes; the number, the name and the other package stay as they
    // were.
    EXPECT_EQ(ReadBytes(path), "Package1=Акт|Год;Главные;\nPackage2=Баланс|\n");
    EXPECT_EQ(packages.GetSelection(), 1);

    // From the free choice the dialog proposes nothing; a new name becomes the last package.
    packages.Select(0);
    RunShownModalSteps({{L"Сохранение",
                         [](wxDialog& dialog)
                         {
                             EXPECT_EQ(Field(dialog).GetValue(), L"");
                             Type(dialog, L"Весна");
                             Press(dialog, wxID_OK);
                         }}},
                       [&] { saved = SavePackageWithDialog(nullptr, packages, L""); });
    EXPECT_TRUE(saved);
    // An empty list of forms is stored as the name and the bar with nothing after it.
    EXPECT_EQ(ReadBytes(path), "Package1=Акт|Год;Главные;\nPackage2=Баланс|\nPackage3=Весна|\n");
    // The new package becomes the selected one. Entry 0 is the free choice, so the entry index
    // equals the package number.
    EXPECT_EQ(packages.GetSelection(), 3);
    EXPECT_TRUE(packages.CanDelete());
}

// Selecting a package ticks its forms in the template tree.
class ReportPackagesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        WriteReportTemplate(forms.GetPath(), "act.xml", "name='Акт' group='Вагоны'");
        WriteReportTemplate(forms.GetPath(), "balance.xml", "name='Баланс' group='Вагоны'");
        WriteReportTemplate(forms.GetPath(), "year.xml", "name='Год' group='Главные'");
        // This form names no group; the packages below refer to it under the group "Остальные".
        WriteReportTemplate(forms.GetPath(), "total.xml", "name='Итог'");
        frame = new wxFrame(nullptr, wxID_ANY, L"Отчеты", wxPoint(0, 0), wxSize(320, 400));
        tree = new VReportTemplateTree(frame, wxID_ANY);
        // The template files must be written before the tree loads the folder.
        tree->LoadTemplates(Utf8ToWString(forms.GetPath().string()), L"", L"", 1);
        frame->Show();
        WaitForPainted(*tree);
    }
    void TearDown() override
    {
        // The frame is null when SetUp stopped before creating it. Destroying it takes the tree
        // along as its child, and wxWidgets deletes a top-level window later, in idle time, so the
        // flush follows.
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }
    std::vector<std::wstring> Ticked() const
    {
        std::vector<std::wstring> names;
        // Names come in the tree's own order, which the expected lists rely on.
        for (const VReportTemplatePtr& report : tree->GetCheckedTemplates())
            names.push_back(report->GetName());
        return names;
    }

    VScratchFolder forms;
    VScratchFolder home;
    wxFrame* frame = nullptr;
    VReportTemplateTree* tree = nullptr;
};

TEST_F(ReportPackagesWindowTest, SelectingAPackageTicksExactlyTheFormsStillFound)
{
    // After the bar come pairs of form and group. Package 2 ticks "Акт" and "Год" and warns once,
    // as "Снято" is missing from a known group. In package 4 "Год" exists, but under "Главные", so
    // the pair with "Прочие" gives a warning about the group.
    WriteBytes(home / ".report", "Package1=Полный|Акт;Вагоны;Итог;Остальные;\n"
                                 "Package2=Частично|Акт;Вагоны;Снято;Вагоны;Год;Главные;\n"
                                 "Package3=Пусто|\n"
                                 "Package4=Ничего|Снято;Вагоны;Год;Прочие;\n"
                                 "Package5=Удалён|Акт;Вагоны;\n");
    VSettingsFile settings(VFileName(Utf8ToWString((home / ".report").string())));
    // Built before the entry is deleted below, so package 5 is still listed while its text is
    // gone. Case 5 therefore ticks nothing and warns of nothing, but can still be deleted.
    VReportPackages packages(settings);
    // The file was edited by hand while the list showed it.
    settings.GetConfig().DeleteEntry(L"/Package5");
    const std::wstring all = L"Акт;Вагоны;Баланс;Вагоны;Год;Главные;Итог;Остальные;";
    const struct
    {
        int entry;
        std::vector<std::wstring> ticked;
        std::vector<std::wstring> warnings;
    } cases[] = {
        {1, {L"Акт", L"Итог"}, {}},
        {2, {L"Акт", L"Год"}, {L"Не найдена ведомость \"Снято\" в группе \"Вагоны\" (Пакет ведомостей \"Частично\")"}},
        {3, {}, {}},
        {4, {}, {L"Не найдена ведомость \"Снято\" в группе \"Вагоны\" (Пакет ведомостей \"Ничего\")",
                  L"Не найдена группа ведомостей \"Прочие\" (Пакет ведомостей \"Ничего\")"}},
        {5, {}, {}},
        {0, {}, {}},
    };
    for (const auto& c : cases)
    {
        // Each case starts with all four forms ticked, so an empty result proves that old ticks
        // are cleared, for the free choice as well.
        tree->RestoreChecked(all);
        ASSERT_EQ(Ticked().size(), 4u);
        // A new capture for each case, begun after the ticks are restored, holds only the warnings
        // of this selection.
        VDebugLogCapture log;
        packages.Select(c.entry);
        packages.TickSelected(*tree);
        EXPECT_EQ(Ticked(), c.ticked) << c.entry;
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings) << c.entry;
        EXPECT_EQ(packages.CanDelete(), c.entry > 0) << c.entry;
    }
}

TEST_F(ReportPackagesWindowTest, ASavedPackageTicksTheSameFormsAfterTheNextStart)
{
    const std::filesystem::path path = home / ".report";
    {
        // These objects live only in this block, so the second pair below has nothing but the file
        // to start from.
        VSettingsFile settings(VFileName(Utf8ToWString(path.string())));
        VReportPackages packages(settings);
        tree->RestoreChecked(L"Баланс;Вагоны;Итог;Остальные;");
        ASSERT_TRUE(packages.Save(L"Годовой отчёт", tree->GetCheckedText().ToStdWstring(), nullptr));
    }
    EXPECT_EQ(ReadBytes(path), "Package1=Годовой отчёт|Баланс;Вагоны;Итог;Остальные;\n");
    // Clears the ticks, so those found at the end come from the stored package.
    tree->RestoreChecked(L"");
    VSettingsFile settings(VFileName(Utf8ToWString(path.string())));
    VReportPackages packages(settings);
    // The free choice heads the list although the file does not hold it.
    EXPECT_EQ(packages.GetEntries(), (std::vector<std::wstring>{L"Произвольные ведомости", L"Годовой отчёт"}));
    packages.Select(1);
    packages.TickSelected(*tree);
    EXPECT_EQ(Ticked(), (std::vector<std::wstring>{L"Баланс", L"Итог"}));
}

} // namespace
