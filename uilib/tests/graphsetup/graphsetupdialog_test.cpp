/*
 * Drives the graph setup dialog through its real controls and checks the screen, the layout in
 * memory and the file on disk against one another. A test saves a layout into the scratch folder,
 * opens the dialog on it and hands RunModal a function that runs inside the modal loop. The steps
 * change controls, send the events a user's action would cause, and read the result from
 * GetLayout. Message boxes go to a recorder that answers No, so no box waits for a user. File
 * checks come after the loop has ended, as the dialog object outlives it.
 */
#include "uilib/graphsetup/graphsetupdialog.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/charts/graphicstree.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Controls are drawn by the toolkit's theme, whose shading may move by a step between versions.
constexpr VPictureTolerance WINDOW_PICTURE = {64, 0.02};

// Binary mode keeps line ends as they are, so two reads compare byte for byte. A file that can't
// be opened gives an empty string.
std::string ReadBytes(const std::wstring& path)
{
    std::ifstream file(ToFsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the
// dialog can read the file at once.
void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
}

// Replaces the first match alone. A missing text is recorded as a failure and the input comes back
// unchanged, so the test goes on but can't pass by editing nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A layout of two areas: "Уровень" with two graphs, "ШК" with one.
VChartLayout TwoAreaLayout()
{
    VChartLayout layout;
    layout.SetName(L"Профиль пути");
    layout.SetGroup(L"Станционные");
    for (const auto& [name, graphs] : std::vector<std::pair<std::wstring, std::vector<std::wstring>>>{
             {L"Уровень", {L"Уровень", L"Перекос"}}, {L"ШК", {L"ШК"}}})
    {
        VAreaLayout area;
        area.name = name;
        area.relSize = 50;
        // The first area takes 0 to 50 and the second 50 to 100, so together they fill the page
        // and one more unit on the second goes past its end.
        area.relPos = layout.areas.empty() ? 0 : 50;
        for (const std::wstring& graphName : graphs)
        {
            VGraphLayout graph;
            graph.name = graphName;
            area.axes.graphs.push_back(graph);
        }
        layout.areas.push_back(area);
    }
    return layout;
}

// Fixture that owns the scratch folder, the box recorder and the dialog. Open builds the dialog
// and RunModal shows it; the helpers that reach for a control, the tree or a page need a dialog
// that Open has made. Members are destroyed in reverse order, so the folder goes last.
class GraphSetupDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // Made before any dialog, because the constructor itself can show a box when the file
        // can't be read.
        boxes = std::make_unique<VMessageBoxRecorder>(wxNO);
    }

    void TearDown() override
    {
        dialog.reset();
        if (wxTheApp)
            FlushWindows();
    }

    void Open(const std::wstring& path, const std::wstring& filter = L"station")
    {
        dialog = std::make_unique<VGraphSetupDialog>(nullptr, FromFsPath(folder.GetPath()), path, filter);
    }

    // Runs the dialog modally, the steps inside its modal loop once it is shown; a dialog the
    // steps leave open is cancelled, and a dialog stuck for ten seconds is ended with -1.
    int RunModal(const std::function<void()>& steps)
    {
        dialog->SetSize(wxRect(0, 0, 1000, 760));
        // Queued ahead of the modal loop, which runs it, as ShowModalWithin returns after the loop
        // has ended. An ASSERT that fails in the steps leaves just their function, and the dialog
        // is still cancelled below.
        dialog->CallAfter([this, steps] {
            WaitForPainted(*dialog);
            steps();
            if (dialog->IsModal())
                Press(wxID_CANCEL);
        });
        return ShowModalWithin(*dialog);
    }

    // Throws for a missing id and for a control of another class alike, since the cast gives null
    // for both. FindWindow returns the first match, so ids shared by several controls need a
    // search of their own.
    template <class Control>
    Control& Find(int id) const
    {
        auto* control = dynamic_cast<Control*>(dialog->FindWindow(id));
        if (!control)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    std::wstring Text(int id) const { return Find<wxTextCtrl>(id).GetValue().ToStdWstring(); }
    std::wstring Choice(int id) const { return Find<wxComboBox>(id).GetValue().ToStdWstring(); }

    // A button press as the user's click sends it.
    void Press(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        // ProcessWindowEvent runs the handlers before it returns, so the caller can look at the
        // outcome on the next line.
        button->ProcessWindowEvent(press);
        FlushWindows();
    }
    // A check box or radio button clicked into the state given.
    template <class Control>
    void Click(int id, bool value)
    {
        Control& control = Find<Control>(id);
        // SetValue changes the box without sending an event, so the click is built and sent by
        // hand below.
        control.SetValue(value);
        wxCommandEvent click(std::is_same_v<Control, wxCheckBox> ? wxEVT_CHECKBOX : wxEVT_RADIOBUTTON, id);
        click.SetEventObject(&control);
        click.SetInt(value);
        control.ProcessWindowEvent(click);
        FlushWindows();
    }
    void Type(int id, const std::wstring& text)
    {
        // SetValue of a text control sends its own text event, so none is built here.
        Find<wxTextCtrl>(id).SetValue(text);
        FlushWindows();
    }

    // The tree item of the area, or of the graph of the area; the root for area -1.
    wxTreeItemId Item(int area, int graph = -1) const
    {
        // Goes down one level per index and stops at the first negative one. Item(0, 1) takes the
        // root's first child and then that child's second; Item(-1) stays at the root.
        VGraphicsTree& tree = *dialog->GetTree();
        wxTreeItemId item = tree.GetRootItem();
        for (int index : {area, graph})
        {
            if (index < 0)
                break;
            wxTreeItemIdValue cookie;
            // From here item is a child, so the loop below asks for its parent to step along the
            // siblings.
            item = tree.GetFirstChild(item, cookie);
            for (int i = 0; i < index && item.IsOk(); ++i)
                item = tree.GetNextChild(tree.GetItemParent(item), cookie);
        }
        return item;
    }
    void Select(int area, int graph = -1)
    {
        // Selecting by code sends the same selection events as a click on the item, which makes
        // the dialog change its pages.
        dialog->GetTree()->SelectItem(Item(area, graph));
        FlushWindows();
    }

    // The notebook's pages as (page window, title).
    std::vector<std::pair<wxWindow*, std::wstring>> Pages() const
    {
        // The windows still belong to the notebook; tests compare the pointers with PageOf to tell
        // which page is shown.
        std::vector<std::pair<wxWindow*, std::wstring>> pages;
        wxAuiNotebook& notebook = *dialog->GetNotebook();
        for (std::size_t i = 0; i < notebook.GetPageCount(); ++i)
            pages.emplace_back(notebook.GetPage(i), notebook.GetPageText(i).ToStdWstring());
        return pages;
    }
    // The panel holding the control.
    wxWindow* PageOf(int id) const { return dialog->FindWindow(id)->GetParent(); }

    std::wstring SaveFile(const VChartLayout& layout, const std::wstring& name = L"Профиль.xml")
    {
        const std::wstring path = FromFsPath(folder.GetPath()) + L"/" + name;
        layout.Save(path);
        return path;
    }

    VScratchFolder folder;
    std::unique_ptr<VMessageBoxRecorder> boxes;
    std::unique_ptr<VGraphSetupDialog> dialog;
};

TEST_F(GraphSetupDialogTest, ANewLayoutShowsTheDefaultsOnTheLayoutPage)
{
    Open(L"", L"station");
    RunModal([this] {
        const wxTreeItemId root = dialog->GetTree()->GetRootItem();
        EXPECT_EQ(dialog->GetTree()->GetItemText(root), L"График");
        EXPECT_EQ(dialog->GetTree()->GetChildrenCount(root), 0u);
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].first, PageOf(ID_LAYOUT_NAME));
        EXPECT_EQ(pages[0].second, L"Основные настройки");
        EXPECT_EQ(pages[1].second, L"Дополнительные настройки");
        EXPECT_EQ(Text(ID_LAYOUT_NAME), L"График");
        EXPECT_EQ(Text(ID_LAYOUT_GROUP), L"");
        // The loop relies on the four margin ids following one another from ID_LEFT_MARGIN.
        const int margins[] = {15, 10, 0, 0};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Find<wxSpinCtrl>(ID_LEFT_MARGIN + i).GetValue(), margins[i]) << i;
        EXPECT_EQ(Choice(ID_APRINFO_SOURCE), L"База данных");
        EXPECT_EQ(Text(ID_SCALE_X), L"100");
        EXPECT_EQ(Choice(ID_PATH_BOUNDS), L"По измерениям");
        EXPECT_EQ(Choice(ID_ACTUAL_DATE), L"Дата поездки");
        EXPECT_EQ(dialog->GetLayout().filter, L"station");
    });
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(GraphSetupDialogTest, AFileWithoutANameOpensWithAnEmptyName)
{
    VChartLayout layout = TwoAreaLayout();
    // No area or graph has this name, so the first match in the file is the layout's own
    // attribute.
    layout.SetName(L"Безымянный");
    const std::wstring path = SaveFile(layout);
    WriteBytes(path, Replaced(ReadBytes(path), "name=\"Безымянный\"", ""));
    Open(path);
    RunModal([this] {
        EXPECT_EQ(Text(ID_LAYOUT_NAME), L"");
        EXPECT_EQ(Text(ID_LAYOUT_GROUP), L"Станционные");
        // With false just the two areas are counted; their three graphs would make it five.
        EXPECT_EQ(dialog->GetTree()->GetChildrenCount(dialog->GetTree()->GetRootItem(), false), 2u);
    });
    EXPECT_TRUE(boxes->GetBoxes().empty());
}

TEST_F(GraphSetupDialogTest, EachTreeLevelShowsItsPagesAndTheChosenPageStays)
{
    Open(SaveFile(TwoAreaLayout()));
    RunModal([this] {
        Select(1);
        auto pages = Pages();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].first, PageOf(ID_AREA_NAME));
        EXPECT_EQ(pages[1].first, PageOf(ID_SHOW_FRAME));
        EXPECT_EQ(Text(ID_AREA_NAME), L"ШК");
        EXPECT_EQ(Find<wxSpinCtrl>(ID_REL_POS).GetValue(), 50);
        // The second page chosen on an area is the page shown for a graph.
        dialog->GetNotebook()->SetSelection(1);
        FlushWindows();
        Select(0, 1);
        pages = Pages();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].first, PageOf(ID_GRAPH_NAME));
        EXPECT_EQ(pages[1].first, PageOf(ID_CLIP));
        // The page is kept by its index, as the windows differ between the levels: index 1 was the
        // page of ID_SHOW_FRAME and is now that of ID_CLIP.
        EXPECT_EQ(dialog->GetNotebook()->GetSelection(), 1);
        EXPECT_EQ(Text(ID_GRAPH_NAME), L"Перекос");
        Select(-1);
        EXPECT_EQ(Pages()[0].first, PageOf(ID_LAYOUT_NAME));
        EXPECT_EQ(dialog->GetNotebook()->GetSelection(), 1);
        EXPECT_EQ(Text(ID_LAYOUT_NAME), L"Профиль пути");
    });
}

TEST_F(GraphSetupDialogTest, CancelAfterEditsLeavesTheFileAsItWas)
{
    const std::wstring path = SaveFile(TwoAreaLayout());
    const std::string before = ReadBytes(path);
    Open(path);
    const int result = RunModal([this] {
        Type(ID_LAYOUT_NAME, L"Другое имя");
        Select(0);
        Type(ID_AREA_NAME, L"Новая область");
        Select(0, 0);
        Type(ID_GRAPH_NAME, L"Новый график");
        Type(ID_WIDTH, L"0.5");
        // Typed text reaches the tree and the layout in memory at once, before OK or Cancel; the
        // file is what Cancel must leave alone.
        EXPECT_EQ(dialog->GetTree()->GetItemText(Item(0, 0)), L"Новый график");
        EXPECT_EQ(dialog->GetLayout().areas[0].axes.graphs[0].width, 0.5);
        Press(wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(result, 5101);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(GraphSetupDialogTest, OkEndsOnlyAfterTheFileIsWrittenWithTheSavedNameAndGroupInTheFields)
{
    const std::wstring path = SaveFile(TwoAreaLayout());
    Open(path);
    const int result = RunModal([this] {
        Type(ID_LAYOUT_NAME, L"Другое имя");
        Type(ID_LAYOUT_GROUP, L"Мои графики");
        Select(1);
        Type(ID_AREA_NAME, L"Колея");
        Press(wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(result, 5100);
    EXPECT_EQ(Text(ID_LAYOUT_NAME), L"Другое имя");
    EXPECT_EQ(Text(ID_LAYOUT_GROUP), L"Мои графики");
    VChartLayout saved;
    saved.Load(path);
    EXPECT_EQ(saved, dialog->GetLayout());
    EXPECT_EQ(saved.name, L"Другое имя");
    EXPECT_EQ(saved.areas.at(1).name, L"Колея");
    EXPECT_EQ(saved.areas.at(1).axes.name, L"Колея");
}

TEST_F(GraphSetupDialogTest, ANewLayoutIsSavedIntoTheGraphicsFolderUnderItsName)
{
    Open(L"");
    const int result = RunModal([this] { Press(wxID_OK); });
    EXPECT_EQ(result, wxID_OK);
    VChartLayout saved;
    // With an empty path the file name is made from the layout's name, here График, in the folder
    // handed to Open.
    saved.Load(FromFsPath(folder.GetPath()) + L"/График.xml");
    EXPECT_EQ(saved.name, L"График");
    EXPECT_EQ(saved.filter, L"station");
}

TEST_F(GraphSetupDialogTest, AnAreaBeyondThePageKeepsTheDialogOpenAndWritesNothing)
{
    const std::wstring path = SaveFile(TwoAreaLayout());
    const std::string before = ReadBytes(path);
    Open(path);
    // Taken inside the steps, since RunModal cancels a dialog left open and IsModal would be false
    // afterwards.
    bool stillOpen = false;
    const int result = RunModal([&] {
        Select(1);
        // 51 in size from position 50 ends at 101, one past the page. The spin control sends no
        // event for SetValue, so the change is sent by hand.
        Find<wxSpinCtrl>(ID_REL_SIZE).SetValue(51);
        wxSpinEvent change(wxEVT_SPINCTRL, ID_REL_SIZE);
        change.SetEventObject(&Find<wxSpinCtrl>(ID_REL_SIZE));
        change.SetPosition(51);
        Find<wxSpinCtrl>(ID_REL_SIZE).ProcessWindowEvent(change);
        Press(wxID_OK);
        stillOpen = dialog->IsModal();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].text,
              L"Некорректно задан относительный размер или положение области:\nОбласть не должна выходить за границы");
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(GraphSetupDialogTest, AFileThatCannotBeReadOpensWithDefaultsAndIsNotOverwrittenWithoutConsent)
{
    const std::wstring path = SaveFile(TwoAreaLayout());
    WriteBytes(path, Replaced(ReadBytes(path), "left_margin=\"15\"", "left_margin=\"пятнадцать\""));
    const std::string before = ReadBytes(path);
    Open(path);
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes->GetBoxes()[0].parent, nullptr);
    // Cleared so that the first box found later is the one OK brings up.
    boxes->Clear();
    bool openAfterNo = false;
    const int result = RunModal([&] {
        // Not the state of a new layout: there the name is График, here it is empty as in a plain
        // VChartLayout.
        EXPECT_EQ(dialog->GetLayout(), VChartLayout());
        EXPECT_EQ(Text(ID_LAYOUT_NAME), L"");
        EXPECT_EQ(dialog->GetTree()->GetChildrenCount(dialog->GetTree()->GetRootItem()), 0u);
        // The question is answered No.
        Press(wxID_OK);
        openAfterNo = dialog->IsModal();
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_FALSE(boxes->GetBoxes().empty());
    // wxYES_NO is two flags, so the masked style is compared with both; a plain non-zero test
    // would pass with one.
    EXPECT_EQ(boxes->GetBoxes()[0].style & wxYES_NO, wxYES_NO);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(GraphSetupDialogTest, AFailedWriteKeepsTheDialogOpenWithItsEdits)
{
    // A folder of its own can be removed during the test while the scratch folder stays.
    const auto subfolder = folder / "layouts";
    std::filesystem::create_directory(subfolder);
    const std::wstring path = FromFsPath(subfolder) + L"/Профиль.xml";
    TwoAreaLayout().Save(path);
    Open(path);
    bool stillOpen = false;
    std::wstring nameAfter;
    RunModal([&] {
        Type(ID_LAYOUT_NAME, L"Правленый");
        // The folder goes while the dialog is open: the file cannot be written.
        std::filesystem::remove_all(subfolder);
        Press(wxID_OK);
        stillOpen = dialog->IsModal();
        nameAfter = Text(ID_LAYOUT_NAME);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(nameAfter, L"Правленый");
    EXPECT_EQ(dialog->GetLayout().name, L"Правленый");
    ASSERT_EQ(boxes->GetBoxes().size(), 1u);
    EXPECT_EQ(boxes->GetBoxes()[0].caption, L"Ошибка");
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(path)));
}

TEST_F(GraphSetupDialogTest, TheScaleControlsFollowTheirBoxesAndKeepTheTypedLimit)
{
    Open(SaveFile(TwoAreaLayout()));
    RunModal([this] {
        Select(0);
        // Reads the layout afresh on each call, so each check sees the value stored by the step
        // before it.
        const auto minimum = [this] { return dialog->GetLayout().areas[0].axes.minY; };
        EXPECT_FALSE(Find<wxTextCtrl>(ID_MIN_Y).IsEnabled());
        EXPECT_FALSE(Find<wxTextCtrl>(ID_SCALE_Y).IsEnabled());
        Click<wxCheckBox>(ID_MIN_AUTO, false);
        EXPECT_TRUE(Find<wxTextCtrl>(ID_MIN_Y).IsEnabled());
        EXPECT_EQ(minimum(), L"");
        Type(ID_MIN_Y, L"-5");
        EXPECT_EQ(minimum(), L"-5");
        Click<wxCheckBox>(ID_MIN_AUTO, true);
        EXPECT_FALSE(Find<wxTextCtrl>(ID_MIN_Y).IsEnabled());
        // The field and the layout differ here: -5 stays on screen while auto is stored.
        EXPECT_EQ(Text(ID_MIN_Y), L"-5");
        EXPECT_EQ(minimum(), L"auto");
        Click<wxRadioButton>(ID_SCALE_MODE, true);
        EXPECT_EQ(dialog->GetLayout().areas[0].axes.scaleMethod, L"Масштаб");
        EXPECT_TRUE(Find<wxTextCtrl>(ID_SCALE_Y).IsEnabled());
        // Scale mode disables the box for the automatic minimum, while the stored auto survives
        // the switch, as the check after the next click shows.
        EXPECT_FALSE(Find<wxCheckBox>(ID_MIN_AUTO).IsEnabled());
        Click<wxRadioButton>(ID_LIMITS_MODE, true);
        EXPECT_EQ(dialog->GetLayout().areas[0].axes.scaleMethod, L"Предельные значения");
        EXPECT_EQ(minimum(), L"auto");
        EXPECT_FALSE(Find<wxTextCtrl>(ID_SCALE_Y).IsEnabled());
    });
}

TEST_F(GraphSetupDialogTest, TheColourRowsShowTheGraphsColoursAndStoreTheSlidersAlpha)
{
    VChartLayout layout = TwoAreaLayout();
    // Each colour is red, green, blue and alpha, two hex digits each: 0xff000010 is red with alpha
    // 0x10. Three of the ten line colours are set, each with a different alpha.
    layout.areas[0].axes.graphs[0].SetColors(L"0xff000010;0x00ff0020;0x0000ff30");
    layout.areas[0].axes.graphs[0].SetFillColors(L"0x123456ff");
    Open(SaveFile(layout));
    RunModal([this] {
        Select(0, 0);
        // The ten pickers share one id, so Find would give the first alone; they are gathered from
        // the slider's parent instead.
        std::vector<wxColourPickerCtrl*> line;
        for (wxWindow* child : Find<wxSlider>(ID_LINE_ALPHA).GetParent()->GetChildren())
            if (child->GetId() == ID_LINE_COLOR)
                line.push_back(dynamic_cast<wxColourPickerCtrl*>(child));
        ASSERT_EQ(line.size(), 10u);
        EXPECT_EQ(line[0]->GetColour().GetRGB(), wxColour(0xff, 0, 0).GetRGB());
        EXPECT_EQ(line[2]->GetColour().GetRGB(), wxColour(0, 0, 0xff).GetRGB());
        for (std::size_t i = 3; i < line.size(); ++i)
            EXPECT_EQ(line[i]->GetColour().GetRGB(), wxColour(0xff, 0xff, 0xff).GetRGB()) << i;
        // The one slider shows 0x30, the alpha of the third colour, the last one set.
        EXPECT_EQ(Find<wxSlider>(ID_LINE_ALPHA).GetValue(), 0x30);
        // 128 is 0x80, the alpha looked for below. Moving the slider by code sends no scroll
        // event.
        Find<wxSlider>(ID_LINE_ALPHA).SetValue(128);
        wxScrollEvent moved(wxEVT_SCROLL_THUMBTRACK, ID_LINE_ALPHA, 128);
        moved.SetEventObject(&Find<wxSlider>(ID_LINE_ALPHA));
        Find<wxSlider>(ID_LINE_ALPHA).ProcessWindowEvent(moved);
        const VGraphLayout& graph = dialog->GetLayout().areas[0].axes.graphs[0];
        // The slider's alpha goes to all ten colours, and the seven that were not set are now
        // stored as white with it.
        EXPECT_EQ(graph.GetColorsText(), L"0xff000080;0x00ff0080;0x0000ff80;0xffffff80;0xffffff80;0xffffff80;"
                                         L"0xffffff80;0xffffff80;0xffffff80;0xffffff80");
        Press(ID_ROTATE_FILL);
        // The rotation moves 0x123456ff from the first place to the second and leaves the line
        // colours alone.
        EXPECT_EQ(graph.GetFillColorsText(), L"0xffffffff;0x123456ff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;"
                                             L"0xffffffff;0xffffffff;0xffffffff;0xffffffff");
        EXPECT_EQ(graph.GetColorsText().substr(0, 10), L"0xff000080");
    });
}

TEST_F(GraphSetupDialogTest, TheLayoutChoicesStoreZeroOnlyForTheirFirstText)
{
    Open(L"");
    RunModal([this] {
        struct Case
        {
            int id;
            std::uint32_t VChartLayout::*field;
            const wchar_t* zero;
            const wchar_t* one;
        };
        for (const Case& c : {Case{ID_APRINFO_SOURCE, &VChartLayout::aprinfoSource, L"База данных", L"Файл"},
                              Case{ID_PATH_BOUNDS, &VChartLayout::pathBounds, L"По измерениям", L"По выбранному участку"},
                              Case{ID_ACTUAL_DATE, &VChartLayout::actualDate, L"Текущая", L"Дата поездки"}})
        {
            SCOPED_TRACE(c.id);
            // The text for 1 is chosen first, so the 0 is seen to replace a 1 and not to be left
            // from the start.
            for (const auto& [text, value] : {std::pair{c.one, 1u}, std::pair{c.zero, 0u}})
            {
                wxComboBox& choice = Find<wxComboBox>(c.id);
                choice.SetStringSelection(text);
                wxCommandEvent chosen(wxEVT_COMBOBOX, c.id);
                chosen.SetEventObject(&choice);
                chosen.SetString(text);
                choice.ProcessWindowEvent(chosen);
                EXPECT_EQ(dialog->GetLayout().*c.field, value) << text;
            }
        }
        // The a-priori source can be typed: any text but the database's stores 1.
        Find<wxComboBox>(ID_APRINFO_SOURCE).SetValue(L"база данных");
        // Differs from the database's text in the case of its first letter, which is enough to
        // store 1.
        EXPECT_EQ(dialog->GetLayout().aprinfoSource, 1u);
    });
}

TEST_F(GraphSetupDialogTest, TheDataSourceControlsFollowTheExpression)
{
    VChartLayout layout = TwoAreaLayout();
    // The choice has no entry for this expression, so the graph opens with the typed source.
    layout.areas[0].axes.graphs[1].dataType = L"PARAMETER(NOT_LISTED)";
    Open(SaveFile(layout));
    RunModal([this] {
        const auto dataType = [this] { return dialog->GetLayout().areas[0].axes.graphs[1].dataType; };
        Select(0, 0);
        EXPECT_TRUE(Find<wxRadioButton>(ID_PREDEFINED_SOURCE).GetValue());
        EXPECT_EQ(Choice(ID_DATA_SOURCE), L"ШК (стандарт) [мм]");
        EXPECT_FALSE(Find<wxTextCtrl>(ID_EXPRESSION).IsEnabled());
        Select(0, 1);
        EXPECT_TRUE(Find<wxRadioButton>(ID_TYPED_SOURCE).GetValue());
        EXPECT_FALSE(Find<wxComboBox>(ID_DATA_SOURCE).IsEnabled());
        EXPECT_TRUE(Find<wxTextCtrl>(ID_EXPRESSION).IsEnabled());
        EXPECT_EQ(Text(ID_EXPRESSION), L"PARAMETER(NOT_LISTED)");
        // The text typed is an expression the choice lists; selecting the other graph and coming
        // back fills the controls anew and shows it as predefined.
        Type(ID_EXPRESSION, L"APRINFO_LEVEL");
        EXPECT_EQ(dataType(), L"APRINFO_LEVEL");
        Select(0, 0);
        Select(0, 1);
        EXPECT_TRUE(Find<wxRadioButton>(ID_PREDEFINED_SOURCE).GetValue());
        EXPECT_EQ(Choice(ID_DATA_SOURCE), L"Паспортные линии (уровень)");
        // Typed by hand, then back to the choice, which still shows its title.
        Click<wxRadioButton>(ID_TYPED_SOURCE, true);
        EXPECT_TRUE(Find<wxTextCtrl>(ID_EXPRESSION).IsEnabled());
        Type(ID_EXPRESSION, L"PARAMETER(OTHER)");
        Click<wxRadioButton>(ID_PREDEFINED_SOURCE, true);
        // Going back to the choice drops PARAMETER(OTHER) and stores the expression of the title
        // still shown.
        EXPECT_EQ(dataType(), L"APRINFO_LEVEL");
        EXPECT_EQ(Text(ID_EXPRESSION), L"APRINFO_LEVEL");
        EXPECT_FALSE(Find<wxTextCtrl>(ID_EXPRESSION).IsEnabled());
        wxComboBox& choice = Find<wxComboBox>(ID_DATA_SOURCE);
        choice.SetSelection(0);
        wxCommandEvent chosen(wxEVT_COMBOBOX, ID_DATA_SOURCE);
        chosen.SetEventObject(&choice);
        choice.ProcessWindowEvent(chosen);
        EXPECT_EQ(dataType(), L"PARAMETER(WIDTH)");
        EXPECT_EQ(Text(ID_EXPRESSION), L"PARAMETER(WIDTH)");
    });
}

TEST_F(GraphSetupDialogTest, TheThreePageSetsLookAsDesigned)
{
    VChartLayout layout = TwoAreaLayout();
    VGraphLayout& graph = layout.areas[0].axes.graphs[0];
    graph.SetColors(L"0xff0000ff;0x00ff00ff;0x0000ffff");
    graph.SetFillColors(L"0xffff00ff");
    Open(SaveFile(layout));
    RunModal([this] {
        struct Case
        {
            // Passed to Select as they are: -1 for the area shows the layout's pages, -1 for the
            // graph the area's.
            int area;
            int graph;
            const char* golden;
        };
        for (const Case& c : {Case{-1, -1, "graphsetuplayout.png"}, Case{0, -1, "graphsetuparea.png"},
                              Case{0, 0, "graphsetupgraph.png"}})
        {
            SCOPED_TRACE(c.golden);
            Select(c.area, c.graph);
            // No control has the focus, so that no caret blinks in the pictures.
            dialog->GetNotebook()->SetFocus();
            FlushWindows();
            EXPECT_TRUE(MatchesGolden(GrabPainted(*dialog), UiGolden(c.golden), WINDOW_PICTURE));
        }
    });
}

} // namespace
