#include "uilib/importexport/redetectform.h"

#include "baselib/core/singleton.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Items(const wxRadioBox& box)
{
    std::vector<std::wstring> items;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        items.push_back(box.GetString(i).ToStdWstring());
    return items;
}

// The form with the detection options loaded and "ГН-515", the last of the instruction's values,
// chosen, shown modally and answered by the test as soon as it is modal; a form the answer
// leaves open is ended after a few seconds, failing the case.
class RedetectFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    static VOption& Instruction() { return VNormOptions::Detect().GetOption(L"INSTRUCTION"); }

    int ShowAnswered(VRedetectForm& form, const std::function<void(VRedetectForm&)>& answer)
    {
        bool answered = false;
        const auto deadline = std::chrono::steady_clock::now() + WINDOW_DEADLINE;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!form.IsModal())
                return;
            if (!answered)
            {
                answered = true;
                answer(form);
            }
            else if (std::chrono::steady_clock::now() > deadline)
            {
                ADD_FAILURE() << "the form stayed open";
                form.EndModal(wxID_ABORT);
            }
        });
        timer.Start(30);
        const int result = form.ShowModal();
        timer.Stop();
        return result;
    }

    const VNormOptions options{L"ГН-515"};
};

} // namespace

// What the form shows: the title, the three sources with the first chosen, the option's allowed
// values in their order under its description, the unchecked turn-round box and the two buttons.
TEST_F(RedetectFormTest, TheFormShowsTheSourcesAndEveryAllowedInstruction)
{
    VRedetectForm form(nullptr);
    EXPECT_EQ(form.GetTitle(), L"Оценка ГРК");
    EXPECT_NE(form.GetWindowStyleFlag() & wxRESIZE_BORDER, 0);
    EXPECT_EQ(form.GetSourceBox()->GetLabel(), L"Источник паспортной информации");
    EXPECT_EQ(Items(*form.GetSourceBox()), (std::vector<std::wstring>{L"База данных на дату проезда",
                                                                      L"База данных на текущую дату", L"Файл данных"}));
    EXPECT_EQ(form.GetSourceBox()->GetSelection(), 0);
    EXPECT_EQ(form.GetInstructionBox()->GetLabel(), L"Инструкция");
    EXPECT_EQ(Items(*form.GetInstructionBox()), (std::vector<std::wstring>{L"УТН-436/р", L"ГН-617", L"ГН-515"}));
    EXPECT_EQ(form.GetTurnRoundBox()->GetLabel(), L"Перевернуть относительно направления поездки");
    EXPECT_FALSE(form.GetTurnRoundBox()->GetValue());
    ASSERT_NE(form.FindWindow(5100), nullptr);
    EXPECT_EQ(form.FindWindow(5100)->GetLabel(), L"OK");
    ASSERT_NE(form.FindWindow(5101), nullptr);
    EXPECT_EQ(form.FindWindow(5101)->GetLabel(), L"Отмена");
    EXPECT_EQ(form.GetPassportSource(), 0);
    EXPECT_FALSE(form.GetTurnRound());
}

// OK without touching anything keeps the instruction and answers source 0 without turning round;
// the option's current value is the one shown.
TEST_F(RedetectFormTest, OkUntouchedKeepsTheInstructionAndAnswersTheDefaults)
{
    Instruction().SetValue(L"ГН-617");
    VRedetectForm form(nullptr);
    int shown = -1;
    EXPECT_EQ(ShowAnswered(form,
                           [&](VRedetectForm& f) {
                               shown = f.GetInstructionBox()->GetSelection();
                               Press(f, wxID_OK);
                           }),
              5100);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Instruction().GetValue(), L"ГН-617");
    EXPECT_EQ(form.GetPassportSource(), 0);
    EXPECT_FALSE(form.GetTurnRound());
}

// OK after choices: the instruction is the option's value in memory, and the source and the flag
// are kept; Cancel or closing after the same choices changes nothing.
TEST_F(RedetectFormTest, OnlyOkStoresTheChoices)
{
    struct Case
    {
        const char* name;
        std::function<void(VRedetectForm&)> end;
        int result;
    };
    const std::vector<Case> cases{
        {"OK", [](VRedetectForm& f) { Press(f, wxID_OK); }, 5100},
        {"Отмена", [](VRedetectForm& f) { Press(f, wxID_CANCEL); }, 5101},
        {"close box", [](VRedetectForm& f) { f.Close(); }, 5101},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Instruction().SetValue(L"УТН-436/р");
        VRedetectForm form(nullptr);
        EXPECT_EQ(ShowAnswered(form,
                               [&](VRedetectForm& f) {
                                   f.GetSourceBox()->SetSelection(2);
                                   f.GetInstructionBox()->SetSelection(1);
                                   f.GetTurnRoundBox()->SetValue(true);
                                   c.end(f);
                               }),
                  c.result);
        const bool ok = c.result == 5100;
        EXPECT_EQ(Instruction().GetValue(), ok ? L"ГН-617" : L"УТН-436/р");
        EXPECT_EQ(form.GetPassportSource(), ok ? 2 : 0);
        EXPECT_EQ(form.GetTurnRound(), ok);
    }
}

// Without loaded detection options the form is refused before any window exists.
TEST_F(RedetectFormTest, UnloadedOptionsRefuseTheForm)
{
    VNormOptions::Detect().SetLoaded(false);
    const std::size_t windows = wxTopLevelWindows.size();
    ExpectNotInitialised("VDetectOptions", [] { VRedetectForm form(nullptr); });
    EXPECT_EQ(wxTopLevelWindows.size(), windows);
    VNormOptions::Detect().SetLoaded(true);
}

// The form as the screen shows it while it asks, the option's value chosen, against its
// reviewed picture.
TEST_F(RedetectFormTest, TheFormLooksAsReviewed)
{
    VRedetectForm form(nullptr);
    VTestPicture picture;
    ShowAnswered(form, [&](VRedetectForm& f) {
        picture = GrabPainted(f);
        Press(f, wxID_CANCEL);
    });
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("redetectform.png"), TEXT_PICTURE));
}
