#include "baselib/core/exception.h"

#include <gtest/gtest.h>

TEST(VExceptionTest, LocationIsLastPathPieceAndLine)
{
    const struct { std::wstring path; int line; std::wstring location; } cases[] = {
        {L"D:\\src\\lib\\unit.h", 1183, L"unit.h:1183"},
        {L"C:\\a\\b/c.cpp", 12, L"c.cpp:12"},
        {L"x.h", 7, L"x.h:7"},
        {L"a/b/", 12, L":12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VSimpleException(L"m", L"d", c.path, c.line).GetLocation(), c.location);
}

TEST(VExceptionTest, Descriptions)
{
    const VSimpleException withLocation(L"Ошибка", L"", L"unit.cpp", 5);
    EXPECT_EQ(withLocation.GetDescription(), L"Ошибка ");
    EXPECT_EQ(withLocation.GetFullDescription(), L"Ошибка  unit.cpp:5");

    const VSimpleException noLocation(L"Некорректный код параметра", L"(7)");
    EXPECT_TRUE(noLocation.GetLocation().empty());
    EXPECT_EQ(noLocation.GetDescription(), L"Некорректный код параметра (7)");
    EXPECT_EQ(noLocation.GetFullDescription(), L"Некорректный код параметра (7) ");
}

TEST(VExceptionTest, CaughtAsBaseCopiesEverything)
{
    try
    {
        throw VSimpleException(L"m", L"d", V_SOURCE);
    }
    catch (const VException& e)
    {
        const VException copy(e);
        EXPECT_EQ(copy.GetMessage(), L"m");
        EXPECT_EQ(copy.GetDetails(), L"d");
        EXPECT_EQ(copy.GetLocation().substr(0, 19), L"exception_test.cpp:");
    }
}

TEST(VExceptionTest, UserExceptionPassesVExceptionHandler)
{
    bool caughtAsUser = false;
    try
    {
        try
        {
            throw VUserException(L"Построение ведомости прервано пользователем");
        }
        catch (const VException&)
        {
            FAIL() << "VUserException must not be caught as VException";
        }
    }
    catch (const VUserException& e)
    {
        caughtAsUser = e.GetMessage() == L"Построение ведомости прервано пользователем";
    }
    EXPECT_TRUE(caughtAsUser);
}

TEST(InternalErrorTest, TextsEndInBracketedLocation)
{
    EXPECT_EQ(GetFileNameFromPath(std::string("lib\\unit.h")), "unit.h");
    EXPECT_EQ(GetFileNameFromPath(std::string("unit.h")), "unit.h");
    EXPECT_EQ(GetFileNameFromPath(std::string("a/")), "");

    EXPECT_STREQ(MakeLocatedError("Null pointer [%1%:%2%]", "/x/unit.cpp", 2287).what(),
                 "Null pointer [unit.cpp:2287]");
    EXPECT_STREQ(MakeInternalError("iconv error", "c:\\s\\strlib.cpp", 9).what(), "iconv error [strlib.cpp:9]");
    const std::string text = OUT_OF_BOUNDS_ERROR.what();
    EXPECT_EQ(text.rfind("Out of bounds [exception_test.cpp:", 0), 0u);
}
