#include "calclib/processing/functionparser.h"

#include "baselib/filters/firfilter.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/speedbase.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/pointfunctions.h"
#include "calclib/processing/windowfunctions.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A 300 m station trip (1200 frames) with level, gauge and alignment, the level corrupt over
// 2 m, opened as a data set.
class FunctionParserTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        VSyntheticTripSpec spec;
        spec.length = 300;
        spec.codes = {ABS_COORD, SPEED, LEVEL, WIDTH, RICH_LEFT, CORRUPT_BLOCK};
        spec.corrupt = {{LEVEL, spec.startCoordinate + 100, 2}};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
        dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(dataSet->IsOpen());
    }

    VParameter Calculate(const std::wstring& formula)
    {
        VParameter out;
        VFunctionParser(dataSet).Calculate(formula, out);
        return out;
    }

    VParameter& Loaded(std::int32_t code)
    {
        dataSet->Load(code);
        return dataSet->GetParameter(code);
    }

    // A result as long as the trip, filled by a direct call.
    VParameter Direct(const std::function<void(VParameter&)>& call)
    {
        VParameter result;
        result.Create(trip.frameCount, 0, 0.0f);
        call(result);
        return result;
    }

    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> dataSet;
};

// Equal values (NaN equal to NaN) and equal flags, frame by frame.
void ExpectSameParameter(const VParameter& actual, const VParameter& expected, const std::wstring& formula)
{
    ASSERT_EQ(actual.GetCount(), expected.GetCount()) << formula;
    std::size_t valueDiffs = 0;
    std::size_t flagDiffs = 0;
    for (std::size_t i = 0; i < actual.GetCount(); ++i)
    {
        const float a = actual.GetItem(i);
        const float e = expected.GetItem(i);
        if (!(a == e || (std::isnan(a) && std::isnan(e))))
            ++valueDiffs;
        if (actual.IsCorrupt(i) != expected.IsCorrupt(i))
            ++flagDiffs;
    }
    EXPECT_EQ(valueDiffs, 0u) << formula;
    EXPECT_EQ(flagDiffs, 0u) << formula;
}

// The message of a located error: the text before " [file:line]".
std::string LocatedMessage(const std::runtime_error& error)
{
    const std::string what = error.what();
    const std::size_t bracket = what.rfind(" [");
    if (bracket == std::string::npos || what.back() != ']')
        return "not located: " + what;
    return what.substr(0, bracket);
}

std::wstring Repeat(const std::wstring& text, std::size_t count)
{
    std::wstring result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// A full binary tree of SUM calls of the depth, with LEVEL at the leaves: 2^depth - 1 calls.
std::wstring SumTree(int depth)
{
    if (depth == 0)
        return L"LEVEL";
    const std::wstring branch = SumTree(depth - 1);
    return L"SUM(" + branch + L"," + branch + L")";
}

} // namespace

// Each formula gives what the direct call of its function (or the parameter itself) gives: the
// names are trimmed, a missing closing bracket and text after it are ignored, empty arguments
// vanish, text after a nested call's bracket is a further argument, the kinds of VAR_MEAN choose
// their base, and the band filters get the cut-off of the third argument first.
TEST_F(FunctionParserTest, FormulasGiveTheirFunctionsResults)
{
    VParameter& level = Loaded(LEVEL);
    VParameter& width = Loaded(WIDTH);
    VParameter& rich = Loaded(RICH_LEFT);
    const VParameter& speed = Loaded(SPEED);
    const VCoordinateParameter& c = dataSet->GetAbsCoord();
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const double step = c.GetAverageStep();
    const VParameter mean = Direct([&](VParameter& r) { CalcMean(level, r, c, 25); });
    const VParameter sum = Direct([&](VParameter& r) { CalcSum(level, width, r); });
    const VParameter anp = Direct([&](VParameter& r) { CalcSpeedBaseMean(level, r, c, aprinfo, ANP_BASE()); });
    const VParameter jaggy = Direct([&](VParameter& r) { CalcSpeedBaseMean(level, r, c, aprinfo, JAGGY_BASE()); });
    const VParameter acceleration =
        Direct([&](VParameter& r) { CalcSpeedBaseMean(level, r, c, aprinfo, ACCELERATION_BASE()); });
    const VParameter absLevel = Direct([&](VParameter& r) { CalcAbs(level, r); });
    const VParameter meanWidth = Direct([&](VParameter& r) { CalcMean(width, r, c, 25); });

    const std::vector<std::pair<std::wstring, VParameter>> cases = {
        {L"PARAMETER(LEVEL)", level},
        {L"MEAN(LEVEL,25)", mean},
        {L"MEAN(PARAMETER(LEVEL),25)", mean},
        {L"MEAN (LEVEL,25)", mean},
        {L" SMA(LEVEL,25) ", mean},
        {L"MEAN(LEVEL,25", mean},
        {L"MEAN(LEVEL,25)xyz", mean},
        {std::wstring(L"MEAN(LEVEL,25)\0(", 16), mean},
        {L"SUM(LEVEL,WIDTH)", sum},
        {L"SUM(LEVEL,,WIDTH)", sum},
        {L"SUM(LEVEL,WIDTH,)", sum},
        {L"SUM(LEVEL, MEAN(WIDTH,25))", Direct([&](VParameter& r) { CalcSum(level, meanWidth, r); })},
        {L"GEO_SUM3(ABS(LEVEL)WIDTH,LEVEL)",
         Direct([&](VParameter& r) { CalcGeoSum3(absLevel, width, level, r); })},
        {L"VAR_MEAN(LEVEL,1)", anp},
        {L"VAR_MEAN(LEVEL,7)", anp},
        {L"VAR_MEAN(LEVEL,-2)", anp},
        {L"VAR_MEAN(LEVEL,2.9)", jaggy},
        {L"VAR_MEAN(LEVEL,3)", acceleration},
        {L"AWMA(LEVEL,100)", Direct([&](VParameter& r) { CalcVarMean(level, r, c, 100, AwmaWindowTable()); })},
        {L"TIME_SKO(LEVEL,2)",
         Direct([&](VParameter& r) { CalcTimeSko(level, r, c, speed, 2); })},
        {L"LOW_PASS_SINC(RICH_LEFT,10)", Direct([&](VParameter& r) {
             ApplyFirFilter(rich, r, c, boost::make_shared<VLowPassSinc>(step / 10));
         })},
        {L"BAND_STOP_GAUSS(RICH_LEFT,5,20)", Direct([&](VParameter& r) {
             ApplyFirFilter(rich, r, c, boost::make_shared<VBandStopGauss>(step / 20, step / 5));
         })},
        {L"SCALE(LEVEL,-0.5)", Direct([&](VParameter& r) { CalcScale(level, r, -0.5); })},
        {L"DIFF(WIDTH,LEVEL)", Direct([&](VParameter& r) { CalcDiff(width, level, r); })},
        {L"SPECTRUM(LEVEL)", Direct([](VParameter&) {})},
        // The trip has no front gauge: COALESCE takes the other operand, SUM leaves zeros.
        {L"COALESCE(WIDTH_FRONT,WIDTH)",
         Direct([&](VParameter& r) { r.SetValues(std::span(&width.GetItem(0), width.GetCount())); })},
        {L"SUM(LEVEL,WIDTH_FRONT)", Direct([](VParameter&) {})},
        {L"PARAMETER(WIDTH_FRONT)", VParameter()},
    };
    // The base lengths differ here, so the kinds of VAR_MEAN are told apart.
    ASSERT_NE(anp.GetItem(trip.frameCount / 2), jaggy.GetItem(trip.frameCount / 2));
    ASSERT_NE(jaggy.GetItem(trip.frameCount / 2), acceleration.GetItem(trip.frameCount / 2));
    for (const auto& [formula, expected] : cases)
    {
        try
        {
            ExpectSameParameter(Calculate(formula), expected, formula);
        }
        catch (const std::runtime_error& e)
        {
            ADD_FAILURE() << e.what();
        }
    }
    // The level's flags come through the nested call to the output.
    EXPECT_TRUE(Calculate(L"ABS(LEVEL)").IsCorrupt(trip.corrupt[0].first));
}

// Every malformed formula ends in one located error whose text names the function or the
// argument, and the output keeps what it held: no crash, no endless nesting, no unbounded number
// of full-length results.
TEST_F(FunctionParserTest, BadFormulasFailWithTheirMessage)
{
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {L"LEVEL", "Неизвестная функция: LEVEL"},
        {std::wstring(L"LEVEL\0(", 7), "Неизвестная функция: LEVEL"},
        {L"mean(LEVEL,25)", "Неизвестная функция: mean"},
        {L"SUM(LEVEL, WIDTH)", "Неизвестный параметр: LEVEL, WIDTH"},
        {L"MEAN(NO_SUCH,25)", "Неизвестный параметр: NO_SUCH,25"},
        {L"SUM(ABS(LEVEL,WIDTH)", "Отсутствует закрывающая скобка: ABS(LEVEL,WIDTH"},
        {L"ABS(LEVEL,25)", "Неверное количество параметров функции: ABS"},
        {L"SPEED()", "Неверное количество параметров функции: SPEED"},
        {L"SUM(ABS(LEVEL)X,25)", "Неверное количество параметров функции: SUM"},
        {L"MEAN(LEVEL, 25)", "Функция MEAN: аргумент 2 не является числом: « 25»"},
        {L"MEAN(LEVEL,abc)", "Функция MEAN: аргумент 2 не является числом: «abc»"},
        {L"MEAN(LEVEL,0)", "Функция MEAN: длина окна (аргумент 2) должна быть положительной"},
        {L"MEAN(LEVEL,-5)", "Функция MEAN: длина окна (аргумент 2) должна быть положительной"},
        {L"MEDIAN(LEVEL,-5)", "Функция MEDIAN: длина окна (аргумент 2) должна быть положительной"},
        {L"TIME_MEAN(LEVEL,0)", "Функция TIME_MEAN: длина окна (аргумент 2) должна быть положительной"},
        {L"MEAN(LEVEL,nan)", "Функция MEAN: аргумент 2 не является конечным числом"},
        {L"SCALE(LEVEL,inf)", "Функция SCALE: аргумент 2 не является конечным числом"},
        {L"MEAN(LEVEL,1e400)", "Функция MEAN: аргумент 2 не является числом: «1e400»"},
        {L"LOW_PASS_SINC(LEVEL,0)", "Функция LOW_PASS_SINC: длина окна (аргумент 2) должна быть положительной"},
        {L"LOW_PASS_SINC(LEVEL,1e9)", "Функция LOW_PASS_SINC: ядро фильтра длины 1e+09 м длиннее поездки"},
        {L"BAND_PASS_SINC(LEVEL,5,-1)", "Функция BAND_PASS_SINC: длина окна (аргумент 3) должна быть положительной"},
        {L"BAND_PASS_SINC(LEVEL,1000,5)", "Функция BAND_PASS_SINC: ядро фильтра длины 1000 м длиннее поездки"},
        {L"SPEED(1e20)", "Функция SPEED: аргумент 1 вне допустимого диапазона [0, 65535]"},
        {L"SPEED(-1)", "Функция SPEED: аргумент 1 вне допустимого диапазона [0, 65535]"},
        {L"VAR_MEAN(LEVEL,1e20)",
         "Функция VAR_MEAN: аргумент 2 вне допустимого диапазона [-2147483648, 2147483647]"},
        {L"MEAN(ABS_COORD,25)", "Функция MEAN: аргумент 1 не является покадровым параметром поездки: ABS_COORD"},
        {L"SUM(LEVEL,CURVE_MARKS)", "Функция SUM: аргумент 2 не является покадровым параметром поездки: CURVE_MARKS"},
        {L"PARAMETER(ABS_COORD)",
         "Функция PARAMETER: аргумент 1 не является покадровым параметром поездки: ABS_COORD"},
        // A parameter the trip lacks: the window functions' not-loaded error.
        {L"MEAN(WIDTH_FRONT,25)", "Не удалось выполнить расчет параметра. Исходные данные не загружены."},
        {L")(", "Неизвестная функция: )"},
        {L"(", "Не указано имя функции: ("},
        {L"SUM((LEVEL),WIDTH)", "Не указано имя функции: (LEVEL)"},
        {L",", "Неизвестная функция: ,"},
        {L"", "Пустая формула"},
        {L" \t", "Пустая формула"},
        {Repeat(L"ABS(", 10000) + L"LEVEL" + Repeat(L")", 10000),
         "Функция ABS: вложенность вызовов в формуле больше 16"},
        {Repeat(L"ABS(", 10000), "Функция ABS: вложенность вызовов в формуле больше 16"},
        // 16383 calls, 14 deep.
        {SumTree(14), "Функция SUM: вызовов функций в формуле больше 32"},
    };
    for (const auto& [formula, message] : cases)
    {
        const std::wstring shown = formula.substr(0, 40);
        VParameter out;
        out.Create(3, 0, 42.0f);
        out.GetCorrupt()->Set(1, true);
        try
        {
            VFunctionParser(dataSet).Calculate(formula, out);
            ADD_FAILURE() << "no error: " << shown;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(LocatedMessage(e), message) << shown;
        }
        catch (...)
        {
            ADD_FAILURE() << "not a located error: " << shown;
        }
        ASSERT_EQ(out.GetCount(), 3u) << shown;
        EXPECT_EQ(out.GetItem(0), 42.0f) << shown;
        EXPECT_TRUE(out.IsCorrupt(1)) << shown;
    }
}

// The argument texts of a call: commas outside brackets split, empty arguments vanish, a nested
// call keeps its commas and blanks, and what follows its closing bracket starts a new argument.
TEST(FunctionParserSplitTest, SplitsAtTheCommasOutsideBrackets)
{
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> cases = {
        {L"", {}},
        {L"LEVEL", {L"LEVEL"}},
        {L"LEVEL,,WIDTH", {L"LEVEL", L"WIDTH"}},
        {L",LEVEL,", {L"LEVEL"}},
        {L"LEVEL, MEAN(WIDTH, 25)", {L"LEVEL", L" MEAN(WIDTH, 25)"}},
        {L"ABS(LEVEL)X,25", {L"ABS(LEVEL)", L"X", L"25"}},
        {L"SUM(A(B,C),D),E", {L"SUM(A(B,C),D)", L"E"}},
        {L"X(Y)(Z),W", {L"X(Y)", L"(Z)", L"W"}},
    };
    for (const auto& [text, arguments] : cases)
    {
        // The list is appended to.
        std::vector<std::wstring> list = {L"kept"};
        VFunctionParser::SplitArguments(text, list);
        std::vector<std::wstring> expected = {L"kept"};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(list, expected) << text;
    }
    std::vector<std::wstring> list;
    try
    {
        VFunctionParser::SplitArguments(L"LEVEL,SUM(A,(B),C", list);
        ADD_FAILURE() << "an unclosed bracket splits";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(LocatedMessage(e), "Отсутствует закрывающая скобка: SUM(A,(B),C");
    }
}

// The parameters a formula names are the data set's own: loaded once, shared by every call that
// names them (an edit made in memory shows), still loaded after the parser is gone; an output
// that is the formula's own parameter is left as it is.
TEST_F(FunctionParserTest, NamedParametersAreTheDataSetsOwn)
{
    VParameter& level = Loaded(LEVEL);
    level.Scale(2);
    VParameter doubled;
    doubled.Create(trip.frameCount, 0, 0.0f);
    CalcGeoSum(level, level, doubled);
    ExpectSameParameter(Calculate(L"GEO_SUM(LEVEL,PARAMETER(LEVEL))"), doubled, L"GEO_SUM");

    const std::vector<float> before(&level.GetItem(0), &level.GetItem(0) + level.GetCount());
    VFunctionParser(dataSet).Calculate(L"PARAMETER(LEVEL)", level);
    EXPECT_EQ(std::vector<float>(&level.GetItem(0), &level.GetItem(0) + level.GetCount()), before);
    EXPECT_TRUE(level.IsCorrupt(trip.corrupt[0].first));

    EXPECT_FALSE(dataSet->IsLoaded(WIDTH));
    Calculate(L"MEAN(WIDTH,10)");
    EXPECT_TRUE(dataSet->IsLoaded(WIDTH));
}
