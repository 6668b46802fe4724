#include "admin/maxspeed.h"

#include "admin/tests/tripcommandtest.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/aprinfo/aprinfo.h"
#include "uilib/importexport/savetabledialog.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <chrono>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string BOM = "\xEF\xBB\xBF";

class MaxSpeedTableTest : public VTestFolder
{
};

TEST_F(MaxSpeedTableTest, OneLinePerKilometreInAscendingOrder)
{
    const std::map<std::int32_t, VSpeeds> speeds = {
        {12, VSpeeds(80, 60)}, {-3, VSpeeds(40, 40)}, {10, VSpeeds()}, {11, VSpeeds(120, 90)}};
    EXPECT_EQ(SaveMaxSpeedTable(speeds, L";", Path("grk.csv")), L"");
    EXPECT_EQ(ReadBytes(Path("grk.csv")), BOM + "-3;40\r\n10;-1\r\n11;120\r\n12;80\r\n");
    EXPECT_EQ(SaveMaxSpeedTable(speeds, L",", Path("comma.csv")), L"");
    EXPECT_EQ(ReadBytes(Path("comma.csv")), BOM + "-3,40\r\n10,-1\r\n11,120\r\n12,80\r\n");
    // No grouping of digits.
    EXPECT_EQ(SaveMaxSpeedTable({{1234, VSpeeds(1500, 1500)}}, L";", Path("big.csv")), L"");
    EXPECT_EQ(ReadBytes(Path("big.csv")), BOM + "1234;1500\r\n");
}

TEST_F(MaxSpeedTableTest, AnEmptyMapGivesTheByteOrderMarkAlone)
{
    EXPECT_EQ(SaveMaxSpeedTable({}, L";", Path("empty.csv")), L"");
    EXPECT_EQ(ReadBytes(Path("empty.csv")), BOM);
}

TEST_F(MaxSpeedTableTest, ATableThatCannotBeWrittenNamesThePathAndKeepsTheOldFile)
{
    const std::wstring missing = Path("missing/grk.csv");
    EXPECT_EQ(SaveMaxSpeedTable({{1, VSpeeds(60, 60)}}, L";", missing), L"Не удалось сохранить файл: " + missing);
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(missing)));
    // A folder of the name cannot be replaced by the table.
    std::filesystem::create_directories(folder / "taken.csv" / "inside");
    EXPECT_EQ(SaveMaxSpeedTable({{1, VSpeeds(60, 60)}}, L";", Path("taken.csv")),
              L"Не удалось сохранить файл: " + Path("taken.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "taken.csv" / "inside"));
}

// The question over the a-priori information's error or warning text: a text of blanks alone is
// still one (asked with empty details), only an empty one goes on unasked. The log holds the
// title and the trimmed text, a record per line, at the level of the information's error flag.
TEST(MaxSpeedPassportTest, AnyTextAsksWithTheTrimmedDetails)
{
    const std::wstring title = L"Ошибки при построении априорной информации";
    struct VCase
    {
        std::wstring message;
        bool error;
        int pressed;
        VPassportAnswer answer;
        bool asked;
        std::wstring details;
        std::vector<std::wstring> logged;
    };
    const VCase cases[] = {
        {L"", false, wxNO, VPassportAnswer::CONTINUE, false, L"", {}},
        {L"", true, wxCANCEL, VPassportAnswer::CONTINUE, false, L"", {}},
        {L" ", false, wxNO, VPassportAnswer::SKIP, true, L"", {L"W:" + title}},
        {L"   ", false, wxYES, VPassportAnswer::CONTINUE, true, L"", {L"W:" + title}},
        {L" \t\r\n \n", true, wxCANCEL, VPassportAnswer::STOP, true, L"", {L"E:" + title}},
        {L"\n  Отсутствуют скорости по приказу \n\n", false, wxNO, VPassportAnswer::SKIP, true,
         L"Отсутствуют скорости по приказу", {L"W:" + title, L"W:Отсутствуют скорости по приказу"}},
        // Only the ends are trimmed; the blank line inside stays in the details.
        {L"Ошибка БД: select\n\nнет таблицы\n", true, wxYES, VPassportAnswer::CONTINUE, true,
         L"Ошибка БД: select\n\nнет таблицы", {L"E:" + title, L"E:Ошибка БД: select", L"E:нет таблицы"}},
    };
    for (const VCase& test : cases)
    {
        SCOPED_TRACE(WStringToUtf8(test.message) + (test.error ? " error" : " warning"));
        VAprinfo aprinfo;
        aprinfo.message = test.message;
        aprinfo.error = test.error;
        VRichMessageBoxRecorder questions({{test.pressed, true}});
        const VDebugLogCapture log;
        EXPECT_EQ(AskAboutPassport(aprinfo, nullptr), test.answer);
        std::vector<std::wstring> logged;
        for (const int level : {LOG_LEVEL_ERROR, LOG_LEVEL_WARN})
            for (const std::wstring& line : log.LinesOf(level))
                logged.push_back((level == LOG_LEVEL_ERROR ? L"E:" : L"W:") + line);
        EXPECT_EQ(logged, test.logged);
        if (!test.asked)
        {
            EXPECT_TRUE(questions.GetQuestions().empty());
            continue;
        }
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        const VRichMessageBox& question = questions.GetQuestions()[0];
        EXPECT_EQ(question.text, L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.");
        EXPECT_EQ(question.caption, L"Внимание!");
        EXPECT_EQ(question.detailedText, test.details);
        EXPECT_EQ(question.checkBoxText, L"");
        EXPECT_FALSE(question.checked);
    }
}

// The run over trips of the fixture database, the table dialog shown for real and answered.
class MaxSpeedDialogTest : public VTripCommandTest
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }

    // Saves the dialog's table into the path; with an empty path the dialog is cancelled unseen.
    VSaveTableShow Answer(std::vector<std::wstring> paths)
    {
        return [this, paths](VSaveTableDialog& dialog) {
            const std::wstring path = paths.at(shown++);
            separators.push_back(dialog.GetSeparator());
            if (path.empty())
                return static_cast<int>(wxID_CANCEL);
            dialog.GetOutputText()->SetValue(path);
            dialog.GetOpenAfterBox()->SetValue(false);
            wxTheApp->CallAfter([&dialog] {
                WaitForPainted(dialog);
                Press(dialog, wxID_OK);
            });
            const int answer = ShowModalWithin(dialog);
            separators.back() = dialog.GetSeparator();
            return answer;
        };
    }

    std::size_t shown = 0;
    std::vector<std::wstring> separators;
    VMessageBoxRecorder boxes{wxOK};
};

// The table of a trip from 10500 to 11500 m: the two kilometres of the fixture way it covers (10
// and 11), ascending. The way has set speeds, so the candidates are the ones with the special
// speed, the fastest 140/90/90/250; the trip's straight, lightly noisy geometry earns grade 5
// even under it, so each kilometre's speed is 250.
void ExpectTripTable(const std::string& bytes, const std::wstring& separator)
{
    const std::string sep = WStringToUtf8(separator);
    EXPECT_EQ(bytes, BOM + "10" + sep + "250\r\n11" + sep + "250\r\n");
}

TEST_F(MaxSpeedDialogTest, EachTripGetsItsTableAndACancelledOneIsLeftOut)
{
    const VFileName first = MainTrip("first.t6f", 1);
    const VFileName second = MainTrip("second.t6f", 2);
    const VFileName third = MainTrip("third.t6f", 3);
    std::vector<std::string> before;
    for (const VFileName& file : {first, second, third})
        before.push_back(ReadBytes(file.GetPath()));

    VRecordedProgressBox progress;
    VRichMessageBoxRecorder questions({{wxYES, false}, {wxYES, false}, {wxYES, false}});
    const VDebugLogCapture log;
    // The work is timed by a clock of the test that stands still but for two minutes of the user
    // in each table dialog: none of them counts.
    std::chrono::steady_clock::time_point clock{};
    const VSaveTableShow answer = Answer({Path("first.csv"), L"", Path("third.csv")});
    const VSaveTableShow slowUser = [&](VSaveTableDialog& dialog) {
        clock += std::chrono::minutes(2);
        return answer(dialog);
    };
    EXPECT_EQ(CalculateMaxSpeedsOfFiles(nullptr, {first, second, third}, db.GetDatabase(), *progress.GetBox(),
                                        slowUser, [&clock] { return clock; }),
              VMaxSpeedEnd::FINISHED);
    EXPECT_EQ(shown, 3u);
    // The fixture database gives the trips' information with warnings: asked for each file,
    // without the check box of the re-decoding.
    ASSERT_EQ(questions.GetQuestions().size(), 3u);
    for (const VRichMessageBox& question : questions.GetQuestions())
    {
        EXPECT_EQ(question.text, L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.");
        EXPECT_EQ(question.caption, L"Внимание!");
        EXPECT_EQ(question.checkBoxText, L"");
        EXPECT_EQ(question.yesLabel, L"Продолжить");
        EXPECT_EQ(question.noLabel, L"Пропустить");
        EXPECT_EQ(question.cancelLabel, L"Прервать");
        EXPECT_FALSE(question.detailedText.empty());
        EXPECT_EQ(question.detailedText, TrimCopy(question.detailedText));
    }
    ExpectTripTable(ReadBytes(Path("first.csv")), separators[0]);
    ExpectTripTable(ReadBytes(Path("third.csv")), separators[2]);
    EXPECT_FALSE(std::filesystem::exists(folder / "second.csv"));
    EXPECT_TRUE(boxes.GetBoxes().empty());

    const std::vector<std::wstring> info = log.LinesOf(LOG_LEVEL_INFO);
    const auto count = [&info](const std::wstring& start) {
        return std::count_if(info.begin(), info.end(),
                             [&start](const std::wstring& line) { return line.rfind(start, 0) == 0; });
    };
    for (const VFileName& file : {first, second, third})
    {
        EXPECT_EQ(count(L"Вычисление макс. скорости ГРК для файла " + file.GetPath()), 2);
        EXPECT_EQ(count(L"Вычисление макс. скорости ГРК для файла " + file.GetPath() + L" заняло 0 сек"), 1);
    }
    EXPECT_EQ(count(L"Режим формирования априорной информации: "), 3);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back(), L"Вычисление макс. скорости ГРК для 3 файлов заняло 0 сек") << WStringToUtf8(info.back());
    // The information's own errors are logged; nothing of the run failed.
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
        EXPECT_TRUE(line.rfind(L"Не удалось", 0) != 0 && line.rfind(L"Вычисление", 0) != 0) << WStringToUtf8(line);

    const std::vector<std::wstring> files = progress.GetProgress().Messages(0);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"Подготовка списка файлов", L"Файл 1 из 3: first.t6f",
                                                L"Файл 2 из 3: second.t6f", L"Файл 3 из 3: third.t6f"}));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(ReadBytes(std::vector<VFileName>{first, second, third}[i].GetPath()), before[i]) << i;
}

// A trip the database does not know and a file that does not open are left out with their
// messages; the next trip still comes.
TEST_F(MaxSpeedDialogTest, TripsWithoutInformationAreLeftOut)
{
    VSyntheticTripSpec unknownSpec = MeasurementTripSpec(1000, 4);
    unknownSpec.header.directionCode = 77777;
    WriteMeasurementTrip(Path("unknown.t6f"), unknownSpec);
    const VFileName unknown(Path("unknown.t6f"));
    WriteBytes(Path("broken.t6f"), "not a trip");
    const VFileName broken(Path("broken.t6f"));
    const VFileName known = MainTrip("known.t6f", 1);

    VRecordedProgressBox progress;
    VRichMessageBoxRecorder questions({{wxYES, false}});
    const VDebugLogCapture log;
    EXPECT_EQ(CalculateMaxSpeedsOfFiles(nullptr, {unknown, broken, known}, db.GetDatabase(), *progress.GetBox(),
                                        Answer({Path("known.csv")})),
              VMaxSpeedEnd::FINISHED);
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(questions.GetQuestions().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "known.csv"));
    std::vector<std::wstring> errors;
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
        if (line.rfind(L"Не удалось", 0) == 0)
            errors.push_back(line);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], L"Не удалось загрузить априорные данные для файла " + unknown.GetPath());
    // The file is named once, in words said once.
    const std::wstring notOpened = L"Не удалось открыть файл для чтения (" + broken.GetPath() + L")";
    EXPECT_EQ(errors[1], notOpened);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, notOpened);
    EXPECT_EQ(ReadBytes(broken.GetPath()), "not a trip");
}

// "Пропустить" leaves out its file and the run goes on; "Прервать" ends it at once, without the
// summary, the later files untouched.
TEST_F(MaxSpeedDialogTest, SkipGoesOnAndStopEndsTheRun)
{
    const VFileName first = MainTrip("first.t6f", 1);
    const VFileName second = MainTrip("second.t6f", 2);
    const VFileName third = MainTrip("third.t6f", 3);
    VRecordedProgressBox progress;
    VRichMessageBoxRecorder questions({{wxNO, false}, {wxCANCEL, false}});
    const VDebugLogCapture log;
    EXPECT_EQ(CalculateMaxSpeedsOfFiles(nullptr, {first, second, third}, db.GetDatabase(), *progress.GetBox(),
                                        Answer({})),
              VMaxSpeedEnd::STOPPED);
    EXPECT_EQ(shown, 0u);
    EXPECT_EQ(questions.GetQuestions().size(), 2u);
    // The lines of the run, without those of the data set's loading.
    std::vector<std::wstring> info;
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_INFO))
        if (line.rfind(L"Вычисление макс.", 0) == 0 || line.rfind(L"Анализ максимальной", 0) == 0)
            info.push_back(line);
    EXPECT_EQ(info, (std::vector<std::wstring>{
                        L"Вычисление макс. скорости ГРК для файла " + first.GetPath(),
                        L"Анализ максимальной скорости для файла first.t6f отменен (неполные данные)",
                        L"Вычисление макс. скорости ГРК для файла " + second.GetPath(),
                        L"Анализ максимальной скорости для выбранных файлов отменен (неполные данные)"}));
    EXPECT_EQ(progress.GetProgress().Messages(0).back(), L"Файл 2 из 3: second.t6f");
}

TEST_F(MaxSpeedDialogTest, NoFilesGiveTheSummaryOfNone)
{
    VRecordedProgressBox progress;
    const VDebugLogCapture log;
    EXPECT_EQ(CalculateMaxSpeedsOfFiles(nullptr, {}, db.GetDatabase(), *progress.GetBox(), Answer({})),
              VMaxSpeedEnd::FINISHED);
    EXPECT_EQ(shown, 0u);
    const std::vector<std::wstring> info = log.LinesOf(LOG_LEVEL_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].rfind(L"Вычисление макс. скорости ГРК для 0 файлов заняло ", 0), 0u);
}

} // namespace
