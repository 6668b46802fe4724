/*
 * Throws one exception of each kind, captures it and passes it to the hook for the event loop or
 * the one for start-up, while a recorder takes the message boxes. In the loop an interruption by
 * the user is only logged, known errors get a box, and an unknown type stops the loop without one.
 * At start-up each of the tried kinds gets a box, the interruption and the unknown type included.
 */
#include "uilib/app/exceptionhooks.h"

#include "baselib/core/exception.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

class ExceptionHooksTest : public VTestFolder
{
};

// The returned pointer keeps the exception alive after the handler has ended; it is null when the
// thrower returns normally.
std::exception_ptr Capture(const std::function<void()>& thrower)
{
    try
    {
        thrower();
    }
    catch (...)
    {
        return std::current_exception();
    }
    return {};
}

struct LoopCase
{
    const char* name;
    std::function<void()> thrower;
    // Expected result of HandleLoopException; the start-up test does not read it.
    bool goesOn;
    // The box text; empty when no box is shown.
    std::wstring box;
};

} // namespace

TEST_F(ExceptionHooksTest, EventLoopSortsWhatEscapedACommand)
{
    // A program error shows its message and details joined by a space: "Не найден файл" and
    // "a.t6f" give "Не найден файл a.t6f".
    const LoopCase cases[] = {
        {"interrupted by the user", [] { throw VUserException(L"Операция прервана"); }, true, L""},
        {"program error", [] { throw VSimpleException(L"Не найден файл", L"a.t6f"); }, true, L"Не найден файл a.t6f"},
        {"standard", [] { throw std::runtime_error("Нет памяти"); }, true, L"Нет памяти"},
        {"wide C text", [] { throw L"Текст ошибки"; }, true, L"Текст ошибки"},
        {"wide string", [] { throw std::wstring(L"Строка ошибки"); }, true, L"Строка ошибки"},
        {"unknown", [] { throw 42; }, false, L""},
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the box count from including earlier cases.
        VMessageBoxRecorder boxes;
        EXPECT_EQ(HandleLoopException(Capture(c.thrower)), c.goesOn);
        if (c.box.empty())
        {
            EXPECT_TRUE(boxes.GetBoxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        // The mask checks that both flags are set and lets the style carry others.
        EXPECT_EQ(boxes.GetBoxes()[0].style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
    }
    // The interruption is logged at the information level.
    const VLog& log = VLog::Instance();
    // Stays false when no record has the text; with several such records the last one decides.
    bool found = false;
    for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).GetText() == L"Операция прервана")
            found = log.GetRecord(i).GetLevel() == LOG_LEVEL_INFO;
    EXPECT_TRUE(found);
}

TEST_F(ExceptionHooksTest, StartUpShowsEveryKindAndTheUnknownOne)
{
    const LoopCase cases[] = {
        {"interrupted by the user", [] { throw VUserException(L"Нет базы"); }, false, L"Нет базы"},
        {"program error", [] { throw VSimpleException(L"Сбой", L"подробно"); }, false, L"Сбой подробно"},
        {"standard", [] { throw std::logic_error("Ошибка логики"); }, false, L"Ошибка логики"},
        {"unknown", [] { throw 3.5; }, false, L"Неизвестное исключение. Приложение будет закрыто"},
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VMessageBoxRecorder boxes;
        ReportStartupException(Capture(c.thrower));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    }
}
