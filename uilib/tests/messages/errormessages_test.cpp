/*
 * Checks what the error reports write to the process log and what they put in the message box for
 * the same failure. Most tests follow one path: a VMessageBoxRecorder replaces the box function,
 * LoggedBy runs the report and collects the records it added, and the two results are compared.
 * The log and the box function are shared by the whole process, so a test that changes either puts
 * it back before its first ASSERT, which could leave the test early.
 */
#include "uilib/messages/errormessages.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct VLogged
{
    std::wstring text;
    int level;
};

// The records the call writes into the process log.
std::vector<VLogged> LoggedBy(const std::function<void()>& call)
{
    // The count before the call is the index of its first record: with 7 records before and 9
    // after, records 7 and 8 are copied. Texts are copied out, so the result doesn't depend on
    // what the log does later.
    VLog& log = VLog::Instance();
    const std::size_t first = log.GetRecordCount();
    call();
    std::vector<VLogged> logged;
    for (std::size_t i = first; i < log.GetRecordCount(); ++i)
        logged.push_back({log.GetRecord(i).GetText(), log.GetRecord(i).GetLevel()});
    return logged;
}

// Stands for a parent window; the reports only pass it on.
wxWindow* const SOME_WINDOW = reinterpret_cast<wxWindow*>(0x1000);

} // namespace

TEST(ErrorMessages, LogTheWholeErrorAndShowItInTheErrorBox)
{
    const VSimpleException located(L"Не удалось записать данные.", L"trip.r6f", L"/src/calclib/dataset/dataset.cpp", 812);
    const std::runtime_error standard("Null pointer [canvas.cpp:40]");
    const std::runtime_error russian("Слой не найден");
    // `logged` is the whole text expected in the log, `shown` the text expected in the box; they
    // differ where the error carries a source location.
    struct Row
    {
        const char* name;
        std::function<void(wxWindow*)> report;
        std::wstring logged;
        std::wstring shown;
    };
    // The lambdas hold the exceptions by reference, so those are declared before the table and
    // outlive it. "Null pointer [canvas.cpp:40]" is logged as it stands and shown as "Null
    // pointer".
    const Row rows[] = {
        {"exception", [&](wxWindow* parent) { ShowVExceptionMessage(located, parent); },
         located.GetFullDescription(), L"Не удалось записать данные. trip.r6f"},
        {"text", [](wxWindow* parent) { ShowErrorMessage(L"Исходная разметка отсутствует", parent); },
         L"Исходная разметка отсутствует", L"Исходная разметка отсутствует"},
        {"standard exception", [&](wxWindow* parent) { ShowStdExceptionMessage(standard, parent); },
         L"Null pointer [canvas.cpp:40]", L"Null pointer"},
        {"standard exception in UTF-8", [&](wxWindow* parent) { ShowStdExceptionMessage(russian, parent); },
         L"Слой не найден", L"Слой не найден"},
    };
    // Two parents for each row, so a report that dropped the parent, or put another in place of
    // null, would fail.
    for (const Row& row : rows)
        for (wxWindow* parent : {static_cast<wxWindow*>(nullptr), SOME_WINDOW})
        {
            SCOPED_TRACE(row.name);
            // A new recorder for each report, in place before it runs: no real box opens on the
            // made-up parent, and the count of one covers this report alone.
            VMessageBoxRecorder boxes;
            const auto logged = LoggedBy([&] { row.report(parent); });
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0].text, row.logged);
            EXPECT_EQ(logged[0].level, LOG_LEVEL_ERROR);
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            const VMessageBox& box = boxes.GetBoxes()[0];
            EXPECT_EQ(box.text, row.shown);
            EXPECT_EQ(box.caption, L"Ошибка");
            EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
            EXPECT_EQ(box.parent, parent);
        }
}

// The engine's or a library's words go under the system's line; an offending value stays on it.
TEST(ErrorMessages, TheEnginesWordsStandUnderTheSystemsLine)
{
    struct Case
    {
        const wchar_t* details;
        bool under;
    };
    // Latin letters alone don't make a detail foreign: "trip.r6f" and "ID = 3000000000" stay on
    // the line. Nor does a Cyrillic folder inside the engine's sentence make it the program's own:
    // the second row still goes under.
    for (const Case& c : {Case{L"I/O error during \"open\" operation for file \"/a.fdb\"", true},
                          Case{L"I/O error during \"open\" operation for file \"/Поездки/a.fdb\"", true},
                          Case{L"cairo: out of memory", true}, Case{L"update conflicts with concurrent update", true},
                          Case{L"Extra content at the end of the document\nline 3", true},
                          Case{L"trip.r6f", false}, Case{L"ID = 3000000000", false},
                          Case{L"/tmp/LIVE_HOME/Sledix3/config/.detectoptions: это папка, а не файл", false}, Case{L"(24)", false}, Case{L"Кривая 3", false},
                          Case{L"файл /дом/a b.fdb", false}, Case{L"", false}})
    {
        SCOPED_TRACE(WStringToUtf8(c.details));
        EXPECT_EQ(IsForeignDetail(c.details), c.under);
        VMessageBoxRecorder boxes;
        LoggedBy([&] { ShowVExceptionMessage(VSimpleException(L"Не удалось открыть файл.", c.details)); });
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        const VMessageBox& box = boxes.GetBoxes()[0];
        // A foreign detail leaves the text alone and fills `details`; any other is joined to the
        // text after one blank and leaves `details` empty. With L"(24)" the text is "Не удалось
        // открыть файл. (24)"; with an empty detail it still ends in that blank.
        EXPECT_EQ(box.text, c.under ? std::wstring(L"Не удалось открыть файл.")
                                    : std::wstring(L"Не удалось открыть файл. ") + c.details);
        EXPECT_EQ(box.details, c.under ? std::wstring(c.details) : std::wstring());
    }
    // A long path is the offending value all the same.
    EXPECT_FALSE(IsForeignDetail(L"/tmp/" + std::wstring(BOX_TEXT_COLUMNS, L'a') + L"/ppr.t6f"));
}

TEST(ErrorMessages, TheLogCarriesTheLocationAndTheBoxDoesNot)
{
    const VSimpleException error(L"Некорректный код параметра", L"(24)", L"/src/grlib/actions/curveactions.cpp", 77);
    VMessageBoxRecorder boxes;
    const auto logged = LoggedBy([&] { ShowVExceptionMessage(error); });
    ASSERT_EQ(logged.size(), 1u);
    // Looks for the file name and the value separately, so the layout of the full description can
    // change without breaking the test.
    EXPECT_NE(logged[0].text.find(L"curveactions.cpp"), std::wstring::npos) << logged[0].text;
    EXPECT_NE(logged[0].text.find(L"(24)"), std::wstring::npos) << logged[0].text;
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text.find(L"curveactions.cpp"), std::wstring::npos) << boxes.GetBoxes()[0].text;
}

// A trailing location leaves the error's text; one standing elsewhere or alone leaves the box
// too (every box drops them), the log keeps the whole text first.
TEST(ErrorMessages, NoSourceLocationReachesTheBox)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    // A location is a file name with an extension, a colon and a line number. "[0:100]" and
    // "[12:x]" name no file, and "[file.cpp:]" has no number, so they stay in the box. Cutting one
    // out of the middle takes a blank with it: "Ошибка database.cpp:335 при чтении" becomes
    // "Ошибка при чтении", with no double blank left.
    const Case cases[] = {
        {"Ошибка разбора строки: яю [databasedescription.cpp:23]", "Ошибка разбора строки: яю"},
        {"не удалось соединиться: network error [serverversion.cpp:60]", "не удалось соединиться: network error"},
        {"Null pointer [canvas.cpp:40]", "Null pointer"},
        {"Путь [a b:1]", "Путь [a b:1]"},
        {"Координата [12:x]", "Координата [12:x]"},
        {"Диапазон [0:100]", "Диапазон [0:100]"},
        {"Нет места [file.cpp:]", "Нет места [file.cpp:]"},
        {"[x.cpp:1]", ""},
        {"Ошибка database.cpp:335 при чтении", "Ошибка при чтении"},
        {"Слой не найден", "Слой не найден"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        VMessageBoxRecorder boxes;
        const auto logged = LoggedBy([&] { ShowStdExceptionMessage(std::runtime_error(c.text)); });
        // Asks for at least one record, not exactly one: when the box itself has to drop a
        // location, it may log the text too. Only the first record is compared.
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged[0].text, Utf8ToWString(c.text));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, Utf8ToWString(c.shown));
    }
}

TEST(ErrorMessages, ABoxThatFailsStaysInsideTheReport)
{
    // Setting a box function returns the one in force before, which is kept to be put back below.
    const VMessageBoxFunction previous = SetMessageBoxFunction([](const VMessageBox&) -> int {
        throw std::runtime_error("no display");
    });
    std::vector<VLogged> logged;
    // The assignment stands inside the check: if the report let the exception out, `logged` would
    // stay empty and the count below would fail too.
    EXPECT_NO_THROW(logged = LoggedBy([] { ShowErrorMessage(L"Ошибка разбора строки: 6e"); }));
    // Put back before the ASSERT: a failed one returns at once and would leave the throwing
    // function to the tests that follow.
    SetMessageBoxFunction(previous);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].text, L"Ошибка разбора строки: 6e");
}

TEST(MessageBox, QuestionsAreYesNoBoxesAnsweredOnlyByYes)
{
    // The recorder gives back the answer it was made with, so wxCANCEL shows that anything but
    // wxYES counts as a refusal.
    for (const int answer : {wxYES, wxNO, wxCANCEL})
    {
        SCOPED_TRACE(answer);
        VMessageBoxRecorder boxes(answer);
        EXPECT_EQ(AskYesNo(L"Данные будут удалены. Продолжить?", SOME_WINDOW), answer == wxYES);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        const VMessageBox& box = boxes.GetBoxes()[0];
        EXPECT_EQ(box.text, L"Данные будут удалены. Продолжить?");
        EXPECT_EQ(box.caption, L"Внимание");
        EXPECT_EQ(box.style, wxYES_NO | wxICON_QUESTION);
        EXPECT_EQ(box.parent, SOME_WINDOW);
    }
}

TEST(MessageBox, ARecorderGivesBackTheFunctionInForceBeforeIt)
{
    VMessageBoxRecorder outer(wxNO);
    {
        // The inner recorder takes over until its block ends; its destructor then puts the outer
        // one back. The same question therefore gets Yes inside and No outside, and each recorder
        // counts only its own box.
        VMessageBoxRecorder inner(wxYES);
        EXPECT_TRUE(AskYesNo(L"Переставить местами параметры?", nullptr));
        EXPECT_EQ(inner.GetBoxes().size(), 1u);
    }
    EXPECT_FALSE(AskYesNo(L"Переставить местами параметры?", nullptr));
    EXPECT_EQ(outer.GetBoxes().size(), 1u);
    // The outer recorder was made to answer wxNO, but a box with only an OK button still returns
    // wxOK. It is recorded all the same, which makes two.
    EXPECT_EQ(ShowMessageBox(L"Готово", L"Сообщение", wxOK, nullptr), wxOK);
    EXPECT_EQ(outer.GetBoxes().size(), 2u);
}

TEST(ErrorMessages, ALogFileThatCannotBeWrittenStillGivesTheBox)
{
    VLog& log = VLog::Instance();
    // The log is shared by the process, so its path and level are kept to reopen it as it was.
    const std::wstring path = log.GetPath();
    const int level = log.GetLevel();
    // Every write to it fails: the device is full.
    log.Open(L"/dev/full", level);
    const VSimpleException error(L"Нет места на диске", L"trip.r6f", L"/src/calclib/dataset/dataset.cpp", 90);
    const std::runtime_error standard("disk full");
    VMessageBoxRecorder boxes;
    EXPECT_NO_THROW(ShowVExceptionMessage(error));
    EXPECT_NO_THROW(ShowErrorMessage(L"Нет места на диске"));
    EXPECT_NO_THROW(ShowStdExceptionMessage(standard));
    // Reopened before the checks, so a failed ASSERT can't leave later tests writing to the full
    // device.
    log.Open(path, level);
    // One box for each report, in the order of the calls: a failed write must neither stop a
    // report nor add a box of its own.
    ASSERT_EQ(boxes.GetBoxes().size(), 3u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Нет места на диске trip.r6f");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Нет места на диске");
    EXPECT_EQ(boxes.GetBoxes()[2].text, L"disk full");
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.caption, L"Ошибка");
}
