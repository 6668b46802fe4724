/*
 * Checks the options editor from its rows down to the bytes of the option file, over a small
 * registry made by hand or over detection options. Entered rows go first into the grid's own copy
 * of the options, and into the registry and its file only by applying or saving, so many cases
 * look at all three places. Message boxes are recorded and the file chooser is replaced by a
 * function with a prepared answer. Cases that need a modal run queue their clicks with CallAfter
 * before ShowModal, which returns only when the dialog ends.
 */
#include "uilib/importexport/optionsdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/optionsgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/colour.h>
#include <wx/filedlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A registry with a row of each kind in two groups, one option of a kind without a row and a
// password, over an option file in the test's folder.
class OptionsDialogTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        registry.AddGroup(L"Общие");
        // The first number decides the row, as the first test shows: 1 is a text, or a choice when
        // a list of items is given, 2 a folder, 3 a file and 4 a colour, while 7 gets no row. The
        // value given here is also the default that "По умолчанию" brings back.
        registry.AddOption(VOption(1, L"NAME", L"Вагон", L"Общие", L"Название"));
        registry.AddOption(VOption(1, L"MODE", L"Нет", L"Общие", L"Режим", L"Да;Нет;Иногда"));
        registry.AddOption(VOption(1, L"DB_PASSWORD", L"секрет", L"Общие", L"Пароль"));
        registry.AddGroup(L"Пути");
        registry.AddOption(VOption(2, L"DATA_FOLDER", L"/data/trips", L"Пути", L"Папка данных"));
        registry.AddOption(VOption(3, L"LAYOUT_FILE", L"/data/layout.xml", L"Пути", L"Файл графика"));
        registry.AddOption(VOption(4, L"LINE_COLOUR", L"#FF0000", L"Пути", L"Цвет линии"));
        registry.AddOption(VOption(7, L"HIDDEN", L"7", L"Пути", L"Без строки"));
        registry.SetFileName(Path("test.options"));
        registry.SaveToFile();
        // The file as it was before the dialog touched it, read after the save; cases compare with
        // these bytes to show that nothing was written.
        savedFile = ReadBytes(Path("test.options"));
    }

    void TearDown() override
    {
        // The replacement function refers to this fixture, so it must not stay in force after the
        // fixture is gone.
        if (previousChooser)
            SetFileChooserFunction(*previousChooser);
        // wxWidgets puts a destroyed top-level window on a list for later deletion, hence the
        // flush of the windows after this and not before.
        if (dialog)
            dialog->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    VOptionsDialog& Open(VOptions& options, const std::wstring& title = L"Настройка системы")
    {
        // Shown without a modal loop, so control returns to the test. The fixture keeps one
        // pointer only: Close has to come before another Open, or the first dialog is no longer
        // reachable from here.
        dialog = new VOptionsDialog(nullptr, title, options);
        dialog->Show();
        WaitForPainted(*dialog);
        return *dialog;
    }

    void Close()
    {
        dialog->Destroy();
        // Cleared so that TearDown does not destroy the same dialog again. Close needs an open
        // dialog, as the pointer is not checked.
        dialog = nullptr;
        FlushWindows();
    }

    // Sends the event straight to the button's handler, from where it travels up to the dialog.
    // The handlers have run when this returns, so a test can check the effect on its next line.
    static void Click(wxDialog& shown, int id)
    {
        wxWindow* button = shown.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // The values the option file holds, read into a registry of the same options.
    std::map<std::wstring, std::wstring> FileValues()
    {
        // The copy provides the set of options, and the reset removes the live values. A key
        // absent from the file then shows its default and not what the registry happens to hold.
        VOptions read = registry;
        read.ResetToDefaults();
        read.LoadFrom(Path("test.options"));
        std::map<std::wstring, std::wstring> values;
        for (std::size_t i = 0; i < read.GetCount(); ++i)
            values[read.GetAt(i).GetKey()] = read.GetAt(i).GetValue();
        return values;
    }

    // The file chooser answers with the path (nothing: cancelled) and keeps what it was asked;
    // the chooser in force before comes back at the test's end.
    void AnswerChooser(std::optional<std::wstring> path)
    {
        answer = std::move(path);
        // The installed function reads the answer when it is called, so a second call here only
        // changes the answer. Installing again would save this fixture's own function as the
        // previous one.
        if (!previousChooser)
            previousChooser = SetFileChooserFunction([this](const VFileChoice& choice) {
                asked.push_back(choice);
                return answer ? std::optional<VChosenFile>(VChosenFile{*answer, 0}) : std::nullopt;
            });
    }

    // The live values, including those of options without a row such as HIDDEN, which FileValues
    // reads from disk in the same form.
    std::map<std::wstring, std::wstring> Values(const VOptions& options)
    {
        std::map<std::wstring, std::wstring> values;
        for (std::size_t i = 0; i < options.GetCount(); ++i)
            values[options.GetAt(i).GetKey()] = options.GetAt(i).GetValue();
        return values;
    }

    VOptions registry;
    std::string savedFile;
    // A plain pointer, because wxWidgets deletes the window itself after Destroy. Null means that
    // nothing is open.
    VOptionsDialog* dialog = nullptr;
    VMessageBoxRecorder boxes;
    std::vector<VFileChoice> asked;
    std::optional<std::wstring> answer;
    // Filled by the first AnswerChooser; while it is empty, TearDown leaves the chooser alone.
    std::optional<VFileChooserFunction> previousChooser;
};

} // namespace

TEST_F(OptionsDialogTest, RowsFollowTheKindsUnderCollapsedGroups)
{
    VOptionsDialog& shown = Open(registry);
    EXPECT_EQ(shown.GetTitle(), L"Настройка системы");
    VOptionsGrid& grid = *shown.GetGrid();

    // The second group has four options but three rows, as HIDDEN has none. The rows are expected
    // in the order in which the options were added.
    const struct
    {
        const char* group;
        std::vector<std::wstring> rows;
    } groups[] = {{"Общие", {L"NAME", L"MODE", L"DB_PASSWORD"}}, {"Пути", {L"DATA_FOLDER", L"LAYOUT_FILE", L"LINE_COLOUR"}}};
    for (const auto& group : groups)
    {
        SCOPED_TRACE(group.group);
        // The group's title is also the name of its category. FromUTF8 decodes the narrow text the
        // same way under any locale.
        wxPGProperty* category = grid.GetPropertyByName(wxString::FromUTF8(group.group));
        ASSERT_NE(category, nullptr);
        EXPECT_TRUE(category->IsCategory());
        EXPECT_EQ(category->GetLabel(), wxString::FromUTF8(group.group));
        EXPECT_FALSE(category->IsExpanded());
        std::vector<std::wstring> names;
        for (unsigned i = 0; i < category->GetChildCount(); ++i)
            names.push_back(category->Item(i)->GetName().ToStdWstring());
        EXPECT_EQ(names, group.rows);
    }

    const auto row = [&grid](const wchar_t* name) { return grid.GetPropertyByName(name); };
    ASSERT_NE(row(L"NAME"), nullptr);
    EXPECT_NE(dynamic_cast<wxStringProperty*>(row(L"NAME")), nullptr);
    EXPECT_EQ(row(L"NAME")->GetLabel(), L"Название");
    EXPECT_EQ(row(L"NAME")->GetValueAsString(), L"Вагон");

    auto* mode = dynamic_cast<wxEnumProperty*>(row(L"MODE"));
    ASSERT_NE(mode, nullptr);
    // "Нет" is the second of "Да;Нет;Иногда", so its index is 1.
    EXPECT_EQ(mode->GetChoiceSelection(), 1);
    ASSERT_EQ(mode->GetChoices().GetCount(), 3u);
    // The value of a choice equals its position. Other cases rely on this when they set MODE to 2
    // for "Иногда" or to 0 for "Да".
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mode->GetChoices().GetLabel(i), (std::vector<wxString>{L"Да", L"Нет", L"Иногда"}[i]));
        EXPECT_EQ(mode->GetChoices().GetValue(i), static_cast<int>(i));
    }

    // The password shows as stars only.
    ASSERT_NE(row(L"DB_PASSWORD"), nullptr);
    // One star for each of the six letters. Asking for the full value gives the password itself,
    // which the import case uses.
    EXPECT_EQ(row(L"DB_PASSWORD")->GetValueAsString(), L"******");
    EXPECT_NE(dynamic_cast<wxDirProperty*>(row(L"DATA_FOLDER")), nullptr);
    EXPECT_EQ(row(L"DATA_FOLDER")->GetValueAsString(), L"/data/trips");
    EXPECT_NE(dynamic_cast<wxFileProperty*>(row(L"LAYOUT_FILE")), nullptr);
    // A file property can be set to show the bare file name, so the full value is asked for to
    // compare the path.
    EXPECT_EQ(row(L"LAYOUT_FILE")->GetValueAsString(wxPG_FULL_VALUE), L"/data/layout.xml");
    auto* colour = dynamic_cast<wxColourProperty*>(row(L"LINE_COLOUR"));
    ASSERT_NE(colour, nullptr);
    wxColour shownColour;
    // The << operator takes the colour out of the variant that holds the property's value.
    shownColour << colour->GetValue();
    EXPECT_EQ(shownColour, wxColour(255, 0, 0));
    EXPECT_EQ(row(L"HIDDEN"), nullptr);

    // The six buttons of the editor, and no others.
    const std::vector<std::pair<int, const wchar_t*>> buttons = {
        {wxID_APPLY, L"Применить"}, {wxID_OK, L"Сохранить"}, {wxID_CANCEL, L"Отмена"},
        {101, L"Экспорт"},          {102, L"Импорт"},        {103, L"По умолчанию"}};
    EXPECT_EQ(wxID_APPLY, 5102);
    EXPECT_EQ(wxID_OK, 5100);
    EXPECT_EQ(wxID_CANCEL, 5101);
    // A button that is not listed fails inside the loop; a missing one shows in the count after
    // it.
    std::size_t found = 0;
    for (wxWindow* child : shown.GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child))
        {
            ++found;
            const auto known = std::find_if(buttons.begin(), buttons.end(),
                                            [button](const auto& b) { return b.first == button->GetId(); });
            ASSERT_NE(known, buttons.end()) << button->GetLabel();
            EXPECT_EQ(button->GetLabel(), known->second);
        }
    EXPECT_EQ(found, 6u);
}

TEST_F(OptionsDialogTest, ApplyTakesTheRowsIntoTheRegistryAndItsFile)
{
    VOptionsDialog& shown = Open(registry);
    VOptionsGrid& grid = *shown.GetGrid();
    // The blanks and the tab at the ends are entered on purpose: "Вагон 2" is what has to be
    // stored, and "/trips " likewise loses its blank.
    grid.SetPropertyValue(L"NAME", wxString(L"  Вагон 2 \t"));
    grid.SetPropertyValue(L"MODE", 2L);
    grid.SetPropertyValue(L"DB_PASSWORD", wxString(L"новый"));
    grid.SetPropertyValue(L"DATA_FOLDER", wxString(L"/trips "));
    grid.SetPropertyValue(L"LAYOUT_FILE", wxString(L"/layouts/a.xml"));
    // A colour is put into a variant with <<. Red 0, green 128 and blue 255 are stored as the text
    // #0080FF, 128 being 80 in hexadecimal.
    wxVariant blue;
    blue << wxColour(0, 128, 255);
    grid.SetPropertyValue(L"LINE_COLOUR", blue);
    // The rows reach the grid's copy only; the registry stays until "Применить".
    grid.StoreValues();
    EXPECT_EQ(grid.GetOptions().GetOption(L"NAME").GetValue(), L"Вагон 2");
    EXPECT_EQ(registry.GetOption(L"NAME").GetValue(), L"Вагон");
    EXPECT_EQ(ReadBytes(Path("test.options")), savedFile);

    // Applying writes the registry and the file but does not close the dialog.
    Click(shown, wxID_APPLY);
    EXPECT_TRUE(shown.IsShown());
    const std::map<std::wstring, std::wstring> expected = {
        {L"NAME", L"Вагон 2"},        {L"MODE", L"Иногда"},         {L"DB_PASSWORD", L"новый"},
        {L"DATA_FOLDER", L"/trips"}, {L"LAYOUT_FILE", L"/layouts/a.xml"}, {L"LINE_COLOUR", L"#0080FF"},
        {L"HIDDEN", L"7"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(registry.GetOption(key).GetValue(), value) << WStringToUtf8(key);
    // The whole map is compared, so HIDDEN has to survive an apply although the grid has no row
    // for it.
    EXPECT_EQ(FileValues(), expected);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// Each button ends the modal run (or not) as a user sees it: what the registry and its file hold
// afterwards.
TEST_F(OptionsDialogTest, SaveWritesApplyStaysCancelLeavesBoth)
{
    // The third case shows that a cancel does not take back an earlier apply: the dialog ends with
    // wxID_CANCEL, yet the new name is in the registry and in the file.
    const struct
    {
        const char* title;
        std::vector<int> clicks;
        int result;
        std::wstring name;
        bool written;
    } cases[] = {
        {"save", {wxID_OK}, wxID_OK, L"Сохранено", true},
        {"cancel", {wxID_CANCEL}, wxID_CANCEL, L"Вагон", false},
        {"apply_then_cancel", {wxID_APPLY, wxID_CANCEL}, wxID_CANCEL, L"Сохранено", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The case before may have saved a new name, so registry and file go back to the same
        // start before the bytes are read.
        registry.GetOption(L"NAME").SetValue(L"Вагон");
        registry.SaveToFile();
        const std::string before = ReadBytes(Path("test.options"));
        VOptionsDialog modal(nullptr, L"Настройка системы", registry);
        // Queued now and run by the modal loop. Capturing by reference works because ShowModal
        // returns, and the call is over, before this turn of the loop ends.
        modal.CallAfter([&modal, &c] {
            modal.GetGrid()->SetPropertyValue(L"NAME", wxString(L"Сохранено"));
            for (const int id : c.clicks)
                Click(modal, id);
        });
        EXPECT_EQ(modal.ShowModal(), c.result);
        EXPECT_EQ(registry.GetOption(L"NAME").GetValue(), c.name);
        // A written file is read back by value; for the cancelled case the bytes have to be the
        // same.
        if (c.written)
            EXPECT_EQ(FileValues().at(L"NAME"), L"Сохранено");
        else
            EXPECT_EQ(ReadBytes(Path("test.options")), before);
    }
}

TEST_F(OptionsDialogTest, VehicleIdentifierTakesLatinLettersAndDigitsOnly)
{
    VDetectOptions detect(Path("detect.options"));
    detect.SetSaveOnDestroy(false);
    detect.SaveToFile();
    // Blanks and tabs at the ends are cut before the check, so "  AB12  " passes as AB12, while "
    // A B " keeps its inner blank and fails. The fifth case begins with a Cyrillic А. For a
    // refused entry the stored value is the empty one set before the case.
    const struct
    {
        const wchar_t* entered;
        bool passes;
        const wchar_t* stored;
    } cases[] = {
        {L"AB12cd", true, L"AB12cd"},  {L"  AB12  ", true, L"AB12"}, {L"\tAB12 ", true, L"AB12"},
        {L"", true, L""},              {L"АB12", false, L""},        {L"AB-12", false, L""},
        {L"AB 12", false, L""},        {L" A B ", false, L""},
    };
    for (const auto& c : cases)
    {
        // The brackets make blanks at the ends visible in a failure message.
        SCOPED_TRACE(WStringToUtf8(std::wstring(L"[") + c.entered + L"]"));
        // Without this, a refused case would find the identifier that the last passing case
        // stored.
        detect.GetOption(L"VPS_VEKTON").SetValue(L"");
        detect.SaveToFile();
        const std::string before = ReadBytes(Path("detect.options"));
        // The recorder collects over the whole test, and a refused case has to add exactly one
        // box.
        boxes.Clear();
        VOptionsDialog& shown = Open(detect, L"Настройка расшифровки");
        shown.GetGrid()->SetPropertyValue(L"VPS_VEKTON", wxString(c.entered));
        EXPECT_EQ(shown.ApplyOptions(), c.passes);
        EXPECT_EQ(detect.GetOption(L"VPS_VEKTON").GetValue(), c.stored);
        if (c.passes)
            EXPECT_TRUE(boxes.GetBoxes().empty());
        else
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].text,
                      L"Идентификатор вагона ВЕКТОН должен содержать только латинские символы и цифры!");
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка настройки");
            // The mask leaves other style bits open and asks only for the button and the icon.
            EXPECT_EQ(boxes.GetBoxes()[0].style & (wxOK | wxICON_WARNING), wxOK | wxICON_WARNING);
            EXPECT_EQ(boxes.GetBoxes()[0].parent, shown.GetGrid());
            // The row keeps what was entered; the file stays.
            EXPECT_EQ(shown.GetGrid()->GetPropertyByName(L"VPS_VEKTON")->GetValueAsString(), c.entered);
            EXPECT_EQ(ReadBytes(Path("detect.options")), before);
        }
        // The next turn opens a new dialog into the same pointer, so this one has to go first.
        Close();
    }
    // The norm document and the fact curves that a control message asks for are items of their
    // rows, and applying them keeps them.
    VOptionsDialog& listing = Open(detect, L"Настройка расшифровки");
    const std::pair<const wchar_t*, const wchar_t*> items[] = {{L"INSTRUCTION", L"ГН-515"}, {L"PASSPORT", L"факт"}};
    for (const auto& [key, item] : items)
    {
        auto* row = dynamic_cast<wxEnumProperty*>(listing.GetGrid()->GetPropertyByName(key));
        ASSERT_NE(row, nullptr) << WStringToUtf8(key);
        // Index gives a position or wxNOT_FOUND, while the row is set by the choice's value; that
        // is why the value is looked up from the position below.
        const int index = row->GetChoices().Index(wxString(item));
        ASSERT_NE(index, wxNOT_FOUND) << WStringToUtf8(item);
        listing.GetGrid()->SetPropertyValue(key, static_cast<long>(row->GetChoices().GetValue(index)));
    }
    EXPECT_TRUE(listing.ApplyOptions());
    EXPECT_EQ(detect.GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    EXPECT_EQ(detect.GetOption(L"PASSPORT").GetValue(), L"факт");
    Close();
    // A registry without the row always passes.
    VOptionsDialog& other = Open(registry);
    EXPECT_TRUE(other.CheckOptions());
}

TEST_F(OptionsDialogTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user has; a read-only folder would not stop an administrator.
    WriteBytes(Path("blocker"), "a file where a folder should be");
    registry.SetFileName(Path("blocker") + L"/test.options");
    VOptionsDialog modal(nullptr, L"Настройка системы", registry);
    bool stayed = false;
    modal.CallAfter([&] {
        modal.GetGrid()->SetPropertyValue(L"NAME", wxString(L"Новое"));
        Click(modal, wxID_OK);
        // Asked between the two clicks: a failed save must not have ended the modal loop. The
        // cancel after it is what lets ShowModal return.
        stayed = modal.IsModal();
        Click(modal, wxID_CANCEL);
    });
    EXPECT_EQ(modal.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Не удалось записать файл конфигурации"), std::wstring::npos)
        << WStringToUtf8(boxes.GetBoxes()[0].text);
}

// The detection options as the user first sees them with one group opened: a caption band per
// group, and under the opened one a band per option of it.
TEST_F(OptionsDialogTest, GroupsShowAsCaptionBandsWithTheOpenedGroupsRowsBetween)
{
    VDetectOptions detect(Path("detect.options"));
    detect.SetSaveOnDestroy(false);
    VOptionsDialog& shown = Open(detect, L"Настройка расшифровки");
    VOptionsGrid& grid = *shown.GetGrid();
    // The group of the first option is taken as the topmost one in the grid; the counting of the
    // rows below depends on that.
    const std::wstring firstGroup = detect.GetAt(0).GetGroup();
    // Options are counted here, not rows, so the comparison at the end holds as long as each
    // option of this group has a row.
    std::size_t firstGroupRows = 0;
    std::set<std::wstring> groups;
    for (std::size_t i = 0; i < detect.GetCount(); ++i)
    {
        groups.insert(detect.GetAt(i).GetGroup());
        if (detect.GetAt(i).GetGroup() == firstGroup)
            ++firstGroupRows;
    }
    // Groups start collapsed. Opening just the first puts its rows between the first caption and
    // the second.
    grid.Expand(wxString(firstGroup));
    const VTestPicture picture = GrabPainted(grid);
    // The column read below lies 20 pixels from the right edge; this keeps it inside the picture.
    ASSERT_GT(picture.GetWidth(), 100);

    // Down a column near the right edge, through the value cells and the caption bands: runs of
    // the caption colour (the row lines have it too) and of white. A run of captions is as many
    // rows high as it holds captions; a white run between two caption runs is one option row.
    const wxColour caption = grid.GetCaptionBackgroundColour();
    // Splits a 0xRRGGBB number into its channels and lets each differ by up to 8. With a caption
    // of 240 in each channel, 0xEAF0F0 has red 234, differs by 6 and counts as caption.
    const auto isCaption = [&caption](std::uint32_t rgb) {
        const int r = static_cast<int>(rgb >> 16 & 0xff), g = static_cast<int>(rgb >> 8 & 0xff),
                  b = static_cast<int>(rgb & 0xff);
        return std::abs(r - caption.Red()) <= 8 && std::abs(g - caption.Green()) <= 8 &&
               std::abs(b - caption.Blue()) <= 8;
    };
    const int x = picture.GetWidth() - 20;
    const int rowHeight = static_cast<int>(grid.GetRowHeight());
    // Each run is a flag for the caption colour and a height in pixels, from top to bottom.
    // Neighbouring runs have different flags.
    std::vector<std::pair<bool, int>> runs;
    for (int y = 0; y < picture.GetHeight(); ++y)
    {
        const bool band = isCaption(picture.At(x, y));
        // A change of colour opens a run of height 0, which the increment after it raises to 1 for
        // the current pixel.
        if (runs.empty() || runs.back().first != band)
            runs.emplace_back(band, 0);
        ++runs.back().second;
    }
    std::size_t bands = 0;
    // Grows only while one caption has been passed, which means between the first caption and the
    // next. The thin lines between option rows cut the white there into one run per option.
    std::size_t rowsAfterFirstBand = 0;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        const auto [band, length] = runs[i];
        // A run one pixel high is a line between rows, not a caption. Otherwise the height is
        // divided with rounding: at a row height of 20, a run of 61 pixels gives (61 + 10) / 20 =
        // 3 captions.
        if (band && length > 1)
            bands += static_cast<std::size_t>((length + rowHeight / 2) / rowHeight);
        // The white below the last caption is the empty grid, not a row.
        else if (!band && i + 1 < runs.size() && bands == 1)
            ++rowsAfterFirstBand;
    }
    EXPECT_EQ(bands, groups.size());
    EXPECT_EQ(rowsAfterFirstBand, firstGroupRows);
}

// The file row's button asks through the chooser function of the process: the chosen path goes
// into the row, a cancelled choice leaves it.
TEST_F(OptionsDialogTest, FileRowAsksThroughTheChooserFunction)
{
    // This and the answer hide the fixture's members of the same names; the case installs its own
    // function and does not use AnswerChooser.
    std::vector<VFileChoice> asked;
    // Locals are destroyed in reverse order, so the guard declared next puts the former chooser
    // back while the two objects its function refers to still exist. A shared_ptr runs its deleter
    // even for a null pointer, so the guard needs no object.
    std::optional<VChosenFile> answer = VChosenFile{L"/layouts/chosen.xml", 0};
    // The chooser in force before comes back however the test ends.
    const std::shared_ptr<void> restore(nullptr, [previous = SetFileChooserFunction([&](const VFileChoice& choice) {
                                            asked.push_back(choice);
                                            return answer;
                                        })](void*) { SetFileChooserFunction(previous); });
    VOptionsDialog& shown = Open(registry);
    VOptionsGrid& grid = *shown.GetGrid();
    // The group has to be open before its row can be selected and get an editor.
    grid.Expand(wxString(L"Пути"));
    const auto press = [&grid] {
        // Selecting the property creates its editor, and the button beside the text is the
        // secondary control. These fatal checks leave the lambda only; the test body goes on.
        ASSERT_TRUE(grid.SelectProperty(L"LAYOUT_FILE", true));
        WaitFor([&grid] { return grid.GetEditorControlSecondary() != nullptr; }, "the property's button");
        wxWindow* button = grid.GetEditorControlSecondary();
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        FlushWindows();
    };
    press();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Файл графика");
    // The row's path "/data/layout.xml" reaches the chooser split into folder and file name, with
    // the option's title as the message.
    EXPECT_EQ(asked[0].folder, L"/data");
    EXPECT_EQ(asked[0].fileName, L"layout.xml");
    EXPECT_EQ(asked[0].parent, &grid);
    EXPECT_EQ(grid.GetPropertyByName(L"LAYOUT_FILE")->GetValueAsString(wxPG_FULL_VALUE), L"/layouts/chosen.xml");

    answer.reset();
    press();
    // The second request shows that the button did ask again, so the unchanged row below is due to
    // the cancelled choice.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(grid.GetPropertyByName(L"LAYOUT_FILE")->GetValueAsString(wxPG_FULL_VALUE), L"/layouts/chosen.xml");
}

// A choice whose value is not among its items (an older file's value, a default outside the list)
// shows no item and, applied untouched, keeps its value.
TEST_F(OptionsDialogTest, ChoiceOutsideItsItemsShowsNoneAndKeepsItsValue)
{
    VOptions choices;
    choices.AddGroup(L"Общие");
    choices.AddOption(VOption(1, L"SOURCE", L"Старый", L"Общие", L"Источник", L"Первый;Второй"));
    choices.AddOption(VOption(1, L"OTHER", L"Второй", L"Общие", L"Другой", L"Первый;Второй"));
    // "Старый" is not among the two items, and the index is then 2, one past the last.
    ASSERT_EQ(choices.GetOption(L"SOURCE").GetValueIndex(), 2u);
    VOptionsDialog& shown = Open(choices);
    auto* source = dynamic_cast<wxEnumProperty*>(shown.GetGrid()->GetPropertyByName(L"SOURCE"));
    ASSERT_NE(source, nullptr);
    // The row must hold no value at all. If it fell back to the first item, applying would
    // overwrite the old text with "Первый".
    EXPECT_TRUE(source->IsValueUnspecified());
    EXPECT_EQ(source->GetValueAsString(), L"");
    EXPECT_TRUE(shown.ApplyOptions());
    EXPECT_EQ(choices.GetOption(L"SOURCE").GetValue(), L"Старый");
    EXPECT_EQ(choices.GetOption(L"OTHER").GetValue(), L"Второй");
}

// "Экспорт" writes the rows as entered to the chosen file, passwords left out; the registry and
// its file stay.
TEST_F(OptionsDialogTest, ExportWritesTheRowsWithoutThePasswords)
{
    VOptionsDialog& shown = Open(registry);
    shown.GetGrid()->SetPropertyValue(L"NAME", wxString(L" Вагон 3 "));
    shown.GetGrid()->SetPropertyValue(L"MODE", 0L);
    // Has to come before the click, since the chooser is asked while the click is handled.
    AnswerChooser(Path("copy.options"));
    Click(shown, VOptionsDialog::ID_EXPORT);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Открыть файл...");
    EXPECT_EQ(asked[0].fileTypes, L"Все файлы(*.*)|*.*");
    EXPECT_EQ(asked[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(asked[0].parent, &shown);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    const std::string written = ReadBytes(Path("copy.options"));
    // Both the password's value and its key have to be absent, so not even an empty entry is
    // written.
    EXPECT_EQ(written.find("секрет"), std::string::npos);
    EXPECT_EQ(written.find("DB_PASSWORD"), std::string::npos);
    VOptions fresh = registry;
    fresh.ResetToDefaults();
    // A third text, neither the default nor the registry's. It can only survive the load if the
    // file has no entry for the password.
    fresh.GetOption(L"DB_PASSWORD").SetValue(L"другой");
    fresh.Load(Path("copy.options"));
    const std::map<std::wstring, std::wstring> expected = {
        {L"NAME", L"Вагон 3"}, {L"MODE", L"Да"}, {L"DB_PASSWORD", L"другой"}, {L"DATA_FOLDER", L"/data/trips"},
        {L"LAYOUT_FILE", L"/data/layout.xml"}, {L"LINE_COLOUR", L"#FF0000"}, {L"HIDDEN", L"7"}};
    EXPECT_EQ(Values(fresh), expected);
    EXPECT_EQ(registry.GetOption(L"NAME").GetValue(), L"Вагон");
    EXPECT_EQ(ReadBytes(Path("test.options")), savedFile);

    // A cancelled choice writes nothing.
    WriteBytes(Path("copy.options"), "old");
    AnswerChooser(std::nullopt);
    Click(shown, VOptionsDialog::ID_EXPORT);
    // The requests add up over the test: one from the first export and one from this.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(ReadBytes(Path("copy.options")), "old");
}

// No check runs for an export: an identifier "Применить" refuses is written all the same.
TEST_F(OptionsDialogTest, ExportWritesAnInvalidVehicleIdentifier)
{
    VDetectOptions detect(Path("detect.options"));
    detect.SetSaveOnDestroy(false);
    VOptionsDialog& shown = Open(detect, L"Настройка расшифровки");
    // Breaks the rule twice, with a Cyrillic letter and a hyphen.
    shown.GetGrid()->SetPropertyValue(L"VPS_VEKTON", wxString(L"Ж-1"));
    AnswerChooser(Path("detect.export"));
    Click(shown, VOptionsDialog::ID_EXPORT);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // A separate registry reads the export back, so the value found there comes from the file and
    // not from the dialog.
    VDetectOptions fresh(Path("fresh.options"));
    fresh.SetSaveOnDestroy(false);
    fresh.Load(Path("detect.export"));
    EXPECT_EQ(fresh.GetOption(L"VPS_VEKTON").GetValue(), L"Ж-1");
    EXPECT_EQ(detect.GetOption(L"VPS_VEKTON").GetValue(), L"");
}

TEST_F(OptionsDialogTest, ExportThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    WriteBytes(Path("blocker"), "a file where a folder should be");
    // The chooser answers normally here; writing to the chosen path is what fails, because its
    // parent is a plain file.
    const std::wstring target = Path("blocker") + L"/copy.options";
    AnswerChooser(target);
    VOptionsDialog modal(nullptr, L"Настройка системы", registry);
    bool stayed = false;
    modal.CallAfter([&] {
        Click(modal, VOptionsDialog::ID_EXPORT);
        // The dialog has to be still modal after the failed export, before the cancel ends it.
        stayed = modal.IsModal();
        Click(modal, wxID_CANCEL);
    });
    EXPECT_EQ(modal.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось записать файл конфигурации " + target);
    EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_ERROR, wxICON_ERROR);
}

// "Импорт" fills the rows from the file's registered options; the registry and its file change
// only with "Применить", and the password stays as it was.
TEST_F(OptionsDialogTest, ImportFillsTheRowsAndReachesTheFileOnlyWithApply)
{
    // NAME and LINE_COLOUR have to come through, UNKNOWN is not registered and is passed over, and
    // the file's password must not replace "секрет". The lines end in CR LF, and neither sign may
    // end up in a value.
    WriteBytes(Path("in.options"), "// Общие : Название\r\nNAME=Импорт\r\n// чужое\r\nUNKNOWN=1\r\n"
                                   "// Общие : Пароль\r\nDB_PASSWORD=подмена\r\n"
                                   "// Пути : Цвет линии\r\nLINE_COLOUR=#00FF00\r\n");
    VOptionsDialog& shown = Open(registry);
    VOptionsGrid& grid = *shown.GetGrid();
    // Entered by hand and absent from the file: a grid refilled from the registry on import would
    // show "/data/trips" again.
    grid.SetPropertyValue(L"DATA_FOLDER", wxString(L"/entered"));
    AnswerChooser(Path("in.options"));
    Click(shown, VOptionsDialog::ID_IMPORT);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Открыть файл...");
    EXPECT_EQ(asked[0].fileTypes, L"Все файлы(*.*)|*.*");
    EXPECT_EQ(asked[0].style & wxFD_OPEN, wxFD_OPEN);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(grid.GetPropertyByName(L"NAME")->GetValueAsString(), L"Импорт");
    EXPECT_EQ(grid.GetPropertyByName(L"DATA_FOLDER")->GetValueAsString(), L"/entered");
    // The plain text would be stars, so the full value is needed to see which password the row
    // holds.
    EXPECT_EQ(grid.GetPropertyByName(L"DB_PASSWORD")->GetValueAsString(wxPG_FULL_VALUE), L"секрет");
    wxColour colour;
    colour << grid.GetPropertyByName(L"LINE_COLOUR")->GetValue();
    EXPECT_EQ(colour, wxColour(0, 255, 0));
    EXPECT_EQ(registry.GetOption(L"NAME").GetValue(), L"Вагон");
    EXPECT_EQ(ReadBytes(Path("test.options")), savedFile);

    Click(shown, wxID_APPLY);
    // The values come from three places: name and colour from the file, the folder from the entry
    // by hand, the rest from the registry.
    const std::map<std::wstring, std::wstring> expected = {
        {L"NAME", L"Импорт"},  {L"MODE", L"Нет"}, {L"DB_PASSWORD", L"секрет"}, {L"DATA_FOLDER", L"/entered"},
        {L"LAYOUT_FILE", L"/data/layout.xml"}, {L"LINE_COLOUR", L"#00FF00"}, {L"HIDDEN", L"7"}};
    EXPECT_EQ(Values(registry), expected);
    EXPECT_EQ(FileValues(), expected);
}

// A file that cannot be imported leaves the rows and the copy, is shown and logged.
TEST_F(OptionsDialogTest, ImportThatFailsLeavesTheRowsAndSaysWhy)
{
    // Can be read, but its one key is not registered here. That is refused with its own message,
    // while the unregistered key in the import above did no harm beside known ones.
    WriteBytes(Path("foreign.options"), "// Расчет : Шаг\nSTEP=5\n");
    const struct
    {
        const char* title;
        std::wstring path;
        std::wstring text;
    } cases[] = {
        {"missing", Path("missing.options"), L"Не удалось открыть файл конфигурации " + Path("missing.options") + L"."},
        {"foreign", Path("foreign.options"),
         L"Файл " + Path("foreign.options") + L" не содержит ни одной настройки этого набора."},
    };
    VOptionsDialog& shown = Open(registry);
    VOptionsGrid& grid = *shown.GetGrid();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        boxes.Clear();
        // Entered anew for each case, so that a failed import which refilled the rows would show
        // "Вагон".
        grid.SetPropertyValue(L"NAME", wxString(L"Введено"));
        AnswerChooser(c.path);
        Click(shown, VOptionsDialog::ID_IMPORT);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.text);
        EXPECT_TRUE(Logged(c.text));
        EXPECT_EQ(grid.GetPropertyByName(L"NAME")->GetValueAsString(), L"Введено");
        // Looks at the grid's copy of the options, which a failed import has to leave as well.
        EXPECT_EQ(grid.GetOptions().GetOption(L"MODE").GetValue(), L"Нет");
        EXPECT_EQ(ReadBytes(Path("test.options")), savedFile);
    }
}

// "По умолчанию" shows the defaults; "Отмена" then leaves the registry and its file.
TEST_F(OptionsDialogTest, DefaultsThenCancelLeaveTheRegistryAndItsFile)
{
    // Both values are moved away from their defaults, so that the effect of the button can be
    // seen.
    registry.GetOption(L"NAME").SetValue(L"Изменено");
    registry.GetOption(L"MODE").SetValue(L"Да");
    registry.SaveToFile();
    const std::string before = ReadBytes(Path("test.options"));
    VOptionsDialog modal(nullptr, L"Настройка системы", registry);
    std::wstring shownName;
    // No choice has the value -1, so it would show that the queued call never ran.
    long shownMode = -1;
    modal.CallAfter([&] {
        Click(modal, VOptionsDialog::ID_DEFAULTS);
        // Read inside the call, between the two clicks, while the defaults are on show.
        shownName = modal.GetGrid()->GetPropertyByName(L"NAME")->GetValueAsString().ToStdWstring();
        shownMode = modal.GetGrid()->GetPropertyByName(L"MODE")->GetValue().GetLong();
        Click(modal, wxID_CANCEL);
    });
    EXPECT_EQ(modal.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(shownName, L"Вагон");
    // The default "Нет" is the second item, index 1, and not the "Да" set above, which is index 0.
    EXPECT_EQ(shownMode, 1);
    EXPECT_EQ(registry.GetOption(L"NAME").GetValue(), L"Изменено");
    EXPECT_EQ(registry.GetOption(L"MODE").GetValue(), L"Да");
    EXPECT_EQ(ReadBytes(Path("test.options")), before);
}

// The editor over the detection options as it opens: the grid of collapsed groups, the column of
// "Экспорт", "Импорт", "По умолчанию" beside it and the row of the three ending buttons below.
TEST_F(OptionsDialogTest, Picture)
{
    VDetectOptions detect(Path("detect.options"));
    detect.SetSaveOnDestroy(false);
    VOptionsDialog& shown = Open(detect, L"Настройка расшифровки");
    // The whole dialog is compared, so a change to the groups of the detection options can alter
    // this picture just as a change of the layout can.
    EXPECT_TRUE(MatchesGolden(GrabPainted(shown), UiGolden("optionsdialog.png"), TEXT_PICTURE));
}
