#include "baselib/core/exceptiontext.h"

#include "baselib/core/sourcelocation.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

TEST(ExceptionTextTest, TheSystemsOwnAndStandardFailuresGiveTheirTexts)
{
    EXPECT_EQ(DescribeException(std::make_exception_ptr(VSimpleException(L"Не найден файл", L"a.t6f"))),
              L"Не найден файл a.t6f ");
    EXPECT_EQ(DescribeException(std::make_exception_ptr(std::runtime_error("Нет места на диске"))),
              L"Нет места на диске");
}

TEST(ExceptionTextTest, AFailureOfAnotherKindIsThrownOn)
{
    EXPECT_THROW(DescribeException(std::make_exception_ptr(42)), int);
}

// A box shows what the user can act on: the message and details, never the source file and line
// that the log records.
TEST(ExceptionTextTest, TheUsersTextLeavesOutTheSourceLocation)
{
    struct Case
    {
        std::exception_ptr failure;
        std::wstring logged;
        std::wstring shown;
    };
    const Case cases[] = {
        {std::make_exception_ptr(VSimpleException(L"Не найден файл", L"a.t6f", L"/src/trips/tripfile.cpp", 12)),
         L"Не найден файл a.t6f tripfile.cpp:12", L"Не найден файл a.t6f"},
        {std::make_exception_ptr(RUNTIME_ERROR("Ошибка разбора строки: яю")),
         L"Ошибка разбора строки: яю [exceptiontext_test.cpp:" + std::to_wstring(__LINE__ - 1) + L"]",
         L"Ошибка разбора строки: яю"},
        // Brackets that are no location stay.
        {std::make_exception_ptr(std::runtime_error("Файл [a b.t6f:1] не открыт")), L"Файл [a b.t6f:1] не открыт",
         L"Файл [a b.t6f:1] не открыт"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DescribeException(c.failure), c.logged);
        EXPECT_EQ(DescribeExceptionForUser(c.failure), c.shown);
    }
    EXPECT_EQ(DescribeExceptionForUser(std::runtime_error("Нет места [disk.cpp:7]")), L"Нет места");
    EXPECT_THROW(DescribeExceptionForUser(std::make_exception_ptr(42)), int);
}

// A source location anywhere in a text (an engine's or a library's words that carry one, a text
// made of several failures) leaves the user's text; every other word stays.
TEST(ExceptionTextTest, EverySourceLocationLeavesTheUsersText)
{
    struct Case
    {
        std::wstring text;
        std::wstring shown;
    };
    for (const Case& c : std::vector<Case>{
             {L"Не удалось выполнить запрос database.cpp:335", L"Не удалось выполнить запрос"},
             {L"Ошибка шаблона [htmltransform.cpp:270]: строка 3", L"Ошибка шаблона: строка 3"},
             {L"Файл x.xml [safexml.cpp:106]\nи ещё [a.h:1] здесь", L"Файл x.xml\nи ещё здесь"},
             {L"Время 12:30, файл road.fdb:1 и версия 3.0:1", L"Время 12:30, файл road.fdb:1 и версия 3.0:1"},
             {L"", L""},
         })
        EXPECT_EQ(WithoutSourceLocations(c.text), c.shown) << WStringToUtf8(c.text);
}

// A list of failures that cannot hold a box's details puts the details on a line of their own:
// never a sentence's full stop run into a colon, never the source location.
TEST(ExceptionTextTest, AFailureAsOneTextPutsItsDetailsUnderItsMessage)
{
    struct Case
    {
        VSimpleException failure;
        std::wstring text;
    };
    const Case cases[] = {
        {VSimpleException(L"Не удалось выполнить запрос.", L"I/O error during \"write\" operation for file \"a.fdb\"",
                          L"execute.cpp", 294),
         L"Не удалось выполнить запрос.\nI/O error during \"write\" operation for file \"a.fdb\""},
        {VSimpleException(L"Ошибка загрузки XML:", L"KM.xml:3: не закончен начальный тег"),
         L"Ошибка загрузки XML: KM.xml:3: не закончен начальный тег"},
        {VSimpleException(L"Нет доступа", L"администратор"), L"Нет доступа: администратор"},
        {VSimpleException(L"Нет активной транзакции.", L""), L"Нет активной транзакции."},
        {VSimpleException(L"", L"lock conflict on no wait transaction"), L"lock conflict on no wait transaction"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureText(c.failure), c.text);
}
