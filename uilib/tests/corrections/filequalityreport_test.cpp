#include "uilib/corrections/filequalityreport.h"
#include "uilib/corrections/filequalityreportcommand.h"

#include "baselib/progress/auiprogressdialog.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/corrections/verifytrip.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/recordingopener.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>

#include <wx/filedlg.h>


#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A user who presses "Отмена" once the progress shows the message: the flag stays up from then on.
class VStopAtMessage : public VAUIProgressDialog
{
public:
    explicit VStopAtMessage(const std::wstring& message) : message(message) {}
    void Start(int, const std::wstring&) override {}
    void Finish() override {}
    void SetRange(int, int) override {}
    void SetPosition(int, int) override {}
    void SetMessage(int, const std::wstring& text) override
    {
        if (text == message)
            stopped = true;
        if (text == L"Завершение расчета")
            ++searches;
    }
    bool GetStopFlag() override { return stopped; }

    int searches = 0;

private:
    std::wstring message;
    bool stopped = false;
};

const wchar_t FRONT_NAME[] = L"Фазировка параметра 'ШК (спереди/салон)' относительно 'ШК (сзади/дизель)'";

class FileQualityReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteVerifyTrip(Path("A.t6f"));
        VVerifyTripSpec backwards;
        backwards.backwards = true;
        backwards.moveDirection = -1;
        WriteVerifyTrip(Path("B.t6f"), backwards);
    }
    std::wstring Path(const std::string& name) const { return (folder / name).wstring(); }
    // The tables of the written page.
    std::vector<VHtmlTable> Tables() const { return ReadHtmlTables(ReadBytes(folder / "report.html")); }

    const VScratchFolder folder;
};

// A forward trip, a backward trip and a file that is not there (its name holding characters of markup): one
// head of the first file's checks, three rows, no trip file changed.
TEST_F(FileQualityReportTest, ThreeFilesGiveOneHeadAndThreeRows)
{
    const std::string a = ReadBytes(folder / "A.t6f");
    const std::string b = ReadBytes(folder / "B.t6f");
    VFileQualityReport report(Path("report.html"));
    report.AddFile(Path("A.t6f"), nullptr, true);
    report.AddFile(Path("B.t6f"), nullptr, false);
    report.AddFile(Path("C&'b'.t6f"), nullptr, false);
    ASSERT_TRUE(report.Finish());
    EXPECT_EQ(ReadBytes(folder / "A.t6f"), a);
    EXPECT_EQ(ReadBytes(folder / "B.t6f"), b);

    const std::string page = ReadBytes(folder / "report.html");
    EXPECT_TRUE(boost::starts_with(page, "\xEF\xBB\xBF"));
    EXPECT_NE(page.find("<title>Оценка качества файлов</title>"), std::string::npos);
    EXPECT_NE(page.find("<td>C&amp;&#39;b&#39;.t6f</td>"), std::string::npos) << "the name escaped";
    const std::vector<VHtmlTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables[0];
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{
                                    L"Имя файла",
                                    L"Дата поездки",
                                    L"Номер вагона",
                                    L"Фазировка параметра 'ШК (стандарт)' относительно 'ШК (сзади/дизель)'",
                                    FRONT_NAME,
                                    L"Фазировка параметра 'ППР: ШК' относительно 'ШК (сзади/дизель)'",
                                    L"Фазировка параметра 'Возвышение' относительно 'Кривизна'",
                                    L"Фазировка параметра 'Рихтовка левая' относительно 'Кривизна'",
                                    L"Фазировка параметра 'Рихтовка правая' относительно 'Кривизна'",
                                    L"Ориентация",
                                    L"Направление",
                                    L"Длина пути",
                                }));
    EXPECT_TRUE(table[0].cells[0].header);
    EXPECT_EQ(table[0].group, 0u);

    for (std::size_t r = 1; r < 4; ++r)
    {
        ASSERT_EQ(table[r].cells.size(), 12u) << r;
        EXPECT_FALSE(table[r].cells[0].header);
        EXPECT_EQ(table[r].group, 1u) << "the body";
    }
    // 4000 frames of 0.25 m: 999.75 m, cut to 999.
    const std::vector<std::wstring> forward = table[1].Texts();
    EXPECT_EQ(forward[0], L"A.t6f");
    EXPECT_EQ(forward[1], L"2024-05-14");
    EXPECT_EQ(forward[2], L"ВИК-01");
    EXPECT_TRUE(boost::ends_with(forward[4], L"(Рекомендуемый сдвиг: -7 кадров (-2 м))")) << WStringToUtf8(forward[4]);
    for (std::size_t c = 3; c < 9; ++c)
        EXPECT_TRUE(boost::starts_with(forward[c], L"стар. корр.:")) << c;
    EXPECT_EQ(forward[9], L"к.в.");
    EXPECT_EQ(forward[10], L"вперёд");
    EXPECT_EQ(forward[11], L"999");

    // Running backwards the car takes the front gauge, the delayed one, as the reference.
    const std::vector<std::wstring> backward = table[2].Texts();
    EXPECT_EQ(backward[0], L"B.t6f");
    EXPECT_TRUE(boost::ends_with(backward[3], L"(Рекомендуемый сдвиг: 7 кадров (2 м))")) << WStringToUtf8(backward[3]);
    EXPECT_EQ(backward[9], L"к.н.");
    EXPECT_EQ(backward[10], L"назад");
    EXPECT_EQ(backward[11], L"999");

    const std::vector<std::wstring> missing = table[3].Texts();
    EXPECT_EQ(missing[0], L"C&'b'.t6f");
    EXPECT_EQ(missing[1], L"") << "no date";
    EXPECT_EQ(missing[2], L"");
    for (std::size_t c = 3; c < 9; ++c)
        EXPECT_EQ(missing[c], L"Данные не загружены") << c;
    EXPECT_EQ(missing[9], L"") << "no frames";
    EXPECT_EQ(missing[10], L"назад");
    EXPECT_EQ(missing[11], L"");
}

// The user stops during the first file's second search: the searches left are skipped, and
// neither that file nor a later one adds anything, not even the head.
TEST_F(FileQualityReportTest, StoppingDuringTheFirstFileWritesNoHead)
{
    const auto progress = std::make_shared<VStopAtMessage>(FRONT_NAME);
    VFileQualityReport report(Path("report.html"));
    report.AddFile(Path("A.t6f"), progress, true);
    EXPECT_EQ(progress->searches, 2) << "the searches up to the stop";
    report.AddFile(Path("B.t6f"), progress, false);
    EXPECT_EQ(progress->searches, 2);
    ASSERT_TRUE(report.Finish());
    const std::string page = ReadBytes(folder / "report.html");
    EXPECT_EQ(page.find("<table"), std::string::npos);
    EXPECT_EQ(page.find("</table>"), std::string::npos);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    EXPECT_TRUE(Tables().empty());
}

// Stopped during the second file: the first file's head and row, then the page's end.
TEST_F(FileQualityReportTest, StoppingDuringALaterFileKeepsTheRowsBeforeIt)
{
    const auto progress =
        std::make_shared<VStopAtMessage>(L"Фазировка параметра 'ШК (стандарт)' относительно 'ШК (спереди/салон)'");
    VFileQualityReport report(Path("report.html"));
    report.AddFile(Path("A.t6f"), progress, true);
    report.AddFile(Path("B.t6f"), progress, false);
    report.AddFile(Path("A.t6f"), progress, false);
    ASSERT_TRUE(report.Finish());
    const std::vector<VHtmlTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][1].Texts()[0], L"A.t6f");
}

// A head is never lost: a report whose first file was stopped writes it with the first row it
// gets, and a page that cannot be saved is false.
TEST_F(FileQualityReportTest, TheFirstRowWrittenHasAHeadAndAnUnwritablePageIsFalse)
{
    const auto progress = std::make_shared<VStopAtMessage>(FRONT_NAME);
    VFileQualityReport report(Path("report.html"));
    report.AddFile(Path("A.t6f"), progress, true);
    report.AddFile(Path("B.t6f"), nullptr, false);
    ASSERT_TRUE(report.Finish());
    const std::vector<VHtmlTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][0].Texts()[0], L"Имя файла");
    EXPECT_EQ(tables[0][1].Texts()[0], L"B.t6f");

    VFileQualityReport unwritable(Path("missing/report.html"));
    unwritable.AddFile(Path("A.t6f"), nullptr, true);
    EXPECT_FALSE(unwritable.Finish());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// The report as the operator asks for it: the page file chosen, the progress of the files, the
// written page opened with the desktop's program (an "xdg-open" of the test that writes down what
// it was given).
class FileQualityReportCommandTest : public FileQualityReportTest
{
protected:
    void TearDown() override { SetFileChooserFunction(previousChooser); }
    // The chooser answers with the path (nothing: the user cancels) and keeps what it was asked.
    void Choose(const std::optional<std::filesystem::path>& path)
    {
        previousChooser = SetFileChooserFunction([this, path](const VFileChoice& choice) -> std::optional<VChosenFile> {
            asked.push_back(choice);
            if (!path)
                return std::nullopt;
            return VChosenFile{Utf8ToWString(path->string()), 0};
        });
    }
    // What the test's opener was given, once it has run.
    std::string Opened() const { return opener.Opened(); }

    const VRecordingOpener opener{folder.GetPath()};
    std::vector<VFileChoice> asked;
    VFileChooserFunction previousChooser;
};

// A file that does not open has no row and is given back with its reason; the others are written
// and the page opened.
TEST_F(FileQualityReportCommandTest, TheChosenPageHoldsEveryFileAndIsOpened)
{
    Choose(folder / "Оценка.html");
    VMessageBoxRecorder boxes;
    VRecordingWindows windows;
    const VFileQualityOutcome outcome = BuildFileQualityReport(
        nullptr, {VFileName(Path("A.t6f")), VFileName(Path("B.t6f")), VFileName(Path("C.t6f"))}, windows.Factory(),
        {});
    ASSERT_TRUE(outcome.page);
    EXPECT_EQ(*outcome.page, Utf8ToWString((folder / "Оценка.html").string()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Сохранить как");
    EXPECT_EQ(asked[0].fileName, L"Оценка качества");
    EXPECT_EQ(asked[0].fileTypes, L"Файлы html|*.html");
    EXPECT_EQ(asked[0].folder, VProgramFolders::Instance().GetReportFolder().GetPath());
    EXPECT_EQ(asked[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(boost::starts_with(outcome.errors, Path("C.t6f") + L": ")) << WStringToUtf8(outcome.errors);
    EXPECT_EQ(outcome.errors.find(Path("A.t6f")), std::wstring::npos);

    const std::vector<VHtmlTable> tables = ReadHtmlTables(ReadBytes(folder / "Оценка.html"));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].size(), 3u);
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].levels, 2u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Оценка верификации файлов");
    EXPECT_TRUE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0) << "the window is closed";
    EXPECT_EQ(windows.GetProgress().GetCalls().front(), (VProgressCall{"SetRange", 1, 36, L""}));
    EXPECT_EQ(windows.GetProgress().Messages(1), (std::vector<std::wstring>{L"Файл 1 из 3", L"Файл 2 из 3",
                                                                            L"Файл 3 из 3"}));
    EXPECT_EQ(Opened(), (folder / "Оценка.html").string());
}

TEST_F(FileQualityReportCommandTest, NoChosenFileWritesAndOpensNothing)
{
    Choose(std::nullopt);
    VRecordingWindows windows;
    const VFileQualityOutcome outcome =
        BuildFileQualityReport(nullptr, {VFileName(Path("A.t6f"))}, windows.Factory(), {});
    EXPECT_FALSE(outcome.page);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_TRUE(windows.GetWindows().empty()) << "no progress shown";
    EXPECT_FALSE(opener.WasOpened());
}

TEST_F(FileQualityReportCommandTest, APageThatCannotBeWrittenIsSaidAndNotOpened)
{
    const std::filesystem::path page = folder / "missing" / "report.html";
    Choose(page);
    VMessageBoxRecorder boxes;
    EXPECT_FALSE(BuildFileQualityReport(nullptr, {VFileName(Path("A.t6f"))}, nullptr, {}).page);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: " + Utf8ToWString(page.string()));
    EXPECT_FALSE(opener.WasOpened());
}

} // namespace
