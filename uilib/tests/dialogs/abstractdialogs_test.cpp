/*
 * Puts the uilib dialogs through their calls and checks what the objects hold after OK and after
 * Cancel. VModalPresser is created before a blocking call and uses a timer, so its press comes
 * from inside the dialog's own modal loop. VChooserAnswer works through wx's modal hook instead
 * and answers a file or folder chooser before it opens. The fixture supplies a painted parent
 * frame and removes it afterwards. The two tests at the end go through VParameterDrawing and check
 * which window the dialogs made by CreateUIInterfaces belong to.
 */
#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/dialogs/imageview.h"
#include "uilib/dialogs/inputdialog.h"
#include "uilib/dialogs/progressdialog.h"
#include "uilib/dialogs/propertydialog.h"
#include "uilib/dialogs/savefiledialog.h"
#include "uilib/dialogs/selectdirdialog.h"
#include "uilib/dialogs/selectitemdialog.h"
#include "uilib/dialogs/uiinterfaces.h"
#include "uilib/dialogs/webview.h"
#include "uilib/importexport/wxpropertydialog.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/frame.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Waits (bounded) for the modal dialog that the call under test opens, lets the test look at it
// and change it, then presses the button as a user does.
class VModalPresser
{
public:
    // Has to be created before the call that blocks: the timer ticks while the dialog's modal loop
    // runs, and the object must live until that call returns. An empty look means the button is
    // pressed without touching the dialog.
    VModalPresser(int button, std::function<void(wxDialog&)> look = {}) : button(button), look(std::move(look))
    {
        started = std::chrono::steady_clock::now();
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        timer.Start(30);
    }

    bool Pressed() const { return pressed; }

private:
    void Poll()
    {
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            // The list of top-level windows holds the frames too, and a dialog can exist before
            // its modal loop has begun. Ending such a dialog would leave the later loop without a
            // press, so both are passed over until the next tick.
            if (!dialog || !dialog->IsModal())
                continue;
            // Stopped before look and Press run, so that a further tick cannot press the same
            // button a second time.
            timer.Stop();
            if (look)
                look(*dialog);
            Press(*dialog);
            return;
        }
        // Gives up after the deadline with a test failure in place of polling on. Pressed() stays
        // false then.
        if (std::chrono::steady_clock::now() - started > WINDOW_DEADLINE)
        {
            timer.Stop();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    }

    // Ends the dialog with the wanted button: by an event sent through the control if there is one
    // with that id, otherwise by EndModal directly.
    void Press(wxDialog& dialog)
    {
        pressed = true;
        wxWindow* control = dialog.FindWindow(button);
        if (!control)
        {
            // Native choosers have no wx buttons.
            dialog.EndModal(button);
            return;
        }
        // ProcessEvent runs the handlers at once, and a command event travels up from the button
        // to the dialog. The dialog's own handling of the button therefore takes part, which
        // EndModal alone would pass by.
        wxCommandEvent click(wxEVT_BUTTON, button);
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }

    int button;
    std::function<void(wxDialog&)> look;
    wxTimer timer;
    std::chrono::steady_clock::time_point started;
    bool pressed = false;
};

// The desktop's own file and folder choosers run outside wx's buttons: they are answered where
// wx opens them, and what they would have shown is kept.
class VChooserAnswer : public wxModalDialogHook
{
public:
    // Registration is global to wx: while the object lives, modal dialogs are answered by it
    // whoever opens them. Keep it in a narrow scope around the call under test.
    explicit VChooserAnswer(int answer) : answer(answer) { Register(); }
    ~VChooserAnswer() override { Unregister(); }

    // wx calls this at the start of ShowModal. A result other than wxID_NONE becomes ShowModal's
    // result and the dialog is not displayed, so shown counts dialogs requested, not dialogs seen.
    int Enter(wxDialog* dialog) override
    {
        ++shown;
        parents.push_back(dialog->GetParent());
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog))
        {
            message = file->GetMessage();
            // Recorded for file dialogs; a folder chooser leaves the value as it was.
            overwritePrompt = file->HasFlag(wxFD_OVERWRITE_PROMPT);
        }
        else if (auto* folder = dynamic_cast<wxDirDialog*>(dialog))
        {
            message = folder->GetMessage();
        }
        return answer;
    }
    // The base class declares it pure virtual, so it needs a body even with nothing to do.
    void Exit(wxDialog*) override {}

    int answer;
    int shown = 0;
    // The window each chooser stood over.
    std::vector<wxWindow*> parents;
    wxString message;
    bool overwritePrompt = false;
};

// Owns the frame that serves as parent. A test that destroys the frame itself must set the pointer
// to null, as TearDown destroys whatever it still points to.
class AbstractDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"График", wxPoint(30, 30), wxSize(500, 400));
        frame->Show();
        WaitForPainted(*frame);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Destroy() on a top-level window defers the deletion, so pending windows are dealt with
        // here before the next test looks at the window list.
        FlushWindows();
    }

    wxFrame* frame = nullptr;
};

// One dialog object serves all the cases, so a preselection left over from the case before would
// show up as a wrong index.
TEST_F(AbstractDialogsTest, SelectItemPreselectsTheTextOrTheFirstAndKeepsTheSelectionUnlessConfirmed)
{
    VSelectItemDialog select(frame);
    // The second name stands at index 1 and again at index 3; the expected 1 shows that the first
    // match wins.
    select.SetItems({L"Левый", L"Правый", L"Оба", L"Правый"});
    struct Case
    {
        std::wstring preset;
        int preselected;
    };
    // The lower-case spelling of the second name gives 0, the same as an unknown text: names are
    // compared with case, and no match falls back to the first item.
    for (const Case& c : {Case{L"Правый", 1}, Case{L"правый", 0}, Case{L"Нет такого", 0}, Case{L"Оба", 2}})
    {
        SCOPED_TRACE(c.preset);
        select.SetSelection(c.preset);
        // Neither an index nor wxNOT_FOUND (-1), so the comparison below fails if the presser did
        // not get to look at the dialog.
        int shown = -2;
        wxString caption;
        VModalPresser ok(wxID_OK, [&](wxDialog& dialog) {
            caption = dialog.GetTitle();
            shown = dynamic_cast<wxSingleChoiceDialog&>(dialog).GetSelection();
        });
        EXPECT_TRUE(select.Show(L"Сторона", L"Выберите сторону"));
        EXPECT_EQ(caption, L"Сторона");
        EXPECT_EQ(shown, c.preselected);
        EXPECT_EQ(select.GetSelectionIndex(), c.preselected);
        // Three names are enough here, as the highest expected index is 2.
        EXPECT_EQ(select.GetSelection(), std::vector<std::wstring>({L"Левый", L"Правый", L"Оба"})[c.preselected]);
    }

    // The user picks another one and cancels: nothing changes.
    select.SetSelection(L"Оба");
    {
        // Moves the dialog's selection from 2 to 0 before cancelling. The checks after the block
        // would see index 0 if the object read the dialog in spite of the cancel.
        VModalPresser cancel(wxID_CANCEL,
                             [](wxDialog& dialog) { dynamic_cast<wxSingleChoiceDialog&>(dialog).SetSelection(0); });
        EXPECT_FALSE(select.Show(L"Сторона", L"Выберите сторону"));
    }
    EXPECT_EQ(select.GetSelection(), L"Оба");
    EXPECT_EQ(select.GetSelectionIndex(), 2);
}

TEST_F(AbstractDialogsTest, SelectItemWithoutChoicesIsNeverConfirmed)
{
    VSelectItemDialog select(frame);
    select.SetItems({L"Один"});
    select.SetSelection(L"Один");
    {
        // A confirmed choice comes first, so that the object holds a real selection when its list
        // is emptied.
        VModalPresser ok(wxID_OK);
        ASSERT_TRUE(select.Show(L"Выбор", L"Один из"));
    }
    select.SetItems({});
    select.SetSelection(L"Другой");
    VModalPresser ok(wxID_OK);
    EXPECT_FALSE(select.Show(L"Выбор", L"Пусто"));
    // Show returned false although OK was pressed. This line proves that the dialog did open and
    // that the result does not come from skipping it.
    EXPECT_TRUE(ok.Pressed());
    EXPECT_EQ(select.GetSelection(), L"Другой"); // as set, not as chosen
    // With an empty list the index is still 0, so the index alone does not tell that an item
    // exists; the result of Show does.
    EXPECT_EQ(select.GetSelectionIndex(), 0);
}

TEST_F(AbstractDialogsTest, InputKeepsTheEnteredTextOrTheDefault)
{
    VInputDialog input(frame);
    {
        wxString caption;
        wxString initial;
        // Reads the initial text before replacing it: the first is what the caller passed as
        // default, the second is what GetValue must return after OK.
        VModalPresser ok(wxID_OK, [&](wxDialog& dialog) {
            auto& entry = dynamic_cast<wxTextEntryDialog&>(dialog);
            caption = entry.GetTitle();
            initial = entry.GetValue();
            entry.SetValue(L"Кривая 7");
        });
        EXPECT_TRUE(input.Ask(L"Комментарий кривой", L"Кривая"));
        EXPECT_EQ(caption, L"Комментарий кривой");
        EXPECT_EQ(initial, L"Кривая");
    }
    EXPECT_EQ(input.GetValue(), L"Кривая 7");
    {
        // Three texts compete here: the one kept from the first round, the one typed now and the
        // default passed to Ask. After a cancel the default wins.
        VModalPresser cancel(wxID_CANCEL,
                             [](wxDialog& dialog) { dynamic_cast<wxTextEntryDialog&>(dialog).SetValue(L"другое"); });
        EXPECT_FALSE(input.Ask(L"Комментарий кривой", L"по умолчанию"));
    }
    EXPECT_EQ(input.GetValue(), L"по умолчанию"); // not the previous value
}

TEST_F(AbstractDialogsTest, PropertiesKeepTheFirstValueAndTakeEditsOnlyWhenSaved)
{
    VPropertyDialog properties(frame);
    // Two names are added twice each, out of alphabetical order and through both forms of
    // AddProperty. A repeated name neither replaces the value nor adds to the count, so 2 remain.
    properties.AddProperty(L"Б", L"2");
    properties.AddProperty({L"А", L"1"});
    properties.AddProperty(L"Б", L"другое");
    properties.AddProperty({L"А", L"другое"});
    EXPECT_EQ(properties.GetCount(), 2u);
    EXPECT_EQ(properties.GetValue(L"Б"), L"2");
    EXPECT_EQ(properties.GetValue(L"А"), L"1");
    // An unknown name gives an empty text, which the caller cannot tell from a property whose
    // value is empty.
    EXPECT_EQ(properties.GetValue(L"В"), L"");

    std::vector<std::wstring> labels;
    {
        VModalPresser cancel(wxID_CANCEL, [](wxDialog& dialog) {
            // Properties are shown sorted by name, so row 0 is the one added second, with the
            // value 1. The edit to 9 must be lost with the cancel.
            dynamic_cast<VwxPropertyDialog&>(dialog).GetGrid()->SetCellValue(0, 0, L"9");
        });
        EXPECT_FALSE(properties.Show(L"Свойства"));
    }
    EXPECT_EQ(properties.GetValue(L"А"), L"1");
    {
        wxString title;
        wxString saveLabel;
        VModalPresser save(wxID_OK, [&](wxDialog& dialog) {
            title = dialog.GetTitle();
            // The button carries the id wxID_OK under its own label; the presser finds it by the
            // id.
            saveLabel = dialog.FindWindow(wxID_OK)->GetLabel();
            wxGrid* grid = dynamic_cast<VwxPropertyDialog&>(dialog).GetGrid();
            // Names are the grid's row labels, which leaves the values in column 0.
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                labels.push_back(grid->GetRowLabelValue(row).ToStdWstring());
            // Row 1 in name order is the property added first, so its value goes from 2 to 20
            // while row 0 keeps 1.
            grid->SetCellValue(1, 0, L"20");
        });
        EXPECT_TRUE(properties.Show(L"Свойства"));
        EXPECT_EQ(title, L"Свойства");
        EXPECT_EQ(saveLabel, L"Сохранить");
    }
    EXPECT_EQ(labels, std::vector<std::wstring>({L"А", L"Б"})); // ordered by name
    EXPECT_EQ(properties.GetValue(L"А"), L"1");
    EXPECT_EQ(properties.GetValue(L"Б"), L"20");
    properties.Clear();
    EXPECT_EQ(properties.GetCount(), 0u);
}

// Walks through the object's life: calls before Start, a second Start, a stop asked for by the
// user, and Finish called twice.
TEST_F(AbstractDialogsTest, ProgressWithoutAWindowIgnoresEverythingButStart)
{
    VProgressDialog progress(frame);
    progress.Finish(); // before Start
    progress.SetRange(0, 10);
    progress.SetPosition(0, 5);
    progress.SetMessage(0, L"ничего");
    EXPECT_FALSE(progress.GetStopFlag());
    EXPECT_EQ(progress.GetWindow(), nullptr);

    progress.Start(2, L"Расчёт");
    VProgressWindow* window = progress.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), L"Расчёт");
    EXPECT_EQ(window->GetParent(), frame);
    // Starting again while a window is open keeps that window and its title; the new title is
    // dropped.
    progress.Start(1, L"Другой");
    EXPECT_EQ(progress.GetWindow(), window);
    EXPECT_EQ(window->GetTitle(), L"Расчёт");
    progress.SetRange(0, 10);
    progress.SetPosition(0, 5);
    progress.SetMessage(1, L"Шаг 1");
    // The bars were created for a count of 2, so valid indexes are 0 and 1. An index outside them
    // must be harmless and must not raise the stop flag.
    progress.SetPosition(-1, 3); // no such bar
    EXPECT_FALSE(progress.GetStopFlag());

    // Cancel confirmed by the user.
    window->SetCancelQuestion([](wxWindow*) { return true; });
    wxWindow* cancel = window->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    // Start returned with the window open, so there is no blocking call for VModalPresser to serve
    // and the click can be sent directly.
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(progress.GetStopFlag());

    progress.Finish();
    EXPECT_EQ(progress.GetWindow(), nullptr);
    // Finish clears the stop flag together with the window. Code that wants to know whether the
    // user stopped the work has to ask before it calls Finish.
    EXPECT_FALSE(progress.GetStopFlag());
    progress.Finish(); // twice
    // Deferred deletions must have happened before the window list is searched, or the closed
    // progress window could still be found in it.
    FlushWindows();
    for (wxWindow* top : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<VProgressWindow*>(top), nullptr);
}

TEST_F(AbstractDialogsTest, CancelledChoosersKeepTheLastPath)
{
    VSaveFileDialog save(frame, L"Сохранить как ...", L"Все файлы |*.*");
    EXPECT_EQ(save.GetWildcard(), L"Все файлы |*.*");
    save.SetWildcard(L"CSV (*.csv)|*.csv");
    EXPECT_EQ(save.GetWildcard(), L"CSV (*.csv)|*.csv");
    save.SetPath(L"/tmp/параметры.csv");
    {
        // The block limits the hook to this one call, so the counters start from zero for the next
        // chooser.
        VChooserAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(save.ShowModal());
        EXPECT_EQ(cancel.shown, 1);
        EXPECT_EQ(cancel.message, L"Сохранить как ...");
        EXPECT_TRUE(cancel.overwritePrompt);
    }
    // The path is the one set before the call; a cancelled chooser must not clear or change it.
    EXPECT_EQ(save.GetPath(), L"/tmp/параметры.csv");


    VSelectDirDialog folder(frame, L"Выберите папку ...");
    folder.SetPath(L"/tmp");
    {
        VChooserAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(folder.ShowModal());
        EXPECT_EQ(cancel.message, L"Выберите папку ...");
    }
    EXPECT_EQ(folder.GetPath(), L"/tmp");
}

} // namespace

// Repeats the checks with two shown parents. Dialogs tied to some fixed or currently active
// window, and not to the parent passed in, would fail for at least one of them.
TEST_F(AbstractDialogsTest, CreateUIInterfacesGivesTheDrawingEachDialogOverTheParent)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, L"Второй график", wxPoint(60, 60), wxSize(300, 200));
    // A file dialog stands over a parent that is shown.
    other->Show();
    for (wxWindow* parent : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(other)})
    {
        SCOPED_TRACE(parent->GetLabel().ToStdString());
        const auto drawing = std::make_shared<VParameterDrawing>();
        CreateUIInterfaces(drawing, parent);

        // The drawing hands out interfaces, so the cast also checks which implementation it holds:
        // another one gives null.
        const auto save = std::dynamic_pointer_cast<VSaveFileDialog>(drawing->GetSaveFileDialog());
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->GetParent(), parent);
        EXPECT_EQ(save->GetWildcard(), L"Все файлы |*.*");
        const auto folder = std::dynamic_pointer_cast<VSelectDirDialog>(drawing->GetSelectDirDialog());
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->GetParent(), parent);
        for (const auto& [chooser, message] : {std::pair<std::function<bool()>, const wchar_t*>{
                                                   [&] { return save->ShowModal(); }, L"Сохранить как ..."},
                                               {[&] { return folder->ShowModal(); }, L"Выберите папку ..."}})
        {
            // A new hook for each chooser, so parents holds exactly one entry to compare.
            VChooserAnswer cancel(wxID_CANCEL);
            EXPECT_FALSE(chooser());
            EXPECT_EQ(cancel.message, message);
            EXPECT_EQ(cancel.parents, std::vector<wxWindow*>{parent});
        }

        // The parent of each of the other six, none when the drawing holds another implementation.
        const auto parentOf = [](const auto& held, auto* implementation) -> wxWindow* {
            using VImplementation = std::remove_pointer_t<decltype(implementation)>;
            const auto cast = std::dynamic_pointer_cast<VImplementation>(held);
            return cast ? cast->GetParent() : nullptr;
        };
        // The null pointers are never dereferenced; they carry the implementation type into the
        // generic lambda, which deduces the cast target from them.
        const std::pair<const char*, wxWindow*> parents[] = {
            {"item choice", parentOf(drawing->GetSelectItemDialog(), static_cast<VSelectItemDialog*>(nullptr))},
            {"progress", parentOf(drawing->GetProgressDialog(), static_cast<VProgressDialog*>(nullptr))},
            {"properties", parentOf(drawing->GetPropertyDialog(), static_cast<VPropertyDialog*>(nullptr))},
            {"input", parentOf(drawing->GetInputDialog(), static_cast<VInputDialog*>(nullptr))},
            {"image view", parentOf(drawing->GetImageView(), static_cast<VImageView*>(nullptr))},
            {"web view", parentOf(drawing->GetWebView(), static_cast<VWebView*>(nullptr))},
        };
        for (const auto& [name, shownOver] : parents)
            EXPECT_EQ(shownOver, parent) << name;
    }
    // The fixture knows only its own frame, so the second one is destroyed here and TearDown's
    // flush follows.
    other->Destroy();
}

// A chart window gets its choosers before it is shown, while another chart window may be the
// active one: each chooser stands over its own window, also once the other window went (which
// took along whatever stood over it).
TEST_F(AbstractDialogsTest, TheChoosersOfAWindowShownLaterStandOverItAfterTheActiveOneWent)
{
    // The first frame must really be the active window when the choosers are made; otherwise the
    // test could pass without covering its case.
    ASSERT_TRUE(FocusInActiveWindow(*frame));
    auto* later = new wxFrame(nullptr, wxID_ANY, L"Второй график", wxPoint(60, 60), wxSize(300, 200));
    auto drawing = std::make_shared<VParameterDrawing>();
    CreateUIInterfaces(drawing, later);
    frame->Destroy();
    // Keeps TearDown from destroying the frame again. The flush after it completes the deletion
    // before a chooser is asked to open.
    frame = nullptr;
    FlushWindows();
    later->Show();
    ASSERT_TRUE(WaitForPainted(*later));
    {
        VChooserAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(drawing->GetSaveFileDialog()->ShowModal());
        EXPECT_FALSE(drawing->GetSelectDirDialog()->ShowModal());
        // One hook answers both choosers, so the list has two entries in the order of the calls.
        EXPECT_EQ(cancel.parents, (std::vector<wxWindow*>{later, later}));
    }
    // Released while the window that its dialogs name as parent still exists.
    drawing.reset();
    later->Destroy();
}
