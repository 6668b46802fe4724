#include "admin/tests/mainframewindow.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/optionfiles.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/importexport/optionsgrid.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <wx/evtloop.h>

#include <functional>

namespace {

using AdminFrameCommandsTest = VAdminFrameTest;

// The four option sets loaded from the test's folder and a frame watching it.
class AdminFrameOptionsTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PrepareOptionSets(Config());
        OpenFrame();
        frame->StartConfigWatcher();
        ASSERT_TRUE(frame->IsWatcherOwnedByFrame());
    }

    // Runs the command; its modal options dialog of the title meets whileOpen from a timer inside
    // its loop. A dialog still open afterwards is cancelled; one that never comes, or any other
    // modal window, ends the wait after the modal steps' time.
    void WithOptionsDialog(int id, const std::wstring& title, const std::function<void(VOptionsDialog&)>& whileOpen)
    {
        bool met = false;
        RunShownModalSteps({{title,
                             [&](wxDialog& window) {
                                 auto* dialog = dynamic_cast<VOptionsDialog*>(&window);
                                 ASSERT_NE(dialog, nullptr) << "not an options dialog";
                                 met = true;
                                 whileOpen(*dialog);
                                 if (dialog->IsModal())
                                     dialog->EndModal(wxID_CANCEL);
                             }}},
                           [this, id] { Command(id); });
        EXPECT_TRUE(met) << "no options dialog for " << id;
        EXPECT_TRUE(frame->IsWatcherOwnedByFrame());
    }

    static void Click(VOptionsDialog& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
};

} // namespace

TEST_F(AdminFrameCommandsTest, AboutShowsTheProgramsTitle)
{
    OpenFrame();
    Command(7);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"О программе");
    EXPECT_EQ(boxes.GetBoxes()[0].text.rfind(L"Программа Следикс", 0), 0u);
    EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_INFORMATION, wxICON_INFORMATION);
}

TEST_F(AdminFrameCommandsTest, ShowWorkFolderOpensTheRootOfTheUsersFolders)
{
    OpenFrame();
    Command(3);
    EXPECT_EQ(openedFolders, (std::vector<std::wstring>{VProgramFolders::Instance().GetRootFolder().GetPath()}));
}

TEST_F(AdminFrameCommandsTest, PaneTogglesShowAndHideTheLogAndTheViewsDatabaseList)
{
    VAdminMainFrame& f = OpenFrame();
    wxAuiManager& panes = f.GetPaneManager();
    Command(11);
    EXPECT_TRUE(panes.GetPane(L"LogText").IsShown());
    Command(11);
    EXPECT_FALSE(panes.GetPane(L"LogText").IsShown());
    Command(12);
    EXPECT_FALSE(panes.GetPane(L"TrailListCtrl").IsShown());
    Command(4);
    Command(12);
    EXPECT_FALSE(panes.GetPane(L"StTrailListCtrl").IsShown());
    EXPECT_FALSE(panes.GetPane(L"TrailListCtrl").IsShown());
    Command(12);
    EXPECT_TRUE(panes.GetPane(L"StTrailListCtrl").IsShown());
}

TEST_F(AdminFrameOptionsTest, EachOptionsCommandOpensItsSetUnderItsTitleWithTheWatcherAway)
{
    struct Case
    {
        int id;
        const wchar_t* title;
        const VOptions* set;
        const wchar_t* key;
    };
    const Case cases[] = {
        {69, L"Настройка методов расчета", &VSingleton<VCalcOptions>::Instance(), L"MIN_CURVE_ANGLE"},
        {87, L"Настройка расшифровки", &VSingleton<VDetectOptions>::Instance(), L"VPS_VEKTON"},
        {121, L"Настройка системы", &VSingleton<VSystemOptions>::Instance(), L"UI_THEME"},
        {122, L"Настройка экспорта в ВЕКТОН", &VSingleton<VExportOptions>::Instance(),
         VSingleton<VExportOptions>::Instance().GetAt(0).GetKey().c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        WithOptionsDialog(c.id, c.title, [&](VOptionsDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle().ToStdWstring(), c.title);
            EXPECT_EQ(dialog.GetParent(), frame);
            EXPECT_FALSE(frame->IsWatcherOwnedByFrame());
            EXPECT_EQ(dialog.GetGrid()->GetOptions().GetCount(), c.set->GetCount());
            EXPECT_NE(dialog.GetGrid()->GetPropertyByName(c.key), nullptr);
            Click(dialog, wxID_CANCEL);
        });
    }
}

TEST_F(AdminFrameOptionsTest, SaveWritesTheSetAndItsFileAndCancelLeavesBoth)
{
    VCalcOptions& calc = VSingleton<VCalcOptions>::Instance();
    const std::wstring before = calc.GetOption(L"MIN_CURVE_ANGLE").GetValue();
    const std::string file = ReadConfig(".calcoptions");
    WithOptionsDialog(69, L"Настройка методов расчета", [&](VOptionsDialog& dialog) {
        dialog.GetGrid()->SetPropertyValue(L"MIN_CURVE_ANGLE", wxString(L"48"));
        Click(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(calc.GetOption(L"MIN_CURVE_ANGLE").GetValue(), before);
    EXPECT_EQ(ReadConfig(".calcoptions"), file);

    WithOptionsDialog(69, L"Настройка методов расчета", [&](VOptionsDialog& dialog) {
        dialog.GetGrid()->SetPropertyValue(L"MIN_CURVE_ANGLE", wxString(L"47"));
        Click(dialog, wxID_OK);
        EXPECT_FALSE(dialog.IsModal());
    });
    EXPECT_EQ(calc.GetOption(L"MIN_CURVE_ANGLE").GetValue(), L"47");
    EXPECT_NE(ReadConfig(".calcoptions").find("\r\nMIN_CURVE_ANGLE=47\r\n"), std::string::npos);
}

TEST_F(AdminFrameOptionsTest, AVektonIdentifierOfOtherThanLatinLettersAndDigitsBlocksSaving)
{
    struct Case
    {
        const wchar_t* typed;
        const wchar_t* stored; // nullptr: refused
    };
    const Case cases[] = {
        {L"ВАГОН1", nullptr},
        {L"AB 12", nullptr},
        {L"  AB12 ", L"AB12"},
    };
    VDetectOptions& detect = VSingleton<VDetectOptions>::Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.typed));
        const std::wstring before = detect.GetOption(L"VPS_VEKTON").GetValue();
        boxes.Clear();
        WithOptionsDialog(87, L"Настройка расшифровки", [&](VOptionsDialog& dialog) {
            dialog.GetGrid()->SetPropertyValue(L"VPS_VEKTON", wxString(c.typed));
            Click(dialog, wxID_OK);
            EXPECT_EQ(dialog.IsModal(), c.stored == nullptr);
            Click(dialog, wxID_CANCEL);
        });
        if (c.stored == nullptr)
        {
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].text,
                      L"Идентификатор вагона ВЕКТОН должен содержать только латинские символы и цифры!");
            EXPECT_EQ(detect.GetOption(L"VPS_VEKTON").GetValue(), before);
        }
        else
        {
            EXPECT_TRUE(boxes.GetBoxes().empty());
            EXPECT_EQ(detect.GetOption(L"VPS_VEKTON").GetValue(), c.stored);
        }
    }
}

TEST_F(AdminFrameOptionsTest, AValueChangedInItsFileMeanwhileIsWhatTheNextCommandShows)
{
    WriteBytes(ConfigFile(".calcoptions"), "// plan\r\nMIN_CURVE_ANGLE=52\r\n");
    WaitFor([] { return VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_ANGLE").GetValue() == L"52"; },
            "the changed file to be read");
    WithOptionsDialog(69, L"Настройка методов расчета", [](VOptionsDialog& dialog) {
        wxPGProperty* row = dialog.GetGrid()->GetPropertyByName(L"MIN_CURVE_ANGLE");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetValueAsString(), L"52");
        Click(dialog, wxID_CANCEL);
    });
}
