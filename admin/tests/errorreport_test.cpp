/*
 * Runs ReportOperationErrors with its outlets replaced: message boxes go to a recorder, the save
 * dialog to a function installed by the fixture, and the opening of the written log to a callback
 * that keeps the path. A test sets the button for the question box and the path for the dialog,
 * calls Report, and compares what was recorded with the file on disk. With a default name the
 * order is the errors box, the question, the save dialog, the writing and the opening, and a
 * refusal ends the chain at its step.
 */
#include "admin/errorreport.h"

#include "t6flib/files/programfolders.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::wstring ERRORS = L"Файл 1.t6f: не удалось открыть\nФайл 2.t6f: нет координат\n";
const std::wstring CAPTION = L"Операция завершена с ошибками";
const std::wstring QUESTION = L"Операция завершена с ошибками. Сохранить журнал?";

// Answers the save dialog with a path (or Cancel) and keeps what it was asked.
class ErrorReportTest : public VTestFolder
{
protected:
    ErrorReportTest()
    {
        // The function reads answer when the dialog is asked, so a test may set it later. It holds
        // this, so the destructor must put the previous function back before the fixture is gone.
        previous = SetFileChooserFunction([this](const VFileChoice& choice) -> std::optional<VChosenFile> {
            choices.push_back(choice);
            if (!answer)
                return std::nullopt;
            return VChosenFile{*answer, 0};
        });
    }
    ~ErrorReportTest() override { SetFileChooserFunction(previous); }

    // Runs without a parent window. The result tells whether there were no errors, not whether a
    // log was kept: it is false even after a successful save.
    bool Report(const std::wstring& errors, const wchar_t* defaultName, bool overwritePrompt = false)
    {
        return ReportOperationErrors(nullptr, errors, defaultName, overwritePrompt,
                                     [this](const std::wstring& path) { opened.push_back(path); });
    }

    // Empty at the start of each test, so a dialog that opens unexpectedly is cancelled and writes
    // nothing.
    std::optional<std::wstring> answer;
    std::vector<VFileChoice> choices;
    std::vector<std::wstring> opened;

private:
    VFileChooserFunction previous;
};

} // namespace

TEST_F(ErrorReportTest, NothingToReportOrNothingToKeep)
{
    // The recorder would answer Yes here, so empty choices mean that saving was not offered, not
    // that it was refused.
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_TRUE(Report(L"", nullptr));
    EXPECT_TRUE(Report(L"", L"dataupd_errors.log"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(choices.empty());

    // Without a default name the user sees the errors once and nothing is offered.
    EXPECT_FALSE(Report(ERRORS, nullptr));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, ERRORS);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ErrorReportTest, AnswersOfTheQuestionAndTheSaveDialog)
{
    const std::wstring path = Path("dataupd_errors.log");
    struct Case
    {
        const char* name;
        int question;
        bool dialogAnswers;
        bool written;
    };
    const Case cases[] = {
        {"No keeps nothing", wxNO, true, false},
        {"Cancel in the dialog keeps nothing", wxYES, false, false},
        {"Yes and a file writes and opens it", wxYES, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the file and the records are reset for each; otherwise a
        // log from a writing case would count for the next one.
        std::filesystem::remove(folder / "dataupd_errors.log");
        choices.clear();
        opened.clear();
        answer = c.dialogAnswers ? std::optional<std::wstring>(path) : std::nullopt;
        // A new recorder for each case starts the numbering again: box 0 shows the errors and box
        // 1 asks the question.
        VMessageBoxRecorder boxes(c.question);
        EXPECT_FALSE(Report(ERRORS, L"dataupd_errors.log"));
        ASSERT_EQ(boxes.GetBoxes().size(), 2u);
        EXPECT_EQ(boxes.GetBoxes()[1].text, QUESTION);
        EXPECT_EQ(boxes.GetBoxes()[1].caption, CAPTION);
        EXPECT_EQ(boxes.GetBoxes()[1].style, wxYES_NO | wxICON_ERROR);
        // Yes followed by Cancel still counts one request, since the dialog did open.
        EXPECT_EQ(choices.size(), c.question == wxYES ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(folder / "dataupd_errors.log"), c.written);
        EXPECT_EQ(opened, c.written ? std::vector<std::wstring>{path} : std::vector<std::wstring>{});
    }
}

TEST_F(ErrorReportTest, SaveDialogStartsInTheLogFolderWithTheDefaultName)
{
    VMessageBoxRecorder boxes(wxYES);
    answer = Path("x.log");
    Report(ERRORS, L"stdataexport_errors.log");
    Report(ERRORS, L"dataupd_errors.log", true);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].message, L"Сохранить журнал...");
    EXPECT_EQ(choices[0].folder, VProgramFolders::Instance().GetLogFolder().GetPath());
    EXPECT_EQ(choices[0].fileName, L"stdataexport_errors.log");
    EXPECT_EQ(choices[0].fileTypes, L"Файлы log|*.log");
    EXPECT_EQ(choices[0].style, wxFD_SAVE);
    EXPECT_EQ(choices[1].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

TEST_F(ErrorReportTest, ExistingFileIsReplacedByTheTextInUtf8)
{
    const std::wstring path = Path("dataexport_errors.log");
    // The old text is longer than the new one, so writing over it without truncation would leave a
    // tail and break the comparison below.
    WriteBytes(path, "старый журнал, гораздо длиннее нового текста ошибок, который его заменит\n");
    answer = path;
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_FALSE(Report(L"Ошибка: ё\n", L"dataexport_errors.log"));
    // Seven Cyrillic letters of two bytes each plus colon, space and newline make 17 bytes; a byte
    // order mark or a converted line end would also fail here.
    EXPECT_EQ(ReadBytes(path), "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0: \xD1\x91\n");
    EXPECT_EQ(opened, std::vector<std::wstring>{path});
    EXPECT_EQ(boxes.GetBoxes().size(), 2u);
}

TEST_F(ErrorReportTest, FileThatCannotBeWrittenIsNamedAndNotOpened)
{
    // The chosen name is taken by a folder; an old log elsewhere must not pass for this run's.
    std::filesystem::create_directories(folder / "taken.log" / "inner");
    const std::wstring path = Path("taken.log");
    answer = path;
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_FALSE(Report(ERRORS, L"taken.log"));
    ASSERT_EQ(boxes.GetBoxes().size(), 3u);
    EXPECT_EQ(boxes.GetBoxes()[2].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"Не удалось записать файл " + path);
    EXPECT_EQ(boxes.GetBoxes()[2].style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(opened.empty());
    // The folder is not empty, so a plain remove could not clear it out of the way of the log.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.log"));
}
