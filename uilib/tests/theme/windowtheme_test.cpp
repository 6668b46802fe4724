/*
 * Checks how the dark theme is switched on and how it reaches the windows, from an option's value
 * to a pixel on the screen. The ThemeMode tests create no window: they check the mode taken from
 * the interface option, the rule that turns a number into on or off, and the switch set by the
 * first question. The fixture tests build a small window tree with known colours, hold the switch
 * and the system appearance through a scope object, and run one shared table of cases against the
 * palette, the windows and a message box. The switch, the appearance function and the log level
 * outlive a test, so they are put back.
 */
#include "baselib/theme/windowtheme.h"

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/theme/thememode.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
// After the box base it needs.
#include <wx/generic/msgdlgg.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

// Colours in failure messages by their values.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString() << " alpha " << int(colour.Alpha());
}

namespace {

using DarkThemeOption = VDebugOption<debugtags::DEBUG_DARK_THEME>;

// The match is exact: a capital first letter or "е" in place of "ё" falls back to mode 0, the mode
// of the system value, and so does a word the option does not know.
TEST(ThemeMode, TheUserInterfaceThemeOptionGivesTheAppearanceMode)
{
    struct Case
    {
        std::wstring value;
        int mode;
    };
    const Case cases[] = {
        {L"тёмная", 2}, {L"светлая", 1}, {L"системная", 0}, {L"Тёмная", 0}, {L"темная", 0}, {L"dark", 0}, {L"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Declared inside the loop, so its life ends with the case, before the next value is set.
        const VScopedSystemOption theme(L"UI_THEME", c.value);
        EXPECT_EQ(GetUIThemeMode(), c.mode);
    }
}

// On means unequal to zero, with no rounding and no lower bound. -0.0 compares equal to 0.0 and
// stays off, 1e-300 is on, and NaN is on because it compares unequal to every number. A test such
// as "greater than zero" would lose both -0.5 and NaN.
TEST(ThemeMode, AnyNonZeroDebugValueAndNotANumberTurnTheDarkThemeOn)
{
    struct Case
    {
        double value;
        bool on;
    };
    const Case cases[] = {
        {0.0, false},
        {-0.0, false},
        {1.0, true},
        {-0.5, true},
        {1e-300, true},
        {std::numeric_limits<double>::quiet_NaN(), true},
        {std::numeric_limits<double>::infinity(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsDarkThemeValue(c.value), c.on);
    }
}

// The settings file's line as the option reads it; a missing text stands for a missing file.
TEST(ThemeMode, TheDebugSettingsFileSwitchesTheDarkTheme)
{
    // Outlives the loop, since every case puts its file into the same folder.
    const VScratchFolder folder;
    struct Case
    {
        const char* name;
        std::optional<std::string> file;
        bool on;
    };
    // The fraction row also drops the blanks round the equals sign and ends its line with a
    // carriage return. Its 0.25 must survive as a fraction: read as an integer it would become 0
    // and leave the theme off.
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"no line", "BASE_FONT_SIZE = 0.3\n", false},
        {"zero", "DEBUG_DARK_THEME = 0\n", false},
        {"one", "DEBUG_DARK_THEME = 1\n", true},
        {"a fraction", "BASE_FONT_SIZE = 0.3\nDEBUG_DARK_THEME=0.25\r\n", true},
        // Stream extraction reads no number from "nan": the default stays.
        {"nan", "DEBUG_DARK_THEME = nan\n", false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new name for each case (.debug0, .debug1 and so on), so that no case reads the text of
        // an earlier one and the first case really finds no file.
        const std::string path = (folder / (".debug" + std::to_string(index++))).string();
        if (c.file)
            std::ofstream(path) << *c.file;
        // The temporary stream above is closed at the end of its own statement, so the whole text
        // is in the file before the option opens it.
        EXPECT_EQ(IsDarkThemeValue(DarkThemeOption(path).value), c.on);
    }
}

TEST(ThemeMode, TheFirstQuestionSetsTheWindowThemeSwitch)
{
    // Taken before the question, because the first question itself sets the switch. The last line
    // of the test puts this value back.
    const bool before = IsDarkWindowTheme();
    const bool enabled = IsDarkThemeEnabled();
    // The expected value comes from the same debug option, so the test passes whether or not the
    // machine running it has the dark theme on.
    EXPECT_EQ(enabled, IsDarkThemeValue(DebugOptionValue<debugtags::DEBUG_DARK_THEME>()));
    // Holds also when something asked earlier in the process, provided that the switch was left as
    // that first question set it.
    EXPECT_EQ(IsDarkWindowTheme(), enabled);
    // Read once: a later change of the switch is not undone by asking again.
    SetDarkWindowTheme(!enabled);
    EXPECT_EQ(IsDarkThemeEnabled(), enabled);
    SetDarkWindowTheme(before);
}

// The dark-theme switch and the system appearance for the object's life.
class VScopedTheme
{
public:
    // The old switch is read before anything changes. SetAppearanceFunction hands back the
    // function it replaces, which is kept for the destructor. The lambda takes darkAppearance by
    // value, since it is called long after the constructor's parameter is gone.
    VScopedTheme(bool on, bool darkAppearance)
        : wasOn(IsDarkWindowTheme()), appearance(SetAppearanceFunction([darkAppearance] { return darkAppearance; }))
    {
        SetDarkWindowTheme(on);
    }
    ~VScopedTheme()
    {
        SetDarkWindowTheme(wasOn);
        SetAppearanceFunction(appearance);
    }
    // A copy would put the old state back a second time, perhaps while another object is holding
    // its own.
    VScopedTheme(const VScopedTheme&) = delete;
    VScopedTheme& operator=(const VScopedTheme&) = delete;

private:
    bool wasOn;
    VAppearanceFunction appearance;
};

// A window that notes, in one list for the whole tree, each time its background is set.
template <class Base>
class VRecordingWindow : public Base
{
public:
    // While Base's constructor runs, virtual calls still go to Base, so a background set there is
    // not noted and the list is not touched before the reference to it is bound.
    template <class... Arguments>
    VRecordingWindow(std::vector<wxString>& order, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), order(order)
    {
    }
    bool SetBackgroundColour(const wxColour& colour) override
    {
        // Noted before the call and whatever it returns, so setting a colour the window already
        // has is recorded too. The case with the theme on and a light appearance depends on this.
        order.push_back(this->GetName());
        return Base::SetBackgroundColour(colour);
    }

private:
    // Owned by the fixture, and it must outlive the windows; TearDown sees to that.
    std::vector<wxString>& order;
};

using VRecordingPanel = VRecordingWindow<wxPanel>;
using VRecordingFrame = VRecordingWindow<wxFrame>;

// Both differ from every colour of the dark palette tested below, so a window left alone cannot be
// mistaken for a themed one.
const wxColour OWN_TEXT(10, 20, 30);
const wxColour OWN_BACKGROUND(250, 240, 230);

// frame > outer > (inner > leaf, side), every window with its own colours.
class ThemeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new VRecordingFrame(order, nullptr, wxID_ANY, L"Тема", wxPoint(0, 0), wxSize(300, 200), wxDEFAULT_FRAME_STYLE,
                                    L"frame");
        outer = new VRecordingPanel(order, frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxTAB_TRAVERSAL, L"outer");
        inner = new VRecordingPanel(order, outer, wxID_ANY, wxPoint(0, 0), wxSize(150, 200), wxTAB_TRAVERSAL, L"inner");
        leaf = new VRecordingPanel(order, inner, wxID_ANY, wxPoint(10, 10), wxSize(50, 50), wxTAB_TRAVERSAL, L"leaf");
        side = new VRecordingPanel(order, outer, wxID_ANY, wxPoint(150, 0), wxSize(150, 200), wxTAB_TRAVERSAL, L"side");
        // Colours set explicitly on each window, so that none merely shows what it inherited from
        // its parent.
        for (wxWindow* window : Windows())
        {
            window->SetForegroundColour(OWN_TEXT);
            window->SetBackgroundColour(OWN_BACKGROUND);
        }
        // The loop above has just put five names into the list; the tests must start from an empty
        // one.
        order.clear();
        frame->Show();
        WaitForPainted(*frame);
    }
    void TearDown() override
    {
        // Null when SetUp ended before it created the frame. The panels go with the frame, which
        // owns them.
        if (frame)
            frame->Destroy();
        // Destroy puts off the deletion of a top-level window until idle time. Running the idle
        // work here deletes the windows while the list they refer to still exists.
        if (wxTheApp)
            wxTheApp->ProcessIdle();
    }
    // Parents come before their children here, the reverse of what the theme is expected to do, so
    // this order cannot pass for the theme's own.
    std::vector<wxWindow*> Windows() const { return {frame, outer, inner, leaf, side}; }

    std::vector<wxString> order;
    VRecordingFrame* frame = nullptr;
    VRecordingPanel* outer = nullptr;
    VRecordingPanel* inner = nullptr;
    VRecordingPanel* leaf = nullptr;
    VRecordingPanel* side = nullptr;
};

// The two inputs and the outcome. The dark palette needs both the switch and a dark system
// appearance.
struct VPaletteCase
{
    const char* name;
    bool on;
    bool darkAppearance;
    bool darkPalette;
};

// All four combinations. The third one tells "on" from "dark": the theme does visit the windows,
// but gives them back their own colours.
const VPaletteCase PALETTE_CASES[] = {
    {"off, light appearance", false, false, false},
    {"off, dark appearance", false, true, false},
    {"on, light appearance", true, false, false},
    {"on, dark appearance", true, true, true},
};

TEST_F(ThemeWindowTest, ThePaletteAndItsRoles)
{
    // The colour database's values of the named colours.
    const wxColour navy(35, 35, 142), lightBlue(191, 216, 216), darkGrey(47, 47, 47), dimGrey(84, 84, 84),
        lightGrey(192, 192, 192), grey(128, 128, 128), white(255, 255, 255);
    for (const VPaletteCase& c : PALETTE_CASES)
    {
        SCOPED_TRACE(c.name);
        const VScopedTheme theme(c.on, c.darkAppearance);
        const VThemeColours colours(leaf);
        const bool dark = c.darkPalette;
        // The index is the role number. Roles 0 to 2 and 7 are the same in both palettes. In the
        // light palette roles 3 and 5 are the text and background of the window passed in, here
        // those of leaf.
        const wxColour expected[] = {
            wxColour(192, 0, 0),
            wxColour(0, 0, 255),
            wxColour(128, 128, 128),
            dark ? white : OWN_TEXT,
            dark ? lightBlue : navy,
            dark ? darkGrey : OWN_BACKGROUND,
            dark ? dimGrey : lightGrey,
            grey,
            dark ? wxColour(92, 0, 0) : wxColour(255, 192, 192),
            dark ? wxColour(0, 0, 92) : wxColour(192, 192, 255),
        };
        for (int role = 0; role < 10; ++role)
        {
            SCOPED_TRACE(role);
            EXPECT_EQ(colours.GetColour(role), expected[role]);
            EXPECT_EQ(colours.GetColour(role).Alpha(), wxALPHA_OPAQUE);
        }
        // Addresses, not values, from here on: roles 2 and 7 are both the grey 128, so equal
        // colours would not show that role 7 is the Grey member.
        EXPECT_EQ(&colours.GetColour(6), &colours.NeutralBackground);
        EXPECT_EQ(&colours.GetColour(7), &colours.Grey);
        EXPECT_EQ(&colours.GetColour(8), &colours.ErrorBackground);
        EXPECT_EQ(&colours.GetColour(9), &colours.InfoBackground);
        // 10 is the first number past the last role and -1 the last one before the first. Both
        // ends must give the shared null colour instead of reading outside the palette.
        for (const int outside : {10, -1, 100})
        {
            EXPECT_EQ(&colours.GetColour(outside), &wxNullColour);
            EXPECT_FALSE(colours.GetColour(outside).IsOk());
        }
    }
}

// The walk finishes all children of a window before the window itself: leaf, its parent inner,
// then inner's sibling side, then outer, and the frame last.
TEST_F(ThemeWindowTest, TheThemeReachesEveryWindowChildrenBeforeTheirParent)
{
    for (const VPaletteCase& c : PALETTE_CASES)
    {
        SCOPED_TRACE(c.name);
        // The cases share one window tree, so colours and style go back to a known start before
        // each.
        for (wxWindow* window : Windows())
        {
            window->SetForegroundColour(OWN_TEXT);
            window->SetBackgroundColour(OWN_BACKGROUND);
            window->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
        }
        // The reset above went through the recording windows as well.
        order.clear();
        const VScopedTheme theme(c.on, c.darkAppearance);
        // The refusals are debug lines.
        VLog& log = VLog::Instance();
        const int level = log.GetLevel();
        log.SetLevel(LOG_LEVEL_DEBUG);
        // The log keeps its earlier records; only those from this index on belong to the call
        // under test.
        const std::size_t firstRecord = log.GetRecordCount();
        ApplyWindowTheme(frame);
        FlushWindows();
        std::vector<std::wstring> logged;
        for (std::size_t i = firstRecord; i < log.GetRecordCount(); ++i)
            logged.push_back(log.GetRecord(i).GetText());
        // Put back before the checks, because the ASSERT further down can leave the test early and
        // would otherwise leave the debug level on for the tests that follow.
        log.SetLevel(level);
        // With the switch off not one background is set, not even to the same colour, and the
        // background style stays as it was.
        if (!c.on)
        {
            EXPECT_TRUE(order.empty());
            EXPECT_TRUE(logged.empty());
            for (wxWindow* window : Windows())
                EXPECT_EQ(window->GetBackgroundStyle(), wxBG_STYLE_SYSTEM) << window->GetName();
        }
        else
            EXPECT_EQ(order, (std::vector<wxString>{L"leaf", L"inner", L"side", L"outer", L"frame"}));
        for (wxWindow* window : Windows())
        {
            SCOPED_TRACE(window->GetName().ToStdString());
            if (c.on)
            {
                EXPECT_EQ(window->GetBackgroundStyle(), wxBG_STYLE_COLOUR);
            }
            EXPECT_EQ(window->GetBackgroundColour(), c.darkPalette ? wxColour(47, 47, 47) : OWN_BACKGROUND);
            EXPECT_EQ(window->GetForegroundColour(), c.darkPalette ? *wxWHITE : OWN_TEXT);
        }
        if (c.on && !c.darkPalette)
        {
            // The window's own colours set again change nothing, and the window says so.
            EXPECT_NE(std::find(logged.begin(), logged.end(), L"Не удалось установить цвет фона [leaf]"), logged.end());
            EXPECT_NE(std::find(logged.begin(), logged.end(), L"Не удалось установить цвет текста [leaf]"), logged.end());
        }
        if (c.darkPalette)
        {
            // The screen shows the dark grey over the whole of the client area.
            const VTestPicture picture = GrabPainted(*side);
            ASSERT_GT(picture.GetWidth(), 0);
            // 0x2F is 47, so this is the dark grey (47, 47, 47) of the palette as one number.
            EXPECT_EQ(picture.At(picture.GetWidth() / 2, picture.GetHeight() / 2), 0x2F2F2Fu);
        }
    }
}

// The themed box on the screen, found while it runs.
wxGenericMessageDialog* FindThemedBox()
{
    // The cast picks out the generic box among the open top-level windows. IsModal leaves out a
    // box that exists but does not run yet, so the caller gets null until there is a running box
    // to close.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(window); box && box->IsModal())
            return box;
    return nullptr;
}

TEST_F(ThemeWindowTest, AThemedQuestionGivesTheDialogResultOfTheButtonPressed)
{
    for (const VPaletteCase& c : PALETTE_CASES)
        for (const int button : {wxID_YES, wxID_NO})
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(button);
            const VScopedTheme theme(c.on, c.darkAppearance);
            std::vector<wxColour> backgrounds;
            wxString caption;
            wxTimer timer;
            // Showing the box blocks the test, so the timer does the user's part from inside the
            // box's own event loop. If the box is not up at one tick, the handler returns and the
            // next tick tries again.
            timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                wxGenericMessageDialog* box = FindThemedBox();
                if (!box)
                    return;
                // Stopped first, so that no further tick presses a button in a box that is already
                // closing.
                timer.Stop();
                caption = box->GetTitle();
                backgrounds.push_back(box->GetBackgroundColour());
                for (wxWindow* child : box->GetChildren())
                    backgrounds.push_back(child->GetBackgroundColour());
                // The press is made as an event with the button's id and needs no pointer
                // position. That id must come back as the result of the call.
                wxCommandEvent press(wxEVT_BUTTON, button);
                box->GetEventHandler()->ProcessEvent(press);
            });
            // Must start before the call below, which returns after the box has closed.
            timer.Start(100);
            const int result =
                ShowThemedMessageBox(L"Измерения не сохранены. Повторить?", L"Экспорт", wxYES_NO | wxICON_QUESTION, frame, -1, -1);
            // Covers a call that returned before the handler had found a box.
            timer.Stop();
            EXPECT_EQ(result, button);
            EXPECT_EQ(caption, L"Экспорт");
            // The first entry is the box itself. More than one means that its children were looked
            // at too; otherwise the loop below would prove little.
            ASSERT_GT(backgrounds.size(), 1u);
            if (c.darkPalette)
            {
                for (const wxColour& background : backgrounds)
                    EXPECT_EQ(background, wxColour(47, 47, 47));
            }
        }
}

} // namespace
