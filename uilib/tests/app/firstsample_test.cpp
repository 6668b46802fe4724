#include "uilib/app/firstsample.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/toplevel.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class FirstSampleTest : public VTestFolder
{
protected:
    // A sample maker that notes its arguments, one line each, says something on its error output
    // and ends with the exit code.
    VFileName WriteSampleMaker(const std::string& name, int exitCode) const
    {
        const std::wstring path = Path(name);
        WriteBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.called\"\necho 'занят' >&2\nexit " +
                             std::to_string(exitCode) + "\n");
        fs::permissions(ToFsPath(path), fs::perms::owner_all);
        return VFileName(path);
    }
};

} // namespace

// The maker named by the variable wins; else the installed one beside the program, and only when
// it can be run; else none.
TEST_F(FirstSampleTest, TheSampleMakerIsTheNamedOneElseTheInstalledOneBesideTheProgram)
{
    fs::create_directories(folder / "bin");
    const VFileName program(Path("bin/sledix-admin"));
    EXPECT_EQ(FindSampleProgram(program, nullptr).GetPath(), L"");
    EXPECT_EQ(FindSampleProgram(program, "/build/admin/admin_sample").GetPath(), L"/build/admin/admin_sample");

    WriteBytes(Path("bin/sledix-sample"), "");
    EXPECT_EQ(FindSampleProgram(program, "").GetPath(), L"") << "not executable";
    fs::permissions(folder / "bin" / "sledix-sample", fs::perms::owner_all);
    EXPECT_EQ(FindSampleProgram(program, "").GetPath(), Path("bin/sledix-sample"));
    EXPECT_EQ(FindSampleProgram(program, "/build/admin/admin_sample").GetPath(), L"/build/admin/admin_sample");
}

// A list names a database by a numbered entry, also one that does not parse (the program's own
// box names that); the active entry alone, an empty or a missing file name none.
TEST_F(FirstSampleTest, OnlyAListWithoutNumberedEntriesNamesNoDatabase)
{
    struct Case
    {
        const char* text;
        bool none;
    };
    const Case cases[] = {
        {nullptr, true},
        {"", true},
        {"Database=Пример;;/home/a/sample.fdb;/home/a/trips\n", true},
        {"Other=1\n", true},
        {"Database1=Пример;;/home/a/sample.fdb;/home/a/trips\n", false},
        {"Database1=не запись\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "missing");
        const std::wstring list = Path(".databases");
        fs::remove(ToFsPath(list));
        if (c.text)
            WriteBytes(list, c.text);
        EXPECT_EQ(NamesNoDatabase(VFileName(list)), c.none);
        if (!c.text)
        {
            EXPECT_FALSE(fs::exists(ToFsPath(list))) << "a missing list is not made";
        }
    }
}

// Whichever program starts first, the maker makes the whole sample: the repair project that the
// report forms program reports on and the ride that the on-board program replays as well. A
// maker that fails is named with what it said, or with its exit code when it said nothing.
TEST_F(FirstSampleTest, TheMakerMakesTheWholeSampleAndAFailureSaysWhy)
{
    const VFileName maker = WriteSampleMaker("maker", 0);
    EXPECT_EQ(RunSampleProgram(maker), L"");
    EXPECT_EQ(ReadBytes(Path("maker.called")), "--repair\n--inm\n");

    EXPECT_EQ(RunSampleProgram(WriteSampleMaker("failing", 1)), L"Не удалось создать пример: занят");
    const std::wstring missing = Path("missing");
    EXPECT_EQ(RunSampleProgram(VFileName(missing)),
              L"Не удалось создать пример: " + missing + L" (код завершения -1)");
}

namespace {

class FirstSampleWindowTest : public FirstSampleTest
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    static std::set<wxWindow*> ShownTopLevelWindows()
    {
        std::set<wxWindow*> shown;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown())
                shown.insert(window);
        return shown;
    }
};

} // namespace

// While the maker runs (held until the test has seen the window), the start shows the busy window
// with its one line; the window goes with the maker, and the list the maker wrote names the
// sample. Over that list nothing is made again.
TEST_F(FirstSampleWindowTest, TheBusyWindowSaysThatTheSampleIsMadeWhileTheMakerRuns)
{
    using namespace std::chrono_literals;
    const std::wstring list = Path(".databases");
    const std::wstring release = Path("release");
    const std::wstring maker = Path("maker");
    WriteBytes(maker, "#!/bin/sh\n: > \"$0.started\"\n"
                      "i=0; while [ ! -e \"" + WStringToUtf8(release) + "\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                      "printf 'Database1=Пример;;/s/sample.fdb;/s/trips\\n' > \"" + WStringToUtf8(list) + "\"\n");
    fs::permissions(ToFsPath(maker), fs::perms::owner_all);

    // The window is looked at from the events the start handles while the maker runs: each look
    // that finds no painted window asks for the next one.
    const std::set<wxWindow*> before = ShownTopLevelWindows();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    VTestPicture seen;
    std::function<void()> look = [&] {
        for (wxWindow* window : ShownTopLevelWindows())
        {
            if (before.contains(window))
                continue;
            const VTestPicture picture = GrabScreen(window->GetScreenRect());
            // Painted, and the same twice in a row: the text is drawn whole.
            if (DarkPixels(picture, wxRect(0, 0, picture.GetWidth(), picture.GetHeight())) > 0 && picture == seen)
            {
                WriteBytes(release, "");
                return;
            }
            seen = picture;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "no busy window while the maker ran";
            WriteBytes(release, "");
            return;
        }
        wxTheApp->CallAfter(look);
    };
    wxTheApp->CallAfter(look);

    EXPECT_EQ(MakeFirstSample(VFileName(list), VFileName(maker)), L"");
    EXPECT_TRUE(fs::exists(ToFsPath(Path("maker.started"))));
    EXPECT_TRUE(MatchesGolden(seen, UiGolden("firstsamplebusy.png"), TEXT_PICTURE));
    EXPECT_EQ(ShownTopLevelWindows(), before);
    EXPECT_FALSE(NamesNoDatabase(VFileName(list)));

    fs::remove(ToFsPath(Path("maker.started")));
    EXPECT_EQ(MakeFirstSample(VFileName(list), VFileName(maker)), L"");
    EXPECT_FALSE(fs::exists(ToFsPath(Path("maker.started"))));
}
