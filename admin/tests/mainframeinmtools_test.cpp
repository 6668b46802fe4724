/*
 * Runs the admin frame's commands for saving the shown file list and for converting an INM file,
 * and checks the files they leave on disk. The base fixture supplies the frame, the temporary
 * folder and the recorded boxes and windows. Each test queues the file chooser's answers before it
 * sends a command, because the command asks for its paths while it runs. The saved page or table
 * is then read back and compared with the list's cells or the record count, and the paths handed
 * to the report opener are compared with the expected ones.
 */
#include "admin/tests/mainframewindow.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/csvreadback.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "t6flib/files/programfolders.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tripfiles/listctrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <regex>

using ::testing::ElementsAre;

namespace {

class AdminFrameInmToolsTest : public VAdminFrameTest
{
protected:
    // The opener only records the path, so no outside program starts. It captures the fixture, and
    // it has to be in the setup before OpenFrame receives it.
    VAdminFrameSetup OpeningSetup()
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.openReport = [this](const std::wstring& path) { opened.push_back(path); };
        return setup;
    }

    // The texts of the list's rows, each its cells in column order.
    static std::vector<std::vector<std::wstring>> RowTexts(wxListCtrl& list)
    {
        std::vector<std::vector<std::wstring>> rows;
        for (long row = 0; row < list.GetItemCount(); ++row)
        {
            rows.emplace_back();
            for (int column = 0; column < list.GetColumnCount(); ++column)
                rows.back().push_back(list.GetItemText(row, column).ToStdWstring());
        }
        return rows;
    }

    // The rows of a saved page below its title row.
    static std::vector<std::vector<std::wstring>> PageRows(const std::wstring& path)
    {
        const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(path));
        std::vector<std::vector<std::wstring>> rows;
        // A page with no table or with several gives no rows, which then differs from the
        // non-empty list the tests expect.
        if (tables.size() != 1)
            return rows;
        for (std::size_t row = 1; row < tables[0].size(); ++row)
            rows.push_back(tables[0][row].Texts());
        return rows;
    }

    // Paths in the order they were opened. They add up over all commands of one test, so later
    // checks count the earlier ones too.
    std::vector<std::wstring> opened;
};

TEST_F(AdminFrameInmToolsTest, TheFolderListIsSavedAsAPageOrATableAndOpened)
{
    WriteTrips(2, 1);
    NameTripFolder(Trips());
    // The trips are written and the folder named before this, since the frame reads the folder as
    // it opens.
    VAdminMainFrame& f = OpenFrame(OpeningSetup());
    ASSERT_EQ(f.GetFileList()->GetItemCount(), 2);
    const std::vector<std::vector<std::wstring>> expected = RowTexts(*f.GetFileList());

    VFileChooserRecorder chooser;
    const std::wstring page = Path("list.html");
    // The number beside the path is the index of the chosen file type: 0 is html, 1 is csv, in the
    // order of the filter string checked below.
    chooser.answers = {VChosenFile{page, 0}};
    Command(20);
    ASSERT_EQ(chooser.choices.size(), 1u);
    const VFileChoice& choice = chooser.choices[0];
    EXPECT_EQ(choice.message, L"Сохранить как");
    EXPECT_EQ(choice.fileTypes, L"Файлы html(*.html)|*.html|Файлы csv(*.csv)|*.csv");
    EXPECT_EQ(choice.folder, VProgramFolders::Instance().GetReportFolder().GetPath());
    EXPECT_EQ(choice.style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The database's name and the time in twelve digits.
    EXPECT_TRUE(std::regex_match(WStringToUtf8(choice.fileName), std::regex("Проба_[0-9]{12}")))
        << WStringToUtf8(choice.fileName);
    EXPECT_EQ(PageRows(page), expected);
    EXPECT_THAT(opened, ElementsAre(page));

    // The second file type is the separated table: a title row, then the rows.
    const std::wstring table = Path("list.csv");
    chooser.answers = {VChosenFile{table, 1}};
    Command(20);
    const std::vector<std::vector<std::string>> rows = ReadCsvRows(table, WStringToUtf8(GetListSeparator()));
    // One title row and the two trips.
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 of the list is row 1 of the table because of the title. A saved row with too few cells
    // makes at() throw, which fails the test.
    for (std::size_t row = 0; row < expected.size(); ++row)
        for (std::size_t column = 0; column < expected[row].size(); ++column)
            EXPECT_EQ(rows[row + 1].at(column), WStringToUtf8(expected[row][column])) << row << " " << column;
    EXPECT_THAT(opened, ElementsAre(page, table));

    // Cancelled: nothing saved, nothing opened.
    chooser.answers = {std::nullopt};
    Command(20);
    // Still the two paths of the successful saves.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // A file that cannot be written is shown and not opened.
    const std::wstring nowhere = Path("missing/list.html");
    chooser.answers = {VChosenFile{nowhere, 0}};
    Command(20);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл " + nowhere);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(AdminFrameInmToolsTest, TheStationWayViewSavesTheStationFileList)
{
    WriteTrips(2, 1);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(OpeningSetup());
    f.SetViewMode(2, 0);
    ASSERT_EQ(f.GetStationList()->GetItemCount(), 1);
    // The main-way list keeps its rows in this view, so saving the wrong list would show up in the
    // comparison.
    ASSERT_GT(f.GetFileList()->GetItemCount(), 0);
    const std::vector<std::vector<std::wstring>> expected = RowTexts(*f.GetStationList());

    VFileChooserRecorder chooser;
    const std::wstring page = Path("stations.html");
    chooser.answers = {VChosenFile{page, 0}};
    Command(20);
    const std::vector<std::vector<std::wstring>> saved = PageRows(page);
    EXPECT_EQ(saved, expected);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_THAT(opened, ElementsAre(page));
}

TEST_F(AdminFrameInmToolsTest, TheDumpRunsUnderTheFramesProgressWindowsAndClock)
{
    NameTripFolder(Trips());
    VAdminFrameSetup setup = OpeningSetup();
    // The start, then two blocks, then the end.
    std::vector<std::int64_t> times = {10, 10, 17, 17};
    std::size_t told = 0;
    // Calls after the fourth keep getting 17, so extra readings of the clock neither run past the
    // end nor change the elapsed time.
    setup.secondsClock = [&] { return times.at(std::min(told++, times.size() - 1)); };
    OpenFrame(setup);

    VInmTestFile file;
    file.AddRun(1500, 1, 1, 3);
    const std::wstring inm = FromFsPath(file.Write(folder / "run.inm"));
    VFileChooserRecorder chooser;
    // The answers are used in order: first the INM file to read, then the file to write.
    chooser.answers = {VChosenFile{inm, 0}, VChosenFile{Path("run.csv"), 0}};
    // What the frame's own reading of the folder told is left out.
    windows.GetProgress().Clear();
    Command(137);
    ASSERT_FALSE(windows.GetWindows().empty());
    EXPECT_EQ(windows.GetWindows().back().title, L"Преобразование INM -> CSV");
    const std::vector<std::wstring> messages = windows.GetProgress().Messages(0);
    ASSERT_EQ(messages.size(), 3u);
    // The elapsed time is counted from the first reading: 10 - 10 gives 0 here, 17 - 10 gives 7 in
    // the next message.
    EXPECT_EQ(messages[0], L"Запись 0 из 1500 :: 0.00% :: 0 сек");
    // 1024 of 1500 is 68.2666…%; seven seconds give a rate.
    EXPECT_EQ(messages[1].rfind(L"Запись 1024 из 1500 :: 68.27% :: 7 сек :: ", 0), 0u) << WStringToUtf8(messages[1]);
    // Only the seven characters of the unit are compared; the rate itself is left open.
    EXPECT_EQ(messages[1].substr(messages[1].size() - 7), L" КБ/сек");
    EXPECT_EQ(messages[2], L"Завершение записи");
    // One row more than the 1500 records.
    EXPECT_EQ(ReadCsvRows(Path("run.csv"), ";").size(), 1501u);

    // The information page through the frame's opener.
    chooser.answers = {VChosenFile{inm, 0}, VChosenFile{Path("run.inm.html"), 0}};
    Command(136);
    // The page is the only path here, so the CSV dump before it did not go through the opener.
    EXPECT_THAT(opened, ElementsAre(Path("run.inm.html")));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

} // namespace
