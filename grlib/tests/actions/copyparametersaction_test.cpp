/*
 * Runs VCopyParametersAction against a real trip file and judges it by what lands on disk. The
 * fixture sets a section, a fake save dialog supplies the path, and a progress factory logs the
 * windows the action opens. Copies that should be trips are reopened in a data set of their own
 * and checked by their coordinates. The bytes of the source trip are kept from the start, so the
 * tests can show that neither a finished, a failed nor a refused copy alters it.
 */
#include "grlib/actions/copyparametersaction.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/tests/actions/coordinatetrip.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The selection over 100050 to 100200 m, marked from right to left; the progress windows the
// action opens are recorded by their titles.
class CopyParametersActionTest : public VCoordinateTripTest
{
protected:
    void SetUp() override
    {
        // The base opens the trip and so has to run first: the section and the byte snapshot below
        // both depend on it.
        VCoordinateTripTest::SetUp();
        selection->SetStart(100200);
        selection->SetEnd(100050);
        source = ReadBytes(trip.fileName);
    }

    // The returned action holds a callback that captures this, so it must not outlive the fixture.
    // The callback writes one string per window, such as "1 title", with a suffix when cancelling
    // is allowed; comparing with ProgressWindow() therefore also pins one level and no cancel.
    VCopyParametersAction Action(const std::shared_ptr<VAUISaveFileDialog>& withDialog)
    {
        return VCopyParametersAction(dataSet, selection, withDialog, L"Копировать параметры в новый файл [trip.t6f]",
                                     [this](unsigned levels, const std::wstring& title, bool allowCancel) {
                                         windows.push_back(std::to_wstring(levels) + L" " + title +
                                                           (allowCancel ? L" с отменой" : L""));
                                         return std::make_unique<VRecordingProgress>();
                                     });
    }

    // Changes and returns the one shared dialog, so a later call also changes the answer for
    // actions built earlier with it.
    std::shared_ptr<VFakeSaveFileDialog> Choosing(const std::filesystem::path& path)
    {
        dialog->answer = path.wstring();
        return dialog;
    }

    // Collects paths only, at every depth. A file rewritten in place goes unnoticed here, which is
    // why the tests compare bytes separately.
    std::set<std::filesystem::path> Files() const
    {
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.GetPath()))
            files.insert(entry.path());
        return files;
    }

    static std::wstring ProgressWindow() { return L"1 Копирование параметров в новый файл"; }

    std::shared_ptr<VSelectionInfo> selection = std::make_shared<VSelectionInfo>();
    std::shared_ptr<VFakeSaveFileDialog> dialog = std::make_shared<VFakeSaveFileDialog>();
    std::vector<std::wstring> windows;
    std::string source;
};

} // namespace

TEST_F(CopyParametersActionTest, ProposesACopyBesideTheTripAndWritesNothingOnCancel)
{
    // No answer has been given to the dialog, which stands for the user cancelling it.
    VCopyParametersAction action = Action(dialog);
    ASSERT_TRUE(action.IsEnabled());
    const auto before = Files();
    action.Execute();
    ASSERT_EQ(dialog->proposed.size(), 1u);
    EXPECT_EQ(dialog->proposed[0], (folder / "copy_of_trip").wstring());
    EXPECT_EQ(dialog->GetWildcard(),
              L"Файлы поездок(*.t6f)|*.t6f|Файлы станционных путей(*.r6f)|*.r6f|Файлы inm(*.inm)|*.inm");
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(windows.empty());
}

TEST_F(CopyParametersActionTest, WritesATripFileOrAnInmFileByTheChosenName)
{
    struct Case
    {
        const char* name;
        bool inm;
    };
    // Only the inm extension, in either case, selects the other format; r6f and a name with no
    // extension still give a trip file.
    const Case cases[] = {
        {"copy.t6f", false}, {"copy.r6f", false}, {"copy", false}, {"copy.INM", true}, {"copy.inm", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and would otherwise carry over from the previous name.
        windows.clear();
        const std::filesystem::path path = folder / c.name;
        Action(Choosing(path)).Execute();
        EXPECT_EQ(windows, std::vector<std::wstring>{ProgressWindow()});
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        auto copy = boost::make_shared<VDataSet>();
        if (c.inm)
        {
            // An INM file is not a trip, so the failure to open it as one shows that the other
            // format was written.
            EXPECT_FALSE(copy->Open(VFileName(path.wstring()), 1));
            continue;
        }
        ASSERT_TRUE(copy->Open(VFileName(path.wstring()), 1)) << WStringToUtf8(copy->GetLastError());
        ASSERT_TRUE(copy->Load(ABS_COORD));
        const std::vector<double> coordinates = Coordinates(*copy);
        ASSERT_FALSE(coordinates.empty());
        // Frames lie 0.25 m apart, so the tolerance is one frame. The section starts at frame
        // (100050 - 100000) * 4 = 200 and ends at frame 800; the copy runs upwards although the
        // section was marked from 100200 down.
        EXPECT_NEAR(coordinates.front(), 100050, 0.25);
        EXPECT_NEAR(coordinates.back(), 100200, 0.25);
        EXPECT_TRUE(dataSet->GetCreationTime() < copy->GetCreationTime());
    }
    // The source trip is never touched.
    EXPECT_EQ(ReadBytes(trip.fileName), source);
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());
}

TEST_F(CopyParametersActionTest, WithoutADialogTheProposedNameIsWritten)
{
    // With no dialog there is nobody to ask, and the action goes straight to the name it would
    // have proposed.
    Action(nullptr).Execute();
    EXPECT_EQ(windows, std::vector<std::wstring>{ProgressWindow()});
    auto copy = boost::make_shared<VDataSet>();
    ASSERT_TRUE(copy->Open(VFileName((folder / "copy_of_trip").wstring()), 1)) << WStringToUtf8(copy->GetLastError());
    ASSERT_TRUE(copy->Load(ABS_COORD));
    EXPECT_NEAR(copy->GetAbsCoord().GetItem(0), 100050, 0.25);
    EXPECT_EQ(ReadBytes(trip.fileName), source);
}

TEST_F(CopyParametersActionTest, ACopyThatIsNotWrittenIsReportedAndLeavesNoFile)
{
    struct Case
    {
        const char* what;
        std::filesystem::path path;
        // Bytes a file may grow to while the copy is written; none without a limit.
        std::optional<rlim_t> limit;
        // A file already at the path, which must stay as it was.
        std::optional<std::string> existing;
    };
    // The limit of 4096 bytes is too small for the copy, so writing breaks off part way. The third
    // case repeats this over an existing file, where the old content has to survive.
    const Case cases[] = {
        {"a folder that is not there", folder / "missing" / "copy.t6f", {}, {}},
        {"a full disk", folder / "copy.t6f", 4096, {}},
        {"a full disk over an older copy", folder / "copy.t6f", 4096, std::string("older copy")},
        {"an INM file on a full disk", folder / "copy.inm", 4096, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The second and third cases share a path, so each case starts by clearing it. Removing a
        // path that does not exist is no error, even when its folder is missing.
        std::filesystem::remove(c.path);
        if (c.existing)
            std::ofstream(c.path, std::ios::binary) << *c.existing;
        // Taken after the older copy is laid down, so that file counts as present before the
        // action.
        const auto before = Files();
        VCopyParametersAction action = Action(Choosing(c.path));
        try
        {
            // Declared inside the try block so that it is destroyed during unwinding, before the
            // handler and the checks below run. The older copy is written ahead of it and is not
            // limited.
            std::optional<VFileSizeLimit> limit;
            if (c.limit)
                limit.emplace(*c.limit);
            action.Execute();
            ADD_FAILURE() << "a copy that was not written passed as done";
        }
        catch (const VException& error)
        {
            EXPECT_NE(error.GetMessage().find(c.path.wstring()), std::wstring::npos)
                << WStringToUtf8(error.GetMessage());
        }
        // Equal sets also rule out a leftover temporary file under another name.
        EXPECT_EQ(Files(), before);
        if (c.existing) {
            EXPECT_EQ(ReadBytes(c.path), *c.existing);
        }
        EXPECT_EQ(ReadBytes(trip.fileName), source);
    }
}

TEST_F(CopyParametersActionTest, TheTripsOwnFileIsRefused)
{
    // The dialog answers with the source itself; the refusal has to come before any progress
    // window opens.
    VCopyParametersAction action = Action(Choosing(std::filesystem::path(trip.fileName)));
    EXPECT_THROW(action.Execute(), VException);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(ReadBytes(trip.fileName), source);
}

TEST_F(CopyParametersActionTest, DisabledWithoutASelectedSection)
{
    // The data set and the selection are both required, while the dialog is optional.
    EXPECT_FALSE(VCopyParametersAction(nullptr, selection, dialog, L"Копировать").IsEnabled());
    EXPECT_FALSE(VCopyParametersAction(dataSet, nullptr, dialog, L"Копировать").IsEnabled());
    EXPECT_TRUE(VCopyParametersAction(dataSet, selection, nullptr, L"Копировать").IsEnabled());
    // A section narrower than a metre is none.
    selection->SetEnd(100199.5);
    EXPECT_FALSE(Action(dialog).IsEnabled());
    // The section is now 100200 - 100199 = 1 m, which is just enough; the 0.5 m before it was not.
    selection->SetEnd(100199);
    EXPECT_TRUE(Action(dialog).IsEnabled());
}
