/*
 * Drives the LIRS export through the administrator's main frame, from selected list rows to
 * finished zip archives, with both dialogs answered from inside their own modal loops. The fixture
 * replaces the folder choice with a callback that records the proposed folder and returns "out".
 * The test writes two trips, opens the frame over them and arms a timer for the nested
 * confirmation before it sends the menu command, because that call has to be answered while it is
 * still running. Afterwards it compares the recorded progress and boxes, the archives as python3
 * lists them, and the settings left in ".admin".
 */
#include "admin/tests/mainframewindow.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "uilib/importexport/lirsexportdialog.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The members of the archive as python3's zipfile reads them.
std::vector<std::string> ZipMemberNames(const fs::path& archive)
{
    // Standard error is merged into the output, so when python3 refuses an archive its error lines
    // come back as if they were member names, and the search for "info.xml" then fails.
    const std::string command =
        "python3 -c 'import sys, zipfile; print(\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))' '" +
        archive.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    char buffer[4096];
    // If the pipe did not open, the loop is skipped and the result is an empty list.
    for (std::size_t read; pipe && (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, read);
    std::vector<std::string> members;
    std::size_t start = 0;
    // Only text ended by a newline counts as a name; print ends its output with one, so the last
    // member is kept. "info.xml\na.jpg\n" is cut at 8 and 14, giving two names.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        members.push_back(text.substr(start, end - start));
    return members;
}

class AdminFrameLirsTest : public VAdminFrameTest
{
protected:
    VAdminFrameSetup LirsSetup()
    {
        VAdminFrameSetup setup = FrameSetup();
        // The callback writes into the fixture through this, so the fixture must outlive the frame
        // that holds the setup.
        setup.chooseLirsFolder = [this](wxWindow*, const std::wstring& start) {
            proposed.push_back(start);
            return Path("out");
        };
        return setup;
    }

    std::vector<std::wstring> proposed;
    // The curve tables read the detection options, which the program loads at its start.
    const VNormOptions options{L"ГН-617"};
};

} // namespace

// The operator selects two trips, ticks "Кривые", "Профиль" and "ГРК" in that order and
// confirms: the kinds run in table order for each file, the curve cards are drawn into the curve
// table's package, and the run ends with "Экспорт завершен".
TEST_F(AdminFrameLirsTest, TheKindsOfTheDialogRunInTableOrderForTheSelectedFiles)
{
    fs::create_directories(folder / "out");
    VLirsTripSpec curved = LirsComfortTripSpec();
    WriteLirsTrip(Path("trips/a.t6f"), curved);
    VLirsTripSpec later;
    later.trip.header.start.hour = 11;
    WriteLirsTrip(Path("trips/b.t6f"), later);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(LirsSetup());
    ASSERT_EQ(f.GetFileList()->GetItemCount(), 2);
    SelectRows(*f.GetFileList(), {0, 1});
    // The names are taken in row order, which is the order the progress messages are expected in.
    const std::vector<std::wstring> names = ShownNames(*f.GetFileList());
    // Drops whatever opening the frame recorded, so the checks below see the export alone.
    windows.GetProgress().Clear();
    boxes.Clear();

    // The confirmation opens inside the kinds dialog's loop: it is answered from a timer of its own.
    wxTimer confirmer;
    int confirmations = 0;
    // The tick repeats every 50 ms, so the counter limits the answer to one press. IsModal holds
    // the press back until the confirmation runs its own loop, and CallAfter moves it out of the
    // walk over the top-level windows.
    confirmer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* confirmation = dynamic_cast<VLIRS_ExportDialog::VSettingsConfirmationDialog*>(window);
                confirmation && confirmation->IsModal() && confirmations == 0)
            {
                ++confirmations;
                confirmation->CallAfter([confirmation] { Press(*confirmation, wxID_YES); });
            }
    });
    confirmer.Start(50);
    RunShownModalSteps({{L"Экспорт в ВЕКТОН ЛИРС",
                         [](wxDialog& window) {
                             auto& dialog = dynamic_cast<VLIRS_ExportDialog&>(window);
                             WaitForPainted(dialog);
                             for (unsigned item : {3u, 1u, 0u})
                                 dialog.GetPartList()->Check(item);
                             dialog.GetEncryptionBox()->SetValue(false);
                             // The confirmation's own loop must not run inside this step.
                             dialog.CallAfter([&dialog] { Press(dialog, wxID_OK); });
                         }}},
                       [&] { Command(130); });
    confirmer.Stop();
    EXPECT_EQ(confirmations, 1);

    EXPECT_EQ(proposed, std::vector<std::wstring>{L""});
    std::vector<std::wstring> expected;
    for (const std::wstring& name : names)
        for (const wchar_t* suffix : {L": ГРК", L": Профиль", L": Кривые"})
            expected.push_back(name + suffix);
    EXPECT_EQ(windows.GetProgress().Messages(0), expected);
    const std::vector<VProgressCall>& calls = windows.GetProgress().GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 0, 6, L""}), calls.end());

    std::size_t archives = 0;
    bool cardDrawn = false;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
    {
        ++archives;
        const std::vector<std::string> members = ZipMemberNames(entry.path());
        EXPECT_NE(std::find(members.begin(), members.end(), "info.xml"), members.end()) << entry.path();
        // rfind from position 0 can match only at the start of the name. For "curve_1.jpg", 11
        // characters long, the ending is compared from index 7. One card in any archive is enough.
        for (const std::string& member : members)
            cardDrawn = cardDrawn || (member.rfind("curve_", 0) == 0 && member.size() > 4 &&
                                      member.compare(member.size() - 4, 4, ".jpg") == 0);
    }
    EXPECT_EQ(archives, 6u);
    EXPECT_TRUE(cardDrawn);
    // Stops the test on an empty list, where back() would be undefined; boxes before the last one
    // are not checked.
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Экспорт завершен");
    CloseFrame();
    EXPECT_NE(ReadConfig(".admin").find(WStringToUtf8(L"LIRS_ExportFolder=" + Path("out"))), std::string::npos);
}
