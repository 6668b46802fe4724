/*
 * Checks that RunLoggingFailure runs a step and turns an exception it knows into one error record,
 * so that the following steps still run. The records are read back from the process log, from a
 * count taken before the steps.
 */
#include "baselib/log/loggedstep.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The texts of the error records written since the count.
std::vector<std::wstring> ErrorsSince(std::size_t count)
{
    std::vector<std::wstring> texts;
    VLog& log = VLog::Instance();
    // Starts no earlier than the first held index, as GetRecord throws for records that have
    // dropped out since the count was taken.
    for (std::size_t i = std::max(count, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).GetLevel() == LOG_LEVEL_ERROR)
            texts.push_back(log.GetRecord(i).GetText());
    return texts;
}

} // namespace

TEST(LoggedStepTest, AFailedStepIsLoggedAndTheNextRuns)
{
    const std::size_t before = VLog::Instance().GetRecordCount();
    std::vector<int> ran;
    RunLoggingFailure(L"Запись файла", [&] {
        ran.push_back(1);
        throw VSimpleException(L"Нет доступа", L"a.ini");
    });
    RunLoggingFailure(L"Отключение", [&] {
        ran.push_back(2);
        throw std::runtime_error("Нет связи");
    });
    RunLoggingFailure(L"Сохранение", [&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The step's name and a colon precede the exception's text. The third step succeeds and adds
    // no error.
    EXPECT_EQ(ErrorsSince(before), (std::vector<std::wstring>{L"Запись файла: Нет доступа a.ini ", L"Отключение: Нет связи"}));
}

TEST(LoggedStepTest, AFailureOfAnotherKindGoesOnToTheCaller)
{
    const std::size_t before = VLog::Instance().GetRecordCount();
    // An int is no exception type that the helper catches, so it passes through and leaves no
    // error record.
    EXPECT_THROW(RunLoggingFailure(L"Сохранение", [] { throw 42; }), int);
    EXPECT_TRUE(ErrorsSince(before).empty());
}
