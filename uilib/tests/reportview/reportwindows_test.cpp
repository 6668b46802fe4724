/*
 * Opens the real preview dialog and report frame on the screen and checks what they show, answer
 * and save. Each test first waits until the page has loaded, where it looks at the page at all,
 * and some then count red pixels to prove that it was painted. Buttons and tools are worked by
 * events passed straight to their handlers, so no mouse or focus is needed. The frame's fixture
 * also replaces the file chooser with a function that records each question and gives a prepared
 * answer.
 */
#include "uilib/reportview/reportpreview.h"
#include "uilib/reportview/reportview.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/toolwindowcheck.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toolbar.h>
#include <wx/webview.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// A page whose red heading shows on the screen.
const std::string PAGE = "<html><head><meta charset=\"utf-8\"><title>Ведомость</title></head>\n"
                         "<body style=\"background:#ffffff\"><h1 style=\"color:#ff0000;font-size:64px\">"
                         "Ведомость отступлений</h1>\n<p>Путь 1</p>\n"
                         "<script>document.body.insertAdjacentHTML('beforeend', '<p>' + 'Доба' + 'влено</p>');"
                         "</script></body></html>\n";

// Waits until the view has loaded the page and run its script: the view shows an empty page of
// its own, complete as well, before.
bool WaitForPage(wxWebView* view)
{
    // Busy is asked first, so the script runs only once loading has ended, and a script that fails
    // just means another try. The title tells this page from the empty one, and "complete" comes
    // after the page's own script has added its paragraph.
    return WaitFor(
        [view] {
            wxString state;
            return !view->IsBusy() && view->RunScript("document.readyState + ' ' + document.title", &state) &&
                   state == wxString::FromUTF8("complete Ведомость");
        },
        "the page to load");
}

int RedPixels(const VTestPicture& picture)
{
    int red = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
    {
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            const std::uint32_t rgb = picture.At(x, y);
            // The heading's pure red (255, 0, 0) counts. White (255, 255, 255) fails on green and
            // blue, and so does a half-blended letter edge of about (255, 128, 128).
            if (((rgb >> 16) & 0xff) > 200 && ((rgb >> 8) & 0xff) < 80 && (rgb & 0xff) < 80)
                ++red;
        }
    }
    return red;
}

// The web view paints in its own process, after the page has loaded: the red pixels of the
// heading once they are on the screen.
int RedPixelsShown(const wxWindow& view)
{
    return RedPixels(WaitForScreen(
        view, [](const VTestPicture& picture) { return RedPixels(picture) > 500; }, "the red heading on the screen"));
}

class ReportWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }
};

// The preview's answer for each way of leaving it, the page shown meanwhile.
TEST_F(ReportWindowTest, ThePreviewShowsTheTextAndAnswersOkOnlyForContinue)
{
    // The field leave is the id of the button to press, or 0 for closing the window itself; result
    // is what ShowModal must return.
    struct Case
    {
        const char* name;
        int leave;
        int result;
    };
    const Case cases[] = {{"continue", wxID_OK, wxID_OK}, {"cancel", wxID_CANCEL, wxID_CANCEL}, {"close box", 0, wxID_CANCEL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new stream for each round, since reading one uses it up.
        std::istringstream html(PAGE);
        VReportPreview preview(nullptr, html, L"Предварительный просмотр");
        EXPECT_EQ(preview.GetTitle(), wxString::FromUTF8("Предварительный просмотр"));
        bool shown = false;
        int red = 0;
        wxString text;
        // Queued before ShowModal, which blocks until the dialog is left: the modal loop runs this
        // function, which examines the page and then leaves the dialog. It fills the locals by
        // reference, and they are checked once ShowModal has returned.
        wxTheApp->CallAfter([&] {
            shown = WaitForPage(preview.GetWebView());
            preview.GetWebView()->RunScript("document.body.innerText", &text);
            red = RedPixelsShown(*preview.GetWebView());
            if (c.leave == 0)
            {
                preview.Close();
                return;
            }
            wxWindow* button = preview.FindWindow(c.leave);
            ASSERT_NE(button, nullptr);
            // Handled before ProcessEvent returns, as a press of the button would be.
            wxCommandEvent click(wxEVT_BUTTON, c.leave);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(preview.ShowModal(), c.result);
        EXPECT_TRUE(shown);
        EXPECT_NE(text.Find(wxString::FromUTF8("Ведомость отступлений")), wxNOT_FOUND);
        EXPECT_GT(red, 500);
    }
    // This preview is never shown; its buttons exist as soon as it is constructed.
    std::istringstream html(PAGE);
    VReportPreview preview(nullptr, html, L"П");
    EXPECT_EQ(preview.FindWindow(wxID_OK)->GetLabel(), wxString::FromUTF8("Продолжить"));
    EXPECT_EQ(preview.FindWindow(wxID_CANCEL)->GetLabel(), wxString::FromUTF8("Отмена"));
}

// The frame, its tools and the copy of what it shows.
class ReportViewTest : public ReportWindowTest
{
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before any window is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The page must be on disk before the view is given its path.
        WriteBytes(page, PAGE);
        view = new VReportView(nullptr, FromFsPath(page), L"Ведомость");
        view->Show();
        ASSERT_TRUE(WaitForPage(view->GetWebView()));
        // Keeps the former chooser for TearDown. The replacement answers as if cancelled while
        // answer is empty. It captures the fixture, so it must not stay installed after the test.
        before = SetFileChooserFunction([this](const VFileChoice& question) -> std::optional<VChosenFile> {
            questions.push_back(question);
            if (!answer)
                return std::nullopt;
            return VChosenFile{*answer, 0};
        });
    }

    // Runs even after a skipped SetUp, when view is still null. The frame is released with
    // Destroy, as wx deletes top-level windows later from its event loop, and FlushWindows follows
    // for that reason.
    void TearDown() override
    {
        if (view)
        {
            SetFileChooserFunction(before);
            view->Destroy();
            FlushWindows();
        }
    }

    // Acts as a click on the tool with this id. The handler has finished when this returns, so the
    // tests check its effects at once.
    void Tool(int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    }

    VScratchFolder folder;
    // The name has a space and Cyrillic letters, so opening and saving are tried with more than
    // plain ASCII.
    const fs::path page = folder / "ведомость 1.html";
    VReportView* view = nullptr;
    VFileChooserFunction before;
    std::vector<VFileChoice> questions;
    std::optional<std::wstring> answer;
};

TEST_F(ReportViewTest, OpensMaximizedWithItsThreeTools)
{
    // Maximizing may take effect only some time after Show, hence the wait before the check.
    WaitFor([this] { return view->IsMaximized(); }, "the frame to be maximized");
    EXPECT_TRUE(view->IsMaximized());
    // Without a window manager the maximised view is at most of the display all the same.
    const wxRect area = wxDisplay(0u).GetClientArea();
    // At least 80 percent in whole numbers: for an area 1920 wide, a view of 1536 just passes, as
    // both sides give 15360.
    EXPECT_GE(view->GetSize().x * 10, area.width * 8) << view->GetSize().x;
    EXPECT_GE(view->GetSize().y * 10, area.height * 8) << view->GetSize().y;
    wxToolBar* tools = view->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetToolsCount(), 3u);
    EXPECT_EQ(tools->GetToolShortHelp(VReportView::ID_SAVE), wxString::FromUTF8("Сохранить"));
    EXPECT_EQ(tools->GetToolShortHelp(VReportView::ID_PRINT), wxString::FromUTF8("Печать"));
    EXPECT_EQ(tools->GetToolShortHelp(wxID_CLOSE), wxString::FromUTF8("Закрыть"));
    EXPECT_NE(view->GetStatusBar(), nullptr);
    EXPECT_GT(RedPixelsShown(*view->GetWebView()), 500);
}

TEST_F(ReportViewTest, SaveProposesTheShownFileInTheReportFolderAndWritesThePageAsItIsNow)
{
    // What the page shows now, with what its script added, not the file it was opened from.
    FlushWindows();
    const fs::path target = folder / "копия.html";
    answer = FromFsPath(target);
    Tool(VReportView::ID_SAVE);
    // Fatal, because the lines below index the first question.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, L"Сохранить ведомость");
    EXPECT_EQ(questions[0].folder, VProgramFolders::Instance().GetReportFolder().GetPath());
    EXPECT_EQ(questions[0].fileName, L"ведомость 1.html");
    EXPECT_EQ(questions[0].fileTypes, L"Файлы html(*.html)|*.html");
    EXPECT_EQ(questions[0].parent, view);

    const std::string saved = ReadBytes(target);
    ASSERT_GT(saved.size(), 3u);
    // The UTF-8 byte order mark.
    EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(saved.find("Ведомость отступлений"), std::string::npos);
    // The page's source holds this word only in two pieces that its script joins, so finding it
    // whole proves that the live page was saved and not a copy of the file.
    EXPECT_NE(saved.find("<p>Добавлено</p>"), std::string::npos);
    // Without this check a file with no line ends at all would pass both loops below.
    EXPECT_NE(saved.find("\r\n"), std::string::npos);
    for (std::size_t i = saved.find('\n'); i != std::string::npos; i = saved.find('\n', i + 1))
        ASSERT_EQ(saved[i - 1], '\r') << "a line end without CR at " << i;
    // Catches what the first loop lets through: in "a\r\r\n" the LF does follow a CR, but the
    // first CR is followed by another. A CR as the last byte is reported too, since indexing a
    // string at its size gives a null character.
    for (std::size_t i = saved.find('\r'); i != std::string::npos; i = saved.find('\r', i + 1))
        ASSERT_EQ(saved[i + 1], '\n') << "a CR without LF at " << i;

    // Cancelled: nothing is written.
    answer.reset();
    // The first save made this file; with it gone, its existence after the cancelled save would
    // mean a new write.
    fs::remove(target);
    Tool(VReportView::ID_SAVE);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ReportViewTest, ATargetThatCannotBeWrittenIsReported)
{
    // Records the message boxes, so the error can be read here by caption and text.
    VMessageBoxRecorder boxes;
    // The folder in between does not exist, so the file cannot be created; the last check shows
    // that saving does not make the folder either.
    const fs::path target = folder / "нет" / "копия.html";
    answer = FromFsPath(target);
    Tool(VReportView::ID_SAVE);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл " + FromFsPath(target));
    EXPECT_FALSE(fs::exists(folder / "нет"));
}
}

// Without a window manager the report's frame closes by its "Закрыть" and by Escape in its page.
TEST_F(ReportWindowTest, TheReportViewClosesWithoutAWindowManager)
{
    VScratchFolder folder;
    const fs::path page = folder / "ведомость.html";
    WriteBytes(page, PAGE);
    // The frame is made inside the function passed here, and not by the ReportViewTest fixture, so
    // that the check opens it itself. The page is awaited because Escape has to work from within
    // it.
    ExpectClosableWithoutWindowManager({"Ведомость", [&] {
                                            auto* view = new VReportView(nullptr, FromFsPath(page), L"Ведомость");
                                            view->Show();
                                            ASSERT_TRUE(WaitForPage(view->GetWebView()));
                                        }});
}
