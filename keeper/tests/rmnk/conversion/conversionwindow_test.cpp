#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include "baselib/progress/progresswindow.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <memory>
#include <string>

namespace
{

// The run's real progress window, pictured when the last direction's equalising devices begin.
class VPicturedProgress : public VProgressInterface
{
public:
    VPicturedProgress(VTestPicture& picture, std::wstring& title)
        : window(NewProgressWindow(2, L"Загрузка данных РМН-К в ТОРВ-6", true)), picture(picture), title(title)
    {
    }
    void SetRange(unsigned level, int range) override { window->SetRange(level, range); }
    void SetPosition(unsigned level, int value) override { window->SetPosition(level, value); }
    void Step(unsigned level) override { window->Step(level); }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        const bool pictured = level == 1 && lastDirection && std::wstring(text) == L"Уравнительные приборы";
        auto& dialog = dynamic_cast<VProgressWindow&>(*window);
        const wxStaticText* line = pictured ? KindLine(dialog) : nullptr;
        const int before = line ? DarkPixels(GrabClientArea(dialog), dialog, *line) : 0;
        window->SetMessage(level, text);
        if (level == 0)
            lastDirection = std::wstring(text).find(L"(Осталось 1)") != std::wstring::npos;
        if (line)
        {
            // GTK draws the new line in its own frame cycle: wait for the screen to show it.
            WaitForScreen(
                dialog, [&](const VTestPicture& shown) { return DarkPixels(shown, dialog, *line) != before; },
                "the kind's line on the screen");
            title = dialog.GetTitle().ToStdWstring();
            picture = GrabScreenWhenStill(wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()));
        }
    }
    void SetTitle(const wchar_t* text) override { window->SetTitle(text); }
    bool GetStopFlag() override { return window->GetStopFlag(); }
    void Update() override { window->Update(); }

private:
    // The second message line: the kind.
    static const wxStaticText* KindLine(const wxWindow& dialog)
    {
        int found = 0;
        for (const wxWindow* child : dialog.GetChildren())
            if (const auto* text = dynamic_cast<const wxStaticText*>(child); text && ++found == 2)
                return text;
        return nullptr;
    }

    std::unique_ptr<VProgressInterface> window;
    VTestPicture& picture;
    std::wstring& title;
    bool lastDirection = false;
};

} // namespace

class RmnkConversionProgressWindowTest : public VRmnkConversionTest
{
};

TEST_F(RmnkConversionProgressWindowTest, TheWindowShowsTheDirectionAndTheKindOfATwoDirectionRun)
{
    VTestPicture picture;
    std::wstring title;
    user.newProgress = [&] { return std::make_unique<VPicturedProgress>(picture, title); };
    context.direction = L"Все направления";
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311), Section(L"13", 1, 5, 1, 15)});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(title, L"Загрузка данных РМН-К в ТОРВ-6");
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("rmnkconvert_progress.png"), TEXT_PICTURE));
}
