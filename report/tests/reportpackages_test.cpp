/*
 * Exercises a numbered list of form packages kept in a settings file. The tests that need a file
 * write its raw text into a scratch folder, open a settings object over it and build the package
 * list on that object, then compare the list's answers with the bytes on disk and the values in
 * memory. The name rules are checked through free functions that need no file. Where a box is
 * expected, a recorder created before the call gives the answer and keeps the text, so its scope
 * decides which boxes are counted. Entry 0 is the free choice and package N of the file is entry
 * N; the expected selections and counts rest on this.
 */
#include "report/reportpackages.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A value is the name, a bar, then the form names, each ended by a semicolon; "Весна" has no
// forms. The text is compared with whole files below, so it must stay byte for byte what the
// settings object writes. No two values are alike, so a package moved to a wrong number shows.
const std::string FOUR_PACKAGES = "Package1=Акт|Акт;Вагоны;\n"
                                  "Package2=Баланс|Баланс;Вагоны;Итог;Остальные;\n"
                                  "Package3=Весна|\n"
                                  "Package4=Год|Год;Главные;\n";

// Both pointers are null until Open has run, so a test that uses them calls it first.
class ReportPackagesTest : public ::testing::Test
{
protected:
    // The settings file ".report" holding the text, opened as the frame opens it.
    void Open(const std::string& text)
    {
        WriteBytes(path, text);
        // On a repeated call the new settings object is built from the rewritten file before the
        // old one is released, and the package list is then rebuilt on the new object.
        settings = std::make_unique<VSettingsFile>(VFileName(Utf8ToWString(path.string())));
        packages = std::make_unique<VReportPackages>(*settings);
    }
    std::wstring Stored(int number) const
    {
        wxString value;
        return settings->GetConfig().Read(L"/" + PackageKey(number), &value) ? value.ToStdWstring() : L"<none>";
    }

    // The order of the members matters: path is built from folder, and destruction runs backwards,
    // so the package list goes before the settings it was built on, and the settings before the
    // folder.
    VScratchFolder folder;
    std::filesystem::path path = folder / ".report";
    std::unique_ptr<VSettingsFile> settings;
    std::unique_ptr<VReportPackages> packages;
};

TEST_F(ReportPackagesTest, TheListIsReadUpToTheFirstMissingNumberAndNamesEndAtTheFirstBar)
{
    // Number 4 is missing, so reading stops after 3 and "Потерян" is never listed. "Package3" has
    // no bar, so its whole value is the name.
    Open("SelectedPage=1\nPackage1=Акт|Акт;Вагоны;\nPackage2=Без форм|\nPackage3=Старый\nPackage5=Потерян|\n");
    EXPECT_EQ(packages->GetEntries(),
              (std::vector<std::wstring>{L"Произвольные ведомости", L"Акт", L"Без форм", L"Старый"}));
    // The list starts on the free choice; SelectedPage=1 in the file has no say in it.
    EXPECT_EQ(packages->GetSelection(), 0);
    EXPECT_FALSE(packages->CanDelete());
    EXPECT_EQ(packages->GetProposedName(), L"");
    // GetValue gives the stored text with its name and bar. Both the free choice and a number past
    // the last package give an empty string.
    EXPECT_EQ(packages->GetValue(0), L"");
    EXPECT_EQ(packages->GetValue(1), L"Акт|Акт;Вагоны;");
    EXPECT_EQ(packages->GetValue(4), L"");

    // The entries run from 0 to 3 here, so 4 and -1 are out of range and the selection reads 0
    // after them.
    const struct
    {
        int entry;
        int selection;
        std::wstring proposed;
    } selections[] = {{2, 2, L"Без форм"}, {3, 3, L"Старый"}, {0, 0, L""}, {4, 0, L""}, {-1, 0, L""}};
    for (const auto& c : selections)
    {
        packages->Select(c.entry);
        EXPECT_EQ(packages->GetSelection(), c.selection) << c.entry;
        EXPECT_EQ(packages->CanDelete(), c.selection > 0) << c.entry;
        EXPECT_EQ(packages->GetProposedName(), c.proposed) << c.entry;
    }
}

TEST_F(ReportPackagesTest, NamesAreRefusedWhenEmptyOrHoldingTheSeparators)
{
    const struct
    {
        std::wstring name;
        // An empty error means that the name is accepted. The free choice's title is refused only
        // in its exact case, and a single space counts as a name because nothing is trimmed.
        std::wstring error;
    } cases[] = {
        {L"", L"Пакет не может иметь пустое имя"},
        {L"А|Б", L"Имя пакета не может содержать символы \"|\" и \";\""},
        {L"А;Б", L"Имя пакета не может содержать символы \"|\" и \";\""},
        {L"|", L"Имя пакета не может содержать символы \"|\" и \";\""},
        {L"Произвольные ведомости", L"Пакет не может называться \"Произвольные ведомости\""},
        {L"произвольные ведомости", L""},
        {L" ", L""},
        {L"Акт проверки, 2-й вариант", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageNameError(c.name), c.error) << WStringToUtf8(c.name);
}

TEST_F(ReportPackagesTest, TheNameDialogAsksOnlyAboutAnotherPackageOfExactlyThatName)
{
    // The list is given by hand, with the free choice first as GetEntries returns it.
    const std::vector<std::wstring> entries{L"Произвольные ведомости", L"Акт", L"Баланс"};
    const std::wstring question = L"Пакет с заданным именем уже существует. Заменить?";
    const struct
    {
        std::wstring entered;
        // The name of the selected package, or empty when none is selected.
        std::wstring current;
        // Rows that expect no box answer No, so a question asked by mistake would also turn the
        // result to false. Rows with a refused name answer Yes, which must not get the name
        // through.
        int answer;
        bool accepted;
        std::wstring box;
    } cases[] = {
        {L"Акт", L"Акт", wxNO, true, L""},           // re-saving the selected package
        {L"Новый", L"Акт", wxNO, true, L""},         // a new name
        {L"акт", L"", wxNO, true, L""},              // differs in case: another package
        {L"Баланс", L"Акт", wxNO, false, question},  // another package, No keeps the dialog
        {L"Баланс", L"Акт", wxYES, true, question},  // Yes replaces it
        {L"Баланс", L"", wxYES, true, question},
        {L"", L"", wxYES, false, L"Пакет не может иметь пустое имя"},
        {L"А|Б", L"Акт", wxYES, false, L"Имя пакета не может содержать символы \"|\" и \";\""},
        // The free choice is no package to replace.
        {L"Произвольные ведомости", L"", wxYES, false, L"Пакет не может называться \"Произвольные ведомости\""},
    };
    for (const auto& c : cases)
    {
        // A new recorder for each case, so the count below starts from zero.
        VMessageBoxRecorder boxes(c.answer);
        EXPECT_EQ(AcceptPackageName(c.entered, c.current, entries, nullptr), c.accepted) << WStringToUtf8(c.entered);
        if (c.box.empty())
        {
            EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
            continue;
        }
        // This has to stop the test on failure, since the next lines read the first box.
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << WStringToUtf8(c.entered);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Сохранение");
    }
}

TEST_F(ReportPackagesTest, ASaveWritesTheFileAtOnceAndSelectsTheNewPackage)
{
    Open("SelectedPage=0\n");
    ASSERT_TRUE(packages->Save(L"Итоги", L"Акт;Вагоны;Сводка;Остальные;", nullptr));
    // The file is read with no flush in between, so the save itself must have written it. The new
    // package stands before SelectedPage although that key was there first.
    EXPECT_EQ(ReadBytes(path), "Package1=Итоги|Акт;Вагоны;Сводка;Остальные;\nSelectedPage=0\n");
    EXPECT_EQ(packages->GetEntries(), (std::vector<std::wstring>{L"Произвольные ведомости", L"Итоги"}));
    EXPECT_EQ(packages->GetSelection(), 1);
    EXPECT_TRUE(packages->CanDelete());
    EXPECT_EQ(packages->GetProposedName(), L"Итоги");

    // No form ticked: the name and the bar alone.
    ASSERT_TRUE(packages->Save(L"Пусто", L"", nullptr));
    // The second package takes the next free number, 2, and becomes the selection.
    EXPECT_EQ(ReadBytes(path), "Package1=Итоги|Акт;Вагоны;Сводка;Остальные;\nPackage2=Пусто|\nSelectedPage=0\n");
    EXPECT_EQ(packages->GetSelection(), 2);
}

TEST_F(ReportPackagesTest, ASaveReplacesOnlyThePackageOfExactlyThatName)
{
    Open(FOUR_PACKAGES);
    // The package keeps its number and only its forms change, so the count stays at five: the free
    // choice and four packages.
    ASSERT_TRUE(packages->Save(L"Баланс", L"Год;Главные;", nullptr));
    EXPECT_EQ(Stored(2), L"Баланс|Год;Главные;");
    EXPECT_EQ(packages->GetSelection(), 2);
    EXPECT_EQ(packages->GetEntries().size(), 5u);

    // "акт" is not "Акт": it becomes a fifth package and the first stays as it was.
    ASSERT_TRUE(packages->Save(L"акт", L"Год;Главные;", nullptr));
    EXPECT_EQ(Stored(1), L"Акт|Акт;Вагоны;");
    EXPECT_EQ(Stored(5), L"акт|Год;Главные;");
    EXPECT_EQ(packages->GetSelection(), 5);
    EXPECT_EQ(packages->GetEntries(),
              (std::vector<std::wstring>{L"Произвольные ведомости", L"Акт", L"Баланс", L"Весна", L"Год", L"акт"}));

    // A refused name stores nothing and keeps the selection.
    const std::string file = ReadBytes(path);
    const std::wstring characters = L"Имя пакета не может содержать символы \"|\" и \";\"";
    const std::pair<std::wstring, std::wstring> refused[] = {
        {L"Произвольные ведомости", L"Пакет не может называться \"Произвольные ведомости\""},
        {L"Акт|", characters},
        {L"Год;Главные", characters},
        {L"", L"Пакет не может иметь пустое имя"},
    };
    for (const auto& [name, box] : refused)
    {
        VMessageBoxRecorder boxes;
        EXPECT_FALSE(packages->Save(name, L"Год;Главные;", nullptr)) << WStringToUtf8(name);
        // A refusal shows its one box from within Save, which returns false before anything is
        // stored.
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, box);
        EXPECT_EQ(ReadBytes(path), file);
        EXPECT_EQ(packages->GetSelection(), 5);
        EXPECT_EQ(packages->GetEntries().size(), 6u);
    }
}

TEST_F(ReportPackagesTest, DeletingMovesTheLaterPackagesDownAndWritesTheFileOnce)
{
    const struct
    {
        // A package from the middle, the last and the first. Deleting 2 moves "Весна" from 3 to 2
        // and "Год" from 4 to 3, and key 4 must then go, or "Год" would be listed twice.
        int selected;
        std::string file;
    } cases[] = {
        {2, "Package1=Акт|Акт;Вагоны;\nPackage2=Весна|\nPackage3=Год|Год;Главные;\n"},
        {4, "Package1=Акт|Акт;Вагоны;\nPackage2=Баланс|Баланс;Вагоны;Итог;Остальные;\nPackage3=Весна|\n"},
        {1, "Package1=Баланс|Баланс;Вагоны;Итог;Остальные;\nPackage2=Весна|\nPackage3=Год|Год;Главные;\n"},
    };
    for (const auto& c : cases)
    {
        Open(FOUR_PACKAGES);
        packages->Select(c.selected);
        ASSERT_EQ(packages->GetSelection(), c.selected);
        // From the second round on, Open has just released the previous settings object; this
        // makes sure that its end did not write over the fresh text.
        ASSERT_EQ(ReadBytes(path), FOUR_PACKAGES);
        VMessageBoxRecorder boxes(wxYES);
        ASSERT_TRUE(packages->DeleteSelected(nullptr));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Удаление");
        EXPECT_EQ(ReadBytes(path), c.file) << c.selected;
        // The selection returns to the free choice and does not pass to the package that moved
        // into the freed number.
        EXPECT_EQ(packages->GetSelection(), 0);
        EXPECT_FALSE(packages->CanDelete());
        EXPECT_EQ(packages->GetEntries().size(), 4u);
        EXPECT_EQ(Stored(4), L"<none>");
    }
}

TEST_F(ReportPackagesTest, DeletingAsksWithTheNameAndNoOrTheFreeChoiceRemovesNothing)
{
    Open(FOUR_PACKAGES);
    {
        // With the free choice selected the call returns before asking. The block ends this
        // recorder before the next one is created.
        VMessageBoxRecorder boxes(wxYES);
        EXPECT_FALSE(packages->DeleteSelected(nullptr));
        EXPECT_TRUE(boxes.GetBoxes().empty());
    }
    packages->Select(3);
    VMessageBoxRecorder boxes(wxNO);
    EXPECT_FALSE(packages->DeleteSelected(nullptr));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Удалить пакет \"Весна\"?");
    // wxYES_NO joins two bits, so the masked style is compared with the whole value; a test for
    // non-zero would pass with one button.
    EXPECT_EQ(boxes.GetBoxes()[0].style & wxYES_NO, wxYES_NO);
    EXPECT_EQ(packages->GetSelection(), 3);
    EXPECT_EQ(ReadBytes(path), FOUR_PACKAGES);
}

TEST_F(ReportPackagesTest, AFailedWriteIsShownAndLeavesTheListAsTheFileHoldsIt)
{
    Open(FOUR_PACKAGES);
    packages->Select(2);
    // The file's place is taken by a folder: the new file cannot be put there.
    std::filesystem::remove(path);
    // The inner folder keeps the place from being empty, so it cannot be cleared by removing an
    // empty folder.
    std::filesystem::create_directories(path / "busy");
    {
        VMessageBoxRecorder boxes(wxYES);
        EXPECT_FALSE(packages->DeleteSelected(nullptr));
        // The first box is the question, answered Yes, and the second reports the failed write.
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
        EXPECT_NE(boxes.GetBoxes()[1].text.find(L"Не удалось записать файл настроек"), std::wstring::npos);
    }
    EXPECT_EQ(packages->GetEntries(),
              (std::vector<std::wstring>{L"Произвольные ведомости", L"Акт", L"Баланс", L"Весна", L"Год"}));
    EXPECT_EQ(packages->GetSelection(), 0);
    // Read from memory: the moves made for the deletion must be undone there too, or a later flush
    // would write a half-changed list.
    const std::vector<std::wstring> stored{Stored(1), Stored(2), Stored(3), Stored(4), Stored(5)};
    EXPECT_EQ(stored, (std::vector<std::wstring>{L"Акт|Акт;Вагоны;", L"Баланс|Баланс;Вагоны;Итог;Остальные;",
                                                 L"Весна|", L"Год|Год;Главные;", L"<none>"}));
    {
        VMessageBoxRecorder boxes(wxYES);
        // The name is new, so the only box is the one about the failure.
        EXPECT_FALSE(packages->Save(L"Новый", L"", nullptr));
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    }
    EXPECT_EQ(packages->GetEntries().size(), 5u);
    EXPECT_EQ(Stored(5), L"<none>");
    // Once the place is free again, the next write puts the whole old list there.
    std::filesystem::remove_all(path);
    settings->GetConfig().Write(L"/SelectedPage", 0L);
    settings->Flush();
    // "Баланс" is still there and "Новый" is not: neither failed call left a trace for this later
    // write to carry out.
    EXPECT_EQ(ReadBytes(path), FOUR_PACKAGES + "SelectedPage=0\n");
}

TEST_F(ReportPackagesTest, NamesComeBackFromTheFileAsTheyWereSaved)
{
    // Each name holds something a settings file could alter on the way: outer spaces, quotes,
    // backslashes, a percent sign, a leading equals or hash sign, a tab, and a variable name that
    // must not be expanded.
    const std::vector<std::wstring> names{L"  Акт с пробелами  ", L"Акт \"2\"", L"C:\\отчёты\\год", L"50% & <б>",
                                          L"=равно", L"#решётка", L"Таб\tуляция", L"$HOME"};
    Open("");
    // The frame may leave the settings object in a group of its own: packages stay at the root.
    settings->GetConfig().SetPath(L"/Perspectives");
    for (const std::wstring& name : names)
        ASSERT_TRUE(packages->Save(name, L"Акт;Вагоны;", nullptr)) << WStringToUtf8(name);
    settings.reset();
    // A second object over the same path, so the names come from the disk and not from the first
    // object's memory.
    VSettingsFile reread(VFileName(Utf8ToWString(path.string())));
    EXPECT_FALSE(reread.GetConfig().HasGroup(L"/Perspectives"));
    VReportPackages again(reread);
    std::vector<std::wstring> expected{L"Произвольные ведомости"};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(again.GetEntries(), expected);
    wxString value;
    EXPECT_TRUE(reread.GetConfig().Read(L"/Package3", &value));
    // The third name sits under number 3, and its backslashes come back single, as they were
    // saved.
    EXPECT_EQ(value, L"C:\\отчёты\\год|Акт;Вагоны;");
}

} // namespace
