/*
 * Runs a VLogViewer inside a real frame: the tests write records to the process-wide VLog, call
 * Update() on the pane and check its rows, selection, colours and painted pixels. Row texts are
 * asked from the pane's own callback and reflect the log at that moment, while new records become
 * rows with Update() or a level toggle. Since the log is shared, tests find their records by
 * counting back from the last row. The level, the record limit and the file chooser are global too
 * and are put back after use.
 */
#include "uilib/log/logviewer.h"

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace
{
// A log pane filling a frame, at level info; the level in force before comes back afterwards.
class LogViewerWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because it can skip the test: the rest of SetUp is then not run, and frame
        // is still null in TearDown.
        SLEDIX_START_WINDOW_TEST();
        // Read before the next line changes it, so that TearDown can restore the level.
        levelBefore = VLog::Instance().GetLevel();
        VLog::Instance().SetLevel(LOG_LEVEL_INFO);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("log"), wxPoint(0, 0), wxSize(1200, 400));
        viewer = new VLogViewer(frame, wxID_ANY);
        frame->Show();
        WaitForPainted(*viewer);
    }

    void TearDown() override
    {
        // Nothing was made when the test was skipped.
        if (!frame)
            return;
        // Destroy() on a top-level window defers the deletion to wxWidgets; the pane is a child of
        // the frame and goes with it, so neither pointer is deleted here.
        frame->Destroy();
        FlushWindows();
        VLog::Instance().SetLevel(levelBefore);
    }

    static void Write(const std::wstring& text, int level = LOG_LEVEL_INFO)
    {
        VLog::Instance().Write(VLogRecord(text, level));
    }

    // Gives -1 for an empty list.
    long LastRow() const { return viewer->GetItemCount() - 1; }
    bool IsSelected(long row) const { return viewer->GetItemState(row, wxLIST_STATE_SELECTED) != 0; }
    // Column 0 is the time, 1 the level name and 2 the message. The call goes straight to the
    // method that supplies the list with texts, so it can show a change in the log before Update()
    // has run.
    std::wstring Text(long row, long column = 2) const { return viewer->OnGetItemText(row, column).ToStdWstring(); }

    int levelBefore = LOG_LEVEL_INFO;
    wxFrame* frame = nullptr;
    VLogViewer* viewer = nullptr;
};

TEST_F(LogViewerWindowTest, TheMessageColumnTakesTheParentsWidthBeyondTheOtherColumns)
{
    struct Case
    {
        int parentWidth;
        int messageWidth;
    };
    // The other two columns take 400 together: 1200 leaves 800 for the message and 401 leaves 1.
    // At 400 or less nothing is left, and the message column gets 400 instead.
    for (const Case& c : {Case{1200, 800}, Case{300, 400}, Case{401, 1}, Case{400, 400}})
    {
        SCOPED_TRACE(c.parentWidth);
        frame->SetSize(c.parentWidth, 400);
        // The window system may apply a new size later than the call, so the width is awaited
        // before anything is measured.
        WaitFor([&] { return frame->GetSize().GetWidth() == c.parentWidth; }, "the frame to take the width");
        ASSERT_EQ(frame->GetSize().GetWidth(), c.parentWidth);
        viewer->Update();
        EXPECT_EQ(viewer->GetColumnWidth(2), c.messageWidth);
    }
    EXPECT_EQ(viewer->GetColumnCount(), 3);
    wxListItem heading;
    // The mask tells GetColumn which fields to fill in; without it the heading text would not be
    // fetched.
    heading.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(viewer->GetColumn(1, heading));
    EXPECT_EQ(heading.GetText(), wxString::FromUTF8("Уровень"));
}

// New records come unselected, one update after another, and are scrolled into view; an older
// row that the user selected keeps the pane where it is.
TEST_F(LogViewerWindowTest, FollowsNewRecordsUnselectedUntilTheUserSelectsAnOlderRow)
{
    for (int i = 0; i < 40; ++i)
        Write(L"строка " + std::to_wstring(i));
    viewer->Update();
    // At least 40 and not exactly 40, because the log may hold records written before this test.
    ASSERT_GE(viewer->GetItemCount(), 40);
    // An empty list follows from the start.
    EXPECT_EQ(viewer->GetSelectedItemCount(), 0);
    EXPECT_EQ(Text(LastRow()), L"строка 39");

    for (int i = 1; i <= 5; ++i)
    {
        Write(L"новая " + std::to_wstring(i));
        viewer->Update();
    }
    EXPECT_EQ(Text(LastRow()), L"новая 5");
    EXPECT_EQ(viewer->GetSelectedItemCount(), 0);
    // The bound leaves one row of slack for a last row that is only partly shown: with 13 rows per
    // page and the top at 31, the sum is 44 and a last row of 44 still passes.
    EXPECT_GE(viewer->GetTopItem() + viewer->GetCountPerPage(), LastRow());

    const long older = LastRow() - 30;
    viewer->SetItemState(older, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    viewer->EnsureVisible(older);
    WaitFor(
        [&] {
            const long shownTop = viewer->GetTopItem();
            return shownTop <= older && older < shownTop + viewer->GetCountPerPage();
        },
        "the older row to scroll into view");
    // Taken only after the scrolling has settled; an earlier value could differ from the later one
    // without the new record having moved anything.
    const long top = viewer->GetTopItem();
    Write(L"новая 6");
    viewer->Update();
    EXPECT_EQ(Text(LastRow()), L"новая 6");
    EXPECT_FALSE(IsSelected(LastRow()));
    EXPECT_TRUE(IsSelected(older));
    EXPECT_EQ(Text(older), L"строка 14");
    EXPECT_EQ(viewer->GetTopItem(), top);
}

// What the screen shows of the same: after one update per new line no row is drawn selected; a
// row that is selected is drawn as a band across the message column, which the test sees.
TEST_F(LogViewerWindowTest, TheScreenShowsNewLinesWithoutABlockOfSelectedRows)
{
    for (int i = 0; i < 40; ++i)
        Write(L"строка " + std::to_wstring(i));
    viewer->Update();
    for (int i = 1; i <= 6; ++i)
    {
        Write(L"новая " + std::to_wstring(i));
        viewer->Update();
    }
    ASSERT_EQ(Text(LastRow()), L"новая 6");
    // A column of pixels right of every text, from the top shown row to the bottom of the last.
    const auto longestBand = [this](const VTestPicture& picture) {
        const wxRect top = [this] {
            wxRect rect;
            viewer->GetItemRect(viewer->GetTopItem(), rect);
            return rect;
        }();
        wxRect last;
        viewer->GetItemRect(LastRow(), last);
        // In a picture about 1200 wide this is x = 900, some 500 pixels into the message column
        // and past the short texts.
        const int x = picture.GetWidth() * 3 / 4;
        // The range is cut to the picture, as a row may reach beyond its edge. GetBottom() is the
        // last pixel inside the rectangle, hence the 1 added for an end that is excluded.
        const int from = std::max(0, top.y);
        const int to = std::min(picture.GetHeight(), last.GetBottom() + 1);
        std::map<std::uint32_t, int> colours;
        for (int y = from; y < to; ++y)
            ++colours[picture.At(x, y)];
        // The most frequent colour in the column counts as the background, so the test depends on
        // no theme colour.
        const std::uint32_t background =
            std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        int longest = 0;
        int run = 0;
        for (int y = from; y < to; ++y)
        {
            // A background pixel ends the run: two differing pixels, one of background and three
            // differing ones give 3.
            run = picture.At(x, y) == background ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        return longest;
    };
    wxRect row;
    viewer->GetItemRect(LastRow(), row);
    // The last line's text is on the screen: the rows have been drawn.
    const auto drawn = [&row](const VTestPicture& picture) { return DarkPixels(picture, row) > 20; };
    // Both conditions are needed: a picture with no rows painted yet has no band either and would
    // pass at once.
    const VTestPicture shown = WaitForScreen(
        *viewer, [&](const VTestPicture& picture) { return drawn(picture) && longestBand(picture) < 3; },
        "the rows drawn unselected");
    EXPECT_TRUE(drawn(shown));
    EXPECT_LT(longestBand(shown), 3);
    EXPECT_EQ(viewer->GetSelectedItemCount(), 0);

    // The rows are about as high as the text: a selected one is a band of most of that height.
    viewer->SetItemState(LastRow(), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The same measure must find a row that is selected, which shows that the small value before
    // was not blindness of the probe. For a row 18 high the limit is 12.
    const VTestPicture selected = WaitForScreen(
        *viewer, [&](const VTestPicture& picture) { return longestBand(picture) >= row.height * 2 / 3; },
        "the selected last row drawn as a band");
    EXPECT_GE(longestBand(selected), row.height * 2 / 3);
}

// Memory keeps only the latest records: the rows are the held ones, a row whose record dropped
// out since the last update reads empty, and a selected older row keeps its record.
TEST_F(LogViewerWindowTest, RowsAreTheHeldRecordsAndASelectedOneKeepsItsRecord)
{
    const std::size_t limitBefore = VLog::Instance().GetRecordLimit();
    VLog::Instance().SetRecordLimit(50);
    for (int i = 0; i < 80; ++i)
        Write(L"запись " + std::to_wstring(i));
    viewer->Update();
    // Of the 80 records the last 50 are held, numbers 30 to 79, so any from earlier tests have
    // dropped out and row 0 is known exactly.
    EXPECT_EQ(viewer->GetItemCount(), 50);
    EXPECT_EQ(Text(0), L"запись 30");
    EXPECT_EQ(Text(LastRow()), L"запись 79");

    // Clears the last row, so that row 20 is the only one selected.
    viewer->SetItemState(LastRow(), 0, wxLIST_STATE_SELECTED);
    viewer->SetItemState(20, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_EQ(Text(20), L"запись 50");
    // Ten more records push out numbers 30 to 39, the very ones that rows 0 to 9 still stand for
    // until the next update.
    for (int i = 80; i < 90; ++i)
        Write(L"запись " + std::to_wstring(i));
    // Before the update the first rows stand for records that dropped out.
    EXPECT_EQ(Text(0), L"");
    // A null attribute is how a virtual list says that a row has no look of its own; the callback
    // must cope with a record that is gone.
    EXPECT_EQ(viewer->OnGetItemAttr(0), nullptr);
    viewer->Update();
    EXPECT_EQ(viewer->GetItemCount(), 50);
    EXPECT_EQ(Text(0), L"запись 40");
    EXPECT_EQ(Text(LastRow()), L"запись 89");
    // Record 50 has moved up from row 20 to row 10, and the selection has to move with the record
    // instead of staying at the row number.
    EXPECT_TRUE(IsSelected(10));
    EXPECT_EQ(Text(10), L"запись 50");
    EXPECT_FALSE(IsSelected(20));
    EXPECT_FALSE(IsSelected(LastRow()));
    VLog::Instance().SetRecordLimit(limitBefore);
}

TEST_F(LogViewerWindowTest, AnUnchangedCountRedrawsNothing)
{
    Write(L"перед проверкой");
    viewer->Update();
    int paints = 0;
    // The rows are painted by the largest child window of the list; its header, another child,
    // is painted for a probe: once that paint is over, a repaint of the rows asked for has been
    // done too.
    ASSERT_GE(viewer->GetChildren().size(), 2u);
    wxWindow* rows = viewer->GetChildren().front();
    // Picks the child with the greatest area.
    for (wxWindow* child : viewer->GetChildren())
        if (child->GetSize().GetWidth() * child->GetSize().GetHeight() >
            rows->GetSize().GetWidth() * rows->GetSize().GetHeight())
            rows = child;
    // Any child but the rows will do: the first one, or the last when the first is the rows window
    // itself.
    wxWindow* probe = rows == viewer->GetChildren().front() ? viewer->GetChildren().back() : viewer->GetChildren().front();
    rows->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        // Passes the event on to the list's own paint handler, so counting does not take the place
        // of drawing.
        event.Skip();
    });
    const auto paintRound = [&] { return WaitForPaintRound(*probe); };
    // Until the first paints of the new window are over.
    WaitFor(
        [&] {
            paints = 0;
            return paintRound() && paints == 0;
        },
        "the first paints to end");
    ASSERT_EQ(paints, 0);
    viewer->Update();
    FlushWindows();
    // Gives a repaint asked for by Update() the time to happen, so that a count of 0 means none
    // was asked for.
    paintRound();
    EXPECT_EQ(paints, 0);
    // The opposite case: a new record must raise the counter, which proves that it does notice
    // paints of the rows.
    Write(L"после проверки");
    viewer->Update();
    WaitFor([&] { return paints > 0; }, "the new row to be painted");
    EXPECT_GT(paints, 0);
}

TEST_F(LogViewerWindowTest, ARowShowsTheTimeTheLevelNameAndTheTextInTheLevelsColour)
{
    // A fixed time makes the shown text exact; the 45 milliseconds must come out padded to three
    // digits, as 045.
    VTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 5;
    time.hour = 10;
    time.minute = 7;
    time.second = 30;
    time.millisecond = 45;
    struct Case
    {
        int level;
        const wchar_t* name;
        wxColour colour;
    };
    // Info has no colour of its own and takes the foreground colour of the pane.
    const Case cases[] = {
        {LOG_LEVEL_ERROR, L"error", wxColour(192, 0, 0)},
        {LOG_LEVEL_WARN, L"warn", wxColour(0, 0, 255)},
        {LOG_LEVEL_INFO, L"info", viewer->GetForegroundColour()},
    };
    for (const Case& c : cases)
        VLog::Instance().Write(VLogRecord(std::wstring(L"Сообщение ") + c.name, c.level, time, false));
    viewer->Update();
    // The three records are the last rows, in the order of the table, so row first + i belongs to
    // cases[i].
    const long first = LastRow() - 2;
    for (long i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(first + i, 0), L"05.03.2024 10:07:30:045");
        EXPECT_EQ(Text(first + i, 1), c.name);
        EXPECT_EQ(Text(first + i, 2), std::wstring(L"Сообщение ") + c.name);
        // A column past the last one gives an empty text.
        EXPECT_EQ(Text(first + i, 3), L"");
        const wxItemAttr* attr = viewer->OnGetItemAttr(first + i);
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(attr->GetTextColour(), c.colour);
    }
    // At level info the debug record would not get a row. TearDown restores the level.
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    VLog::Instance().Write(VLogRecord(std::wstring(L"Сообщение debug"), LOG_LEVEL_DEBUG, time, false));
    viewer->Update();
    EXPECT_EQ(Text(LastRow(), 1), L"debug");
    ASSERT_NE(viewer->OnGetItemAttr(LastRow()), nullptr);
    EXPECT_EQ(viewer->OnGetItemAttr(LastRow())->GetTextColour(), wxColour(128, 128, 128));
}

// The red and blue rows as the screen shows them: long texts so that the colours are counted
// in many pixels.
TEST_F(LogViewerWindowTest, TheScreenShowsTheLevelsInTheirColours)
{
    const std::wstring longText(60, L'Ж');
    Write(L"E" + longText, LOG_LEVEL_ERROR);
    Write(L"W" + longText, LOG_LEVEL_WARN);
    Write(L"последняя строка");
    viewer->Update();
    int red = 0;
    int blue = 0;
    // Starts from zero each time, as the wait may call it for several pictures. A pixel is
    // 0xRRGGBB: 0xC00000 has r = 192 and counts as red, 0x0000FF has b = 255 and counts as blue.
    // The limits also let in shades near these, such as the softened edges of letters.
    const auto count = [&](const VTestPicture& picture) {
        red = 0;
        blue = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
        {
            for (int x = 0; x < picture.GetWidth(); ++x)
            {
                const std::uint32_t rgb = picture.At(x, y);
                const int r = (rgb >> 16) & 0xff;
                const int g = (rgb >> 8) & 0xff;
                const int b = rgb & 0xff;
                if (r > 120 && g < 80 && b < 80)
                    ++red;
                if (b > 150 && r < 80 && g < 80)
                    ++blue;
            }
        }
        return red > 200 && blue > 200;
    };
    const VTestPicture picture = WaitForScreen(*viewer, count, "the red and blue rows on the screen");
    ASSERT_GT(picture.GetWidth(), 0);
    // Counts once more on the returned picture, so that both numbers surely belong to it.
    count(picture);
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);
}

TEST_F(LogViewerWindowTest, TheDebugToggleSwitchesBetweenDebugAndInfo)
{
    // Sends the menu command to the pane directly; ProcessEvent returns after the handler has run,
    // so the result can be checked at once.
    const auto toggle = [this] {
        wxCommandEvent event(wxEVT_MENU, VLogViewer::ID_DEBUG_MESSAGES);
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    };
    // Written while the level is info: the log keeps the record and the pane merely leaves it out.
    // That is why it appears after the toggle without being written again.
    Write(L"отладка видна", LOG_LEVEL_DEBUG);
    Write(L"после отладки");
    viewer->Update();
    EXPECT_NE(Text(LastRow() - 1), L"отладка видна");

    toggle();
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_DEBUG);
    // At once, without another update pass.
    EXPECT_EQ(Text(LastRow() - 1), L"отладка видна");
    EXPECT_EQ(Text(LastRow()), L"после отладки");

    toggle();
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_INFO);
    EXPECT_EQ(Text(LastRow()), L"после отладки");
    EXPECT_NE(Text(LastRow() - 1), L"отладка видна");

    // From warn the toggle goes to debug, and from there to info and not back to warn: it does not
    // remember the level it started from.
    VLog::Instance().SetLevel(LOG_LEVEL_WARN);
    viewer->Update();
    toggle();
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_DEBUG);
    toggle();
    EXPECT_EQ(VLog::Instance().GetLevel(), LOG_LEVEL_INFO);
}

TEST_F(LogViewerWindowTest, RowClicksStayInThePane)
{
    Write(L"строка для щелчка");
    viewer->Update();
    bool heard = false;
    // List events travel up to the parent window unless a handler takes them without Skip(), so
    // the frame hears them only if the pane lets them through.
    frame->Bind(wxEVT_LIST_ITEM_SELECTED, [&heard](wxListEvent&) { heard = true; });
    frame->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&heard](wxListEvent&) { heard = true; });
    for (wxEventType type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_ACTIVATED})
    {
        wxListEvent event(type, viewer->GetId());
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_FALSE(heard);
}

TEST_F(LogViewerWindowTest, TheArchiveCommandsAskForTheFileAndWriteTheArchive)
{
    const VScratchFolder folder;
    std::vector<VFileChoice> questions;
    // Stands for the user's reply: a path is the chosen file, no value means that the dialog was
    // cancelled.
    std::optional<std::wstring> answer = FromFsPath(folder / "журналы.zip");
    // Replaces the file dialog for the whole process, records each question and answers from the
    // variable above. It refers to locals of this test, so the former function must be back in
    // place before they go out of scope.
    const VFileChooserFunction before = SetFileChooserFunction([&](const VFileChoice& question) -> std::optional<VChosenFile> {
        questions.push_back(question);
        if (!answer)
            return std::nullopt;
        return VChosenFile{*answer, 0};
    });
    wxCommandEvent week(wxEVT_MENU, VLogViewer::ID_ARCHIVE_WEEK);
    viewer->GetEventHandler()->ProcessEvent(week);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, L"Сохранить как...");
    EXPECT_EQ(questions[0].folder, VProgramFolders::Instance().GetRootFolder().GetPath());
    // The suggested name is only matched by shape, since it holds the current time and the process
    // number.
    EXPECT_TRUE(std::regex_match(questions[0].fileName, std::wregex(L"ladmir\\[\\d{8}\\.\\d{6}\\.\\d+\\]\\.zip")))
        << questions[0].fileName;
    EXPECT_EQ(questions[0].fileTypes, L"Файлы zip(*.zip)|*.zip");
    int error = 0;
    zip_t* archive = zip_open((folder / "журналы.zip").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    // zip_name_locate returns the index of the entry or -1, so 0 is already a hit.
    EXPECT_GE(zip_name_locate(archive, "log/", 0), 0);
    EXPECT_GE(zip_name_locate(archive, "config/", 0), 0);
    zip_discard(archive);

    // Cancelled: nothing is written.
    answer.reset();
    wxCommandEvent all(wxEVT_MENU, VLogViewer::ID_ARCHIVE_ALL);
    viewer->GetEventHandler()->ProcessEvent(all);
    // The second command did ask; it simply got no file name.
    EXPECT_EQ(questions.size(), 2u);
    SetFileChooserFunction(before);
}
}
