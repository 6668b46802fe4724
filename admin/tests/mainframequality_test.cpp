/*
 * Drives the main frame's commands 67 and 68 over three written trip files and checks what reaches
 * the user: the dialog shown, the save question, the progress window and the html report. The
 * fixture puts recording functions in place of the dialogs, so a command runs to its end inside
 * the call and the test then reads what was recorded. SetUp has to write the trips before a test
 * opens the frame, and the save answer has to be set before command 68.
 */
#include "admin/tests/mainframedatabase.h"

#include "calclib/dataset/dataset.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "t6flib/files/programfolders.h"
#include "uilib/corrections/verifydialog.h"
#include "uilib/dialogs/filechooser.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace {

std::string ReadAll(const std::wstring& path)
{
    // Binary mode keeps the bytes as stored. A file that can't be opened reads as an empty string,
    // so a missing report shows up in the table checks.
    std::ifstream in(VFileName(path).GetFsPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The main frame over three trips of the fixture way, with the quality dialog recorded and the
// save dialog answered by the test.
class AdminFrameQualityTest : public VAdminFrameDatabaseTest
{
protected:
    void SetUp() override
    {
        VAdminFrameDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested again here before anything is built on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The function captures this fixture, so it must not stay installed after the test;
        // TearDown puts the previous one back.
        previousChooser = SetFileChooserFunction([this](const VFileChoice& choice) -> std::optional<VChosenFile> {
            choices.push_back(choice);
            // An unset answer acts as Cancel. The question is recorded before this, so a cancelled
            // one is counted too.
            if (!answer)
                return std::nullopt;
            return VChosenFile{*answer, 0};
        });
        // The report folder is the same for every case.
        std::filesystem::remove(VFileName(report).GetFsPath());
        for (int i = 1; i <= 3; ++i)
            WriteMainTrip("q" + std::to_string(i) + ".t6f", static_cast<std::uint64_t>(i));
    }
    void TearDown() override
    {
        SetFileChooserFunction(previousChooser);
        VAdminFrameDatabaseTest::TearDown();
    }

    VAdminFrameSetup QualitySetup()
    {
        VAdminFrameSetup setup = DatabaseSetup();
        setup.showVerify = [this](VVerifyDialog& dialog) {
            verified.push_back(dialog.GetDataSet()->GetFileName().GetName());
            // Returning at once stands for closing the dialog, without a modal loop that would
            // wait for input.
            return wxID_CANCEL;
        };
        return setup;
    }

    // The progress window of the report, when one was opened.
    std::optional<VRecordingWindows::VWindow> QualityWindow() const
    {
        for (const auto& window : windows.GetWindows())
            if (window.title == L"Оценка верификации файлов")
                return window;
        return std::nullopt;
    }

    const std::wstring report = VProgramFolders::Instance().GetReportFolder().GetPath() + L"/Оценка качества.html";
    std::vector<VFileChoice> choices;
    std::optional<std::wstring> answer;
    std::vector<std::wstring> verified;

private:
    VFileChooserFunction previousChooser;
};

} // namespace

TEST_F(AdminFrameQualityTest, TheQualityDialogTakesTheFirstSelectedFile)
{
    VAdminMainFrame& f = OpenFrame(QualitySetup());
    const std::vector<std::wstring> shown = ShownNames(*f.GetFileList());
    ASSERT_EQ(shown.size(), 3u);
    // Row 0 stays unselected, so taking the first row of the list instead of the first selected
    // one would fail.
    SelectRows(*f.GetFileList(), {1, 2});
    Command(67);
    EXPECT_EQ(verified, std::vector<std::wstring>{shown[1]});
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// Three files: one message per file on the inner line, one table with one head and a row per file
// in the report folder under the proposed name, which is opened.
TEST_F(AdminFrameQualityTest, TheQualityReportOfThreeFilesIsOneTable)
{
    const std::wstring folder = VProgramFolders::Instance().GetReportFolder().GetPath();
    // The answer has no extension, while the file expected below ends in .html.
    answer = folder + L"/Оценка качества";
    VAdminMainFrame& f = OpenFrame(QualitySetup());
    Select(*f.GetFileList(), {"q1.t6f", "q2.t6f", "q3.t6f"});
    Command(68);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].message, L"Сохранить как");
    EXPECT_EQ(choices[0].folder, folder);
    EXPECT_EQ(choices[0].fileName, L"Оценка качества");
    EXPECT_EQ(choices[0].fileTypes, L"Файлы html|*.html");
    const auto window = QualityWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->levels, 2u);
    EXPECT_TRUE(window->allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    // Level 1 is the inner of the two lines.
    EXPECT_EQ(windows.GetProgress().Messages(1),
              (std::vector<std::wstring>{L"Файл 1 из 3", L"Файл 2 из 3", L"Файл 3 из 3"}));

    EXPECT_EQ(reports, std::vector<std::wstring>{report});
    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadAll(report));
    ASSERT_EQ(tables.size(), 1u);
    // One head and three file rows make 4; a head repeated for each file would fail here or in the
    // loop below.
    ASSERT_EQ(tables[0].size(), 4u);
    EXPECT_TRUE(tables[0][0].cells.at(0).header);
    EXPECT_EQ(tables[0][0].cells.at(0).text, L"Имя файла");
    for (std::size_t row = 1; row < 4; ++row)
        EXPECT_FALSE(tables[0][row].cells.at(0).header) << row;
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption + L": " + box.text);
}

TEST_F(AdminFrameQualityTest, CancelInTheSaveDialogWritesNothing)
{
    VAdminMainFrame& f = OpenFrame(QualitySetup());
    Select(*f.GetFileList(), {"q1.t6f", "q2.t6f"});
    Command(68);
    EXPECT_EQ(choices.size(), 1u);
    EXPECT_FALSE(QualityWindow());
    EXPECT_TRUE(reports.empty());
    // This holds only because SetUp removed any report left by another case.
    EXPECT_FALSE(VFileName(report).Exists());
}
