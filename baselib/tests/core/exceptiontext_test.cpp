#include "baselib/core/exceptiontext.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
