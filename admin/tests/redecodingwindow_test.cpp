#include "admin/redecoding.h"

#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "uilib/app/optionfiles.h"
#include "uilib/importexport/redetectform.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/radiobox.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const char HOME_VARIABLE[] = "ADMINLIB_REDECODING_INSTRUCTION_HOME";

// The command with the program's own form, answered as a user would: the instruction "ГН-617"
// and OK; then Cancel to the save question. The instruction the options hold afterwards.
std::wstring ChooseInstructionInTheForm()
{
    VMessageBoxRecorder boxes(wxCANCEL);
    bool attached = false;
    VRedecodingEnd end = VRedecodingEnd::STOPPED;
    RunShownModalSteps({{L"Оценка ГРК",
                         [](wxDialog& dialog) {
                             auto& form = dynamic_cast<VRedetectForm&>(dialog);
                             const int position = form.GetInstructionBox()->FindString(L"ГН-617");
                             if (position != wxNOT_FOUND)
                                 form.GetInstructionBox()->SetSelection(position);
                             Press(form, wxID_OK);
                         }}},
                       [&] {
                           end = RedecodeTripFiles(nullptr, {}, nullptr, nullptr, false,
                                                   {[] {}, [&] { attached = true; }});
                       });
    if (end != VRedecodingEnd::CANCELLED || boxes.GetBoxes().size() != 1 || !attached)
        return L"";
    return VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION").GetValue();
}

class RedecodingWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "window tests need an X display: run them under xvfb-run";
    }
};

} // namespace

// The instruction chosen in the form holds in memory for the rest of the program's run, but the
// program writes no option file at its end: after it ended the file holds the value it had.
TEST_F(RedecodingWindowTest, TheChosenInstructionHoldsInMemoryAndNeverReachesTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home(HOME_VARIABLE, {{".detectoptions", "INSTRUCTION=УТН-436/р\r\n"}});
    const std::filesystem::path file = home.GetConfigFile(".detectoptions");
    EXPECT_EXIT(
        {
            EnsureWxTestApp();
            PrepareOptionSets(VFileName(FromFsPath(file.parent_path()) + L"/"));
            const std::wstring chosen = ChooseInstructionInTheForm();
            std::cerr << "chosen " << (chosen == L"ГН-617" ? "ГН-617" : "something else") << std::endl;
            std::exit(chosen == L"ГН-617" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "chosen ГН-617");
    const std::string written = ReadBytes(file);
    EXPECT_NE(written.find("\r\nINSTRUCTION=УТН-436/р\r\n"), std::string::npos) << written.substr(0, 200);
    EXPECT_EQ(written.find("ГН-617\r\n"), std::string::npos);
}
