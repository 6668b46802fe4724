/*
 * Checks the way of a comparison result from the comparator's XML through the stylesheet to an
 * HTML page, then to the preview dialog and the saved file. ResultOf runs a real comparator with
 * one check that reports the given findings, so the XML has the form the program produces. The
 * first tests call MakeComparisonPage directly and read the page back with an HTML parser. The
 * dialog tests call ShowComparisonResult, with recorders standing in for the message boxes and the
 * file chooser, and look at the screen text, the log and the scratch folder.
 */
#include "keeper/imports/comparisonresult.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "keeper/tests/imports/editorparentframe.h"
#include "keeper/tests/imports/keepergolden.h"
#include "keeper/tests/imports/previewpage.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/imports/vektoncomparator.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Arguments are kilometre, start, end and length. The length is given apart from the ends and may
// be absent: Side(8, 0, 990, std::nullopt) becomes the cells "8", "0", "990" and an empty one, not
// a computed 990.
VKmSide Side(std::int16_t km, std::int16_t start, std::int16_t end, std::optional<std::int16_t> length)
{
    return {km, start, end, length};
}

// The result document of a comparison that found these differences, made by the comparator.
std::string ResultOf(const std::vector<VComparisonFinding>& findings)
{
    const VIBDatabase database;
    // The check registered below touches neither the database nor the folder, so an unopened
    // database and a path that does not exist are enough.
    VVEKTON_Comparator comparator(database, L"/nonexistent");
    // The number 0 is the key that Start is given below, and the title becomes the page's h2
    // heading.
    comparator.Register(0, L"Нестандартные километры",
                        [findings](VVEKTON_Comparator& c, std::atomic<std::int32_t>&, std::atomic<std::int32_t>&,
                                   std::atomic<bool>& finished, std::int32_t&, std::mutex&, std::wstring&) {
                            for (const VComparisonFinding& finding : findings)
                                c.AddResult(finding);
                            // Set after the last AddResult: a run that counted as finished earlier
                            // could be read with findings still to come.
                            finished = true;
                        });
    comparator.Start({0});
    // Polls every 2 ms for at most 20 seconds, so a check that never finishes fails the
    // expectation below and does not hang the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!comparator.IsFinished() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(comparator.IsFinished());
    return comparator.GetResultXml();
}

// A database-only, a package-only and a both-sided finding, on ways "2" and "10" and on a
// direction named in Cyrillic.
const std::vector<VComparisonFinding> FINDINGS = {
    {L"90001", L"2", std::nullopt, Side(7, 0, 1100, 1100)},
    {L"90001", L"10", Side(5, 0, 1000, 1000), std::nullopt},
    {L"90001", L"2", Side(8, 0, 990, std::nullopt), Side(8, 0, 1000, 1000)},
    {L"Южн", L"1", Side(12, 100, 1000, 900), Side(12, 0, 1000, 1000)},
};

// The table rows of those findings, in the order of the ways as texts.
const std::vector<std::vector<std::wstring>> FINDING_ROWS = {
    {L"90001-10", L"5", L"0", L"1000", L"1000", L"", L"", L"", L"Только в БД ТОРВ-6"},
    {L"90001-2", L"7", L"", L"", L"", L"0", L"1100", L"1100", L"Только в БПД ВЕКТОН"},
    {L"90001-2", L"8", L"0", L"990", L"", L"0", L"1000", L"1000", L"Различаются"},
    {L"Южн-1", L"12", L"100", L"1000", L"900", L"0", L"1000", L"1000", L"Различаются"},
};

const wchar_t TITLE[] = L"Сравнение БД ТОРВ-6 с БПД ВЕКТОН";

// The rows of the page's findings as the HTML parser reads them.
std::vector<std::vector<std::wstring>> FindingRows(const std::string& page)
{
    // Rows of another class, such as a heading row, are dropped, so the result can be compared
    // directly with FINDING_ROWS.
    std::vector<std::vector<std::wstring>> rows;
    for (const VHtmlTable& table : ReadHtmlTables(page))
        for (const VHtmlRow& row : table)
            if (row.cssClass == L"finding")
                rows.push_back(row.Texts());
    return rows;
}

// Puts the output element before a single template that matches the document root. Both texts go
// in unescaped, so they have to be well-formed XML themselves unless a case wants a broken
// stylesheet.
std::string Stylesheet(const std::string& output, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
           output + "<xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>\n";
}

std::string SourceStylesheet()
{
    return ReadBytes(fs::path(SLEDIX_SOURCE_DIR) / "keeper/xsl/vekton_comparison.xsl");
}

} // namespace

TEST(ComparisonResultTest, TheStylesheetIsShippedInTheProgramsXslFolder)
{
    const std::wstring path = GetComparisonStylesheetPath();
    EXPECT_EQ(fs::path(path).filename(), "vekton_comparison.xsl");
    EXPECT_EQ(fs::path(path).parent_path().filename(), "xsl");
    // The shipped copy must equal the source byte for byte, so a build that kept an old copy fails
    // here. The tests below can then use either one.
    EXPECT_EQ(ReadBytes(path), SourceStylesheet());
}

TEST(ComparisonResultTest, TheShippedStylesheetGivesARowPerFinding)
{
    const std::string page = MakeComparisonPage(ResultOf(FINDINGS), GetComparisonStylesheetPath());
    EXPECT_TRUE(IsUtf8Text(page));
    // The order is not that of the findings. Way 2 is reported first, but "90001-10" precedes
    // "90001-2" because the text comparison meets "1" before "2"; the Cyrillic direction comes
    // after the digits.
    EXPECT_EQ(FindingRows(page), FINDING_ROWS);
    EXPECT_EQ(HtmlElementTexts(page, "title"), (std::vector<std::wstring>{TITLE}));
    EXPECT_EQ(HtmlElementTexts(page, "h2"), (std::vector<std::wstring>{L"Нестандартные километры"}));
    EXPECT_NE(page.find("charset=UTF-8"), std::string::npos);
}

TEST(ComparisonResultTest, NoDifferenceIsSaidSo)
{
    // An empty text and a document without kilometres both mean that nothing differs. The empty
    // one is not XML either, yet it must not fall back to the raw text in a pre element as other
    // unreadable results do.
    for (const std::string result : {std::string(), std::string("<?xml version=\"1.0\"?>\n<result><kms/></result>\n")})
    {
        SCOPED_TRACE(result);
        const std::string page = MakeComparisonPage(result, GetComparisonStylesheetPath());
        EXPECT_TRUE(FindingRows(page).empty());
        EXPECT_EQ(HtmlElementTexts(page, "p"), (std::vector<std::wstring>{L"Различий не найдено."}));
        EXPECT_TRUE(HtmlElementTexts(page, "pre").empty());
    }
}

TEST(ComparisonResultTest, WhatCannotBeTransformedIsShownAsItsRawText)
{
    const std::string result = ResultOf(FINDINGS);
    struct Case
    {
        const char* name;
        std::string result;
        // The stylesheet file's content; none for a missing file.
        std::optional<std::string> stylesheet;
    };
    // Each case stops the transformation at a different point: reading the result, compiling the
    // stylesheet, reading the stylesheet, the encoding of the output, an empty output, and opening
    // the file. In the windows-1251 case the transformation itself works, but the Cyrillic word
    // comes out as bytes that are not UTF-8. The value-of element without its select attribute is
    // well-formed XML that XSLT does not accept.
    const std::vector<Case> cases = {
        {"a result that is not XML", "Сравнение прервано: <km km=\"5\" & без конца", SourceStylesheet()},
        {"a stylesheet that does not compile", result,
         Stylesheet("<xsl:output method=\"html\"/>", "<p><xsl:value-of/></p>")},
        {"a stylesheet that is not XML", result, std::string("<xsl:stylesheet")},
        {"an output that is not UTF-8", result,
         Stylesheet("<xsl:output method=\"html\" encoding=\"windows-1251\"/>", "<p>Результат</p>")},
        {"a stylesheet that gives nothing", result, Stylesheet("<xsl:output method=\"text\"/>", "")},
        {"a stylesheet file that is gone", result, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VScratchFolder folder;
        const fs::path stylesheet = folder / "vekton_comparison.xsl";
        // With no content nothing is written, and the path handed on below names a file that does
        // not exist.
        if (c.stylesheet)
            WriteBytes(stylesheet, *c.stylesheet);
        // Taken before the call, so the search further down sees the log lines of this case and
        // not those of the cases before it.
        const std::size_t mark = LogMark();
        const std::string page = MakeComparisonPage(c.result, FromFsPath(stylesheet));
        EXPECT_TRUE(IsUtf8Text(page));
        // The parser has to give back the whole result. One case contains "<" and "&", which come
        // back as text only if they were escaped in the page.
        EXPECT_EQ(HtmlElementTexts(page, "pre"), (std::vector<std::wstring>{Utf8ToWString(c.result)}));
        EXPECT_TRUE(FindingRows(page).empty());
        EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Результат сравнения: "));
    }
}

namespace
{

// Leaves by the close box for 0, otherwise by sending a click to the button with that id. The
// dialog must have such a button, as the pointer is used unchecked. ProcessEvent runs the handler
// before it returns, so the dialog has already been told to end when Leave is done.
void Leave(wxDialog& dialog, int id)
{
    if (id == 0)
    {
        dialog.Close();
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

// The titles of the modal dialogs that opened while the command ran; each is ended at once.
std::vector<std::wstring> ModalTitlesDuring(const std::function<void()>& command)
{
    // The command blocks while a modal dialog is open, so the dialogs are handled from a timer
    // that fires in the dialog's own event loop. Each tick looks through the top-level windows,
    // notes the title of a modal one and ends it as cancelled, which lets the command go on. A
    // command that opens no dialog leaves the list empty.
    std::vector<std::wstring> titles;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
            {
                titles.push_back(dialog->GetTitle().ToStdWstring());
                dialog->EndModal(wxID_CANCEL);
            }
    });
    timer.Start(50);
    command();
    timer.Stop();
    return titles;
}

class ComparisonResultDialogTest : public VEditorParentFrameTest
{
protected:
    // Shows the result; in the preview the step reads the page's text and leaves it by the button
    // (0: the close box).
    std::wstring ShowAndLeave(const std::string& result, int leave, const std::wstring& pageTitle = TITLE)
    {
        std::wstring shown;
        RunShownModalSteps({{L"Результат сравнения",
                             [&](wxDialog& preview) {
                                 // The text has to be read before Leave, which ends the dialog
                                 // that shows the page.
                                 shown = ShownText(preview, pageTitle);
                                 Leave(preview, leave);
                             }}},
                           [&] { ShowComparisonResult(parent, result); });
        return shown;
    }

    VScratchFolder folder;
};

} // namespace

TEST_F(ComparisonResultDialogTest, AMissingStylesheetGivesOnlyTheMessageAndTheLogLine)
{
    const VMessageBoxRecorder boxes;
    const VFileChooserRecorder chooser;
    const std::wstring missing = FromFsPath(folder / "xsl" / "vekton_comparison.xsl");
    const std::size_t mark = LogMark();
    // The path is passed explicitly here; the other tests leave it out and get the default
    // stylesheet. The message goes to the recorder and not to a real dialog, so an empty list of
    // titles means that no preview was opened.
    const std::vector<std::wstring> titles =
        ModalTitlesDuring([&] { ShowComparisonResult(parent, ResultOf(FINDINGS), missing); });
    EXPECT_TRUE(titles.empty());
    // Fatal, because the lines below index the first box.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл XSL не найден!");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].style & wxICON_ERROR, 0);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, parent);
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Файл XSL не найден! " + missing));
    EXPECT_TRUE(chooser.choices.empty());
}

TEST_F(ComparisonResultDialogTest, ContinueSavesThePageWhereTheUserChose)
{
    const fs::path target = folder / "torv6_vekton.htm";
    struct Case
    {
        const char* name;
        int leave;
        std::optional<VChosenFile> answer;
        bool asked;
        bool saved;
    };
    // The last two flags say whether the file dialog is expected and whether a file is. "Отмена"
    // and the close box still have an answer prepared: if the program asked after all, it would
    // get a usable path and the checks for no choice and no file would catch it.
    const Case cases[] = {
        {"Продолжить and a file", wxID_OK, VChosenFile{FromFsPath(target), 0}, true, true},
        {"Продолжить and the file dialog cancelled", wxID_OK, std::nullopt, true, false},
        {"Отмена", wxID_CANCEL, VChosenFile{FromFsPath(target), 0}, false, false},
        {"the close box", 0, VChosenFile{FromFsPath(target), 0}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case saved, so the existence check below speaks for this case
        // alone. Nothing happens when there is no file.
        fs::remove(target);
        const VMessageBoxRecorder boxes;
        VFileChooserRecorder chooser;
        // An answer without a value stands for the user cancelling the file dialog.
        chooser.answers.push_back(c.answer);
        const std::wstring shown = ShowAndLeave(ResultOf(FINDINGS), c.leave);
        EXPECT_NE(shown.find(L"Нестандартные километры"), std::wstring::npos) << WStringToUtf8(shown);
        EXPECT_NE(shown.find(L"Только в БПД ВЕКТОН"), std::wstring::npos) << WStringToUtf8(shown);
        ASSERT_EQ(chooser.choices.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            const VFileChoice& choice = chooser.choices[0];
            EXPECT_EQ(choice.message, L"Сохранить результат сравнения в HTML");
            EXPECT_EQ(choice.folder, L"");
            EXPECT_EQ(choice.fileName, L"torv6_vekton.htm");
            EXPECT_EQ(choice.fileTypes, L"Файлы HTM (*.htm)|*.htm|Все файлы (*.*)|*.*");
            // Masked with the two flags that matter, so further style bits do not break the
            // comparison. The overwrite prompt has to be asked for, since the chosen file may
            // exist already.
            EXPECT_EQ(choice.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            EXPECT_EQ(choice.parent, parent);
        }
        ASSERT_EQ(fs::exists(target), c.saved);
        if (c.saved)
        {
            const std::string saved = ReadBytes(target);
            EXPECT_TRUE(IsUtf8Text(saved));
            EXPECT_EQ(FindingRows(saved), FINDING_ROWS);
            EXPECT_EQ(HtmlElementTexts(saved, "title"), (std::vector<std::wstring>{TITLE}));
        }
        EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
        // A default-made iterator is the end, so equality means an empty folder: in a case that
        // saves nothing, no other file may be left there either.
        EXPECT_EQ(fs::directory_iterator(folder.GetPath()) == fs::directory_iterator(), !c.saved);
    }
}

TEST_F(ComparisonResultDialogTest, ARawResultIsShownAndSavedAsText)
{
    // The tag is left open, so this is not XML and the page is the raw fallback. It carries the
    // title "Результат сравнения", which is why that is passed below in place of TITLE.
    const std::string raw = "Сравнение прервано: <km km=\"5\"";
    const fs::path target = folder / "torv6_vekton.htm";
    const VMessageBoxRecorder boxes;
    VFileChooserRecorder chooser;
    chooser.answers.push_back(VChosenFile{FromFsPath(target), 0});
    const std::wstring shown = ShowAndLeave(raw, wxID_OK, L"Результат сравнения");
    EXPECT_NE(shown.find(Utf8ToWString(raw)), std::wstring::npos) << WStringToUtf8(shown);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(HtmlElementTexts(ReadBytes(target), "pre"), (std::vector<std::wstring>{Utf8ToWString(raw)}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(ComparisonResultDialogTest, AnEarlierFileIsReplacedWhole)
{
    const fs::path target = folder / "torv6_vekton.htm";
    // Far longer than the page, so writing over the start without cutting the file would leave a
    // tail of "x".
    WriteBytes(target, std::string(200000, 'x'));
    const VMessageBoxRecorder boxes;
    VFileChooserRecorder chooser;
    chooser.answers.push_back(VChosenFile{FromFsPath(target), 0});
    ShowAndLeave(ResultOf(FINDINGS), wxID_OK);
    const std::string saved = ReadBytes(target);
    // Looks for 21 of them in a row, a run that the page itself does not contain.
    EXPECT_EQ(saved.find('x' + std::string(20, 'x')), std::string::npos);
    EXPECT_EQ(FindingRows(saved), FINDING_ROWS);
    // One entry is the target itself; a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 1);
}

TEST_F(ComparisonResultDialogTest, AFileThatCannotBeWrittenIsLoggedAndShownAndNothingIsLeft)
{
    // A folder where the file should go, with a file of its own.
    const fs::path taken = folder / "torv6_vekton.htm";
    fs::create_directory(taken);
    WriteBytes(taken / "old.htm", "old");
    // Two ways for the writing to fail: the parent folder does not exist, or the name is already
    // taken by a folder. The second one holds a file, so neither replacing nor removing it may
    // pass unnoticed.
    const fs::path cases[] = {folder / "нет такой папки" / "torv6_vekton.htm", taken};
    for (const fs::path& target : cases)
    {
        SCOPED_TRACE(target.string());
        const VMessageBoxRecorder boxes;
        VFileChooserRecorder chooser;
        chooser.answers.push_back(VChosenFile{FromFsPath(target), 0});
        const std::size_t mark = LogMark();
        ShowAndLeave(ResultOf(FINDINGS), wxID_OK);
        EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Не удалось сохранить результат в файл."));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        // The user sees the chosen path on a second line, while the log is checked for the first
        // sentence.
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить результат в файл.\n" + FromFsPath(target));
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_NE(boxes.GetBoxes()[0].style & wxICON_ERROR, 0);
        EXPECT_EQ(boxes.GetBoxes()[0].parent, parent);
        // The one entry is the folder made above. Neither the absent parent folder nor a partly
        // written file may have been added.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 1);
        EXPECT_EQ(ReadBytes(taken / "old.htm"), "old");
    }
}

// The page as the user sees it in the preview: the heading and the table of the findings.
TEST_F(ComparisonResultDialogTest, ThePreviewShowsTheResultPage)
{
    const VMessageBoxRecorder boxes;
    VTestPicture shown;
    RunShownModalSteps({{L"Результат сравнения",
                         [&](wxDialog& preview) {
                             ShownText(preview, TITLE);
                             const wxWebView* view = PreviewView(preview);
                             // The area is given in screen coordinates and capped at 640 by 240,
                             // so the picture keeps one size as long as the view is at least that
                             // large, and it covers the top of the page.
                             const wxRect area(view->GetScreenPosition(), wxSize(std::min(640, view->GetSize().x),
                                                                                 std::min(240, view->GetSize().y)));
                             // The web view paints in its own process after the page has loaded.
                             WaitForScreen(
                                 area,
                                 [&](const VTestPicture& picture) {
                                     // The rectangle is relative to the picture, hence the origin
                                     // at 0, 0. Of the 153600 pixels in a full 640 by 240 area,
                                     // 3000 is about 2 percent: more than a blank page gives.
                                     return DarkPixels(picture, wxRect(0, 0, area.width, area.height)) > 3000;
                                 },
                                 "the table on the screen");
                             // Grabbed once the picture no longer changes and before Leave, as the
                             // view is gone with the dialog. The comparison with the golden
                             // picture can then wait until the dialog has closed.
                             shown = GrabScreenWhenStill(area);
                             Leave(preview, wxID_CANCEL);
                         }}},
                       [&] { ShowComparisonResult(parent, ResultOf(FINDINGS)); });
    EXPECT_TRUE(MatchesGolden(shown, KeeperGolden("comparison_result_page.png"), TEXT_PICTURE));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}
