/*
 * Pins how a data type text is split into a name, an argument text and arguments, and how a single
 * argument is read as a number. Splitting is checked against a table of texts, while refusals and
 * unreadable numbers are loops over bad texts, each traced so that a failure shows its text.
 * Splitting and argument errors are compared by message, number errors by exception type alone.
 */
#include "grlib/paramdrawing/sourcecall.h"

#include "baselib/text/strlib.h"

#include <boost/lexical_cast.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::MatchesRegex;

TEST(SourceCallTest, SplitsNameArgumentTextAndArguments)
{
    struct VCase
    {
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* argumentText;
        std::vector<std::wstring> arguments;
    };
    // Only the first opening bracket and one closing bracket at the end delimit the arguments, so
    // "A(1))" keeps "1)". Commas split regardless of nesting: "1,B(2,3)" gives "1", "B(2" and
    // "3)". Arguments lose surrounding blanks, the name keeps them. Nothing between the brackets
    // means no arguments, a lone blank means one empty argument.
    const std::vector<VCase> cases = {
        {L"PARAMETER(WIDTH)", L"PARAMETER", L"WIDTH", {L"WIDTH"}},
        {L"A(1,,2)", L"A", L"1,,2", {L"1", L"", L"2"}},
        {L"A( 1 , 2 )", L"A", L" 1 , 2 ", {L"1", L"2"}},
        {L"A(1,B(2,3))", L"A", L"1,B(2,3)", {L"1", L"B(2", L"3)"}},
        {L"A(1,)", L"A", L"1,", {L"1", L""}},
        {L"A(\t1\t)", L"A", L"\t1\t", {L"1"}},
        {L"X)", L"X)", L"", {}},
        {L"SIDEWAYS", L"SIDEWAYS", L"", {}},
        {L"SIDEWAYS()", L"SIDEWAYS", L"", {}},
        {L"A( )", L"A", L" ", {L""}},
        {L"A(1", L"A", L"1", {L"1"}},
        {L"A(", L"A", L"", {}},
        {L"A(1))", L"A", L"1)", {L"1)"}},
        {L" PARAMETER (WIDTH)", L" PARAMETER ", L"WIDTH", {L"WIDTH"}},
        {L"FUNCTION(MEAN(PARAMETER(WIDTH),20))", L"FUNCTION", L"MEAN(PARAMETER(WIDTH),20)",
         {L"MEAN(PARAMETER(WIDTH)", L"20)"}},
        {L"", L"", L"", {}},
    };
    for (const auto& c : cases)
    {
        const VSourceCall call(c.text);
        SCOPED_TRACE(WStringToUtf8(c.text));
        EXPECT_EQ(call.GetName(), c.name);
        EXPECT_EQ(call.GetArgumentText(), c.argumentText);
        EXPECT_EQ(call.GetArguments(), c.arguments);
    }
}

TEST(SourceCallTest, ClosingBracketBeforeOpeningOneIsRefused)
{
    // A closing bracket is refused only when an opening one follows it; "X)" in the table above is
    // a plain name.
    for (const wchar_t* text : {L")X(", L")(", L"A)B(1"})
    {
        SCOPED_TRACE(WStringToUtf8(text));
        try
        {
            VSourceCall call(text);
            ADD_FAILURE() << "accepted";
        }
        catch (const std::runtime_error& e)
        {
            // The expression has to match the whole message, so the place must end it, with any
            // line number.
            EXPECT_THAT(e.what(), MatchesRegex("Неверная запись источника данных: .+ \\[sourcecall\\.cpp:[0-9]+\\]"));
            EXPECT_NE(std::string(e.what()).find(WStringToUtf8(text)), std::string::npos);
        }
    }
}

TEST(SourceCallTest, ArgumentErrorNamesTheWholeDataTypeAndThePlace)
{
    const std::string text = MakeSourceArgumentError(L"CONSTANT()", "/src/grlib/x.cpp", 17).what();
    EXPECT_EQ(text, "Неверные параметры функции: CONSTANT() [x.cpp:17]");
}

TEST(SourceCallTest, NumbersMustBeWholeArguments)
{
    EXPECT_EQ(ReadSourceFloat(L"0.1"), 0.1f);
    // Widened to double, the result still equals 0.1f and not 0.1, so the text is read in float
    // precision.
    EXPECT_EQ(static_cast<double>(ReadSourceFloat(L"0.1")), static_cast<double>(0.1f));
    EXPECT_NE(static_cast<double>(ReadSourceFloat(L"0.1")), 0.1);
    EXPECT_EQ(ReadSourceFloat(L"-10"), -10.0f);
    EXPECT_EQ(ReadSourceFloat(L"+2.5"), 2.5f);
    EXPECT_EQ(ReadSourceInteger(L"-1"), -1);
    EXPECT_EQ(ReadSourceInteger(L"+13"), 13);
    for (const wchar_t* text : {L"", L"x", L"1x", L"1.5", L"1 2"})
    {
        SCOPED_TRACE(WStringToUtf8(text));
        EXPECT_THROW(ReadSourceInteger(text), boost::bad_lexical_cast);
    }
    // lexical_cast itself accepts "nan" and "inf", so their refusal is a rule of ReadSourceFloat;
    // 1e40 lies beyond the float range of about 3.4e38.
    for (const wchar_t* text : {L"", L"x", L"0.1x", L"1 2", L"nan", L"inf", L"-INF", L"1e40"})
    {
        SCOPED_TRACE(WStringToUtf8(text));
        EXPECT_THROW(ReadSourceFloat(text), boost::bad_lexical_cast);
    }
}

} // namespace
