/*
 * Evaluates formulas of nested function calls over the per-frame parameters of a trip. Parse
 * splits a call into its name and arguments, works out nested calls first and takes named
 * parameters from the data set; Evaluate then checks the numbers and runs the function from the
 * table into a new parameter. The table entry steers both: its kinds string fixes the number and
 * type of the arguments, its rule the checks. Call nodes hold plain pointers into results and the
 * data set, so both have to outlive the nodes. Errors in a formula leave as exceptions.
 */
#include "calclib/processing/functionparser.h"

#include "baselib/core/exception.h"
#include "baselib/filters/firfilter.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/speedbase.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/processing/pointfunctions.h"
#include "calclib/processing/processingchecks.h"
#include "calclib/processing/windowfunctions.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>

namespace {

using VCallNode = VFunctionParser::VCallNode;

// What a function of the formula language works on.
struct VCall
{
    // The members are references into the running Evaluate, so a call object must not be kept
    // after run returns. Which parameter and number fields of the node are filled follows from the
    // kinds of the function.
    const VCallNode& node;
    VParameter& result;
    VDataSet& dataSet;
    const VCoordinateParameter& coordinate;
};

// How the numbers of a call are checked before its result is made; every number is finite
// already.
enum class VNumberRule
{
    ANY,
    // The number is a window length or a time span.
    LENGTH,
    // The number is the length of a filter, whose kernel must fit into the trip.
    FILTER,
    // Both numbers are filter lengths.
    BAND,
    // The integer part chooses a base: any int.
    KIND,
    // The integer part is a train category code.
    CATEGORY
};

// Parse uses kinds to count and read the arguments, CheckNumbers uses rule, and run is reached
// only after both have passed. A new entry must keep the three in agreement: run may touch only
// the node fields that kinds fills.
struct VFunction
{
    // The argument kinds in order: P a parameter (a name or a nested call), N a number.
    std::string_view kinds;
    VNumberRule rule;
    // A plain function pointer, so the lambdas assigned to it cannot capture anything.
    void (*run)(const VCall& call);
};

// The filter classes take the step of the trip divided by the lengths (m).
template <class Kernel, class... Lengths>
void ApplyFilter(const VCall& call, Lengths... lengths)
{
    // The expansion makes one quotient per length, in the order given. A step of 0.5 m and a
    // length of 50 m give 0.01.
    const double step = call.coordinate.GetAverageStep();
    ApplyFirFilter(*call.node.parameter1, call.result, call.coordinate, boost::make_shared<Kernel>(step / lengths...));
}

template <class Base>
void SpeedBaseMean(const VCall& call)
{
    CalcSpeedBaseMean(*call.node.parameter1, call.result, call.coordinate, call.dataSet.GetAprinfo(), Base());
}

// Window functions of (S, R, C, L).
template <void (*Function)(const VParameter&, VParameter&, const VCoordinateParameter&, double)>
constexpr VFunction Window()
{
    // The function is a template argument, not a captured value, which is what lets the lambda
    // become a plain pointer.
    return {"PN", VNumberRule::LENGTH, [](const VCall& call) {
                Function(*call.node.parameter1, call.result, call.coordinate, call.node.number1);
            }};
}

// Functions over the time span at the car's speed.
template <void (*Function)(const VParameter&, VParameter&, const VCoordinateParameter&, const VParameter&, double)>
constexpr VFunction TimeWindow()
{
    // The speed read here has been requested by Evaluate, which loads SPEED before any function
    // runs.
    return {"PN", VNumberRule::LENGTH, [](const VCall& call) {
                Function(*call.node.parameter1, call.result, call.coordinate, call.dataSet.GetParameter(SPEED),
                         call.node.number1);
            }};
}

// Point-wise functions of one parameter and a number.
template <void (*Function)(const VParameter&, VParameter&, double)>
constexpr VFunction Scalar()
{
    return {"PN", VNumberRule::ANY,
            [](const VCall& call) { Function(*call.node.parameter1, call.result, call.node.number1); }};
}

template <void (*Function)(const VParameter&, VParameter&)>
constexpr VFunction Unary()
{
    return {"P", VNumberRule::ANY, [](const VCall& call) { Function(*call.node.parameter1, call.result); }};
}

template <void (*Function)(const VParameter&, const VParameter&, VParameter&)>
constexpr VFunction Binary()
{
    // The kinds PP make Parse fill both pointers before this runs, so they are dereferenced
    // without a test.
    return {"PP", VNumberRule::ANY,
            [](const VCall& call) { Function(*call.node.parameter1, *call.node.parameter2, call.result); }};
}

template <class Kernel>
constexpr VFunction LowHighFilter()
{
    return {"PN", VNumberRule::FILTER, [](const VCall& call) { ApplyFilter<Kernel>(call, call.node.number1); }};
}

// The band filters take the cut-off of the third argument first.
template <class Kernel>
constexpr VFunction BandFilter()
{
    // The swap puts the quotient of number2 first. With a step of 0.5 and the numbers 10 and 50
    // the kernel gets 0.01 and 0.05, so the longer length, given last in the formula, yields the
    // lower cut-off in front.
    return {"PNN", VNumberRule::BAND,
            [](const VCall& call) { ApplyFilter<Kernel>(call, call.node.number2, call.node.number1); }};
}

// Functions whose result is not computed: the zeros the result was made with.
constexpr VFunction NOT_COMPUTED_P = {"P", VNumberRule::ANY, [](const VCall&) {}};
// The arguments are still parsed and counted, so a wrong count or a text that is not a number
// throws even for these functions.
constexpr VFunction NOT_COMPUTED_PN = {"PN", VNumberRule::ANY, [](const VCall&) {}};

// Parse handles this name before it looks into the table, so GetSignatures does not list it.
const std::wstring PARAMETER_FUNCTION = L"PARAMETER";

// The functions of the language by name ("PARAMETER" is read apart: it names a parameter).
const std::map<std::wstring, VFunction>& Functions()
{
    // Built once, on the first call, and shared by all parsers. Parse allows at most three P and
    // two N per entry, the slots a node has.
    static const std::map<std::wstring, VFunction> functions = {
        {L"MEAN", Window<CalcMean>()},
        {L"SMA", Window<CalcMean>()},
        {L"VAR_MEAN", {"PN", VNumberRule::KIND,
                       [](const VCall& call) {
                           // The integer part is in the range of int (checked before).
                           const auto kind = static_cast<std::int64_t>(call.node.number1);
                           // The cast cuts the fraction off, so 2.9 selects the base of 2. Every
                           // value other than 2 and 3, negative ones included, falls to the last
                           // branch.
                           if (kind == 3)
                               SpeedBaseMean<ACCELERATION_BASE>(call);
                           else if (kind == 2)
                               SpeedBaseMean<JAGGY_BASE>(call);
                           else
                               SpeedBaseMean<ANP_BASE>(call);
                       }}},
        {L"AWMA", {"PN", VNumberRule::LENGTH,
                   [](const VCall& call) {
                       CalcVarMean(*call.node.parameter1, call.result, call.coordinate, call.node.number1,
                                   AwmaWindowTable());
                   }}},
        {L"DWTF", Scalar<CalcDwtf>()},
        {L"APPROX", NOT_COMPUTED_PN},
        {L"SKO", Window<CalcSko>()},
        {L"SNR", Window<CalcSnr>()},
        {L"MEDIAN", Window<CalcMedian>()},
        {L"MIN", Window<CalcMin>()},
        {L"MIN_ABS", Window<CalcMinAbs>()},
        {L"RANGE", Window<CalcRange>()},
        {L"TIME_MEAN", TimeWindow<CalcTimeMean>()},
        {L"TIME_SKO", TimeWindow<CalcTimeSko>()},
        {L"TIME_RANGE", TimeWindow<CalcTimeRange>()},
        {L"PK_SKO", {"P", VNumberRule::ANY,
                     [](const VCall& call) {
                         CalcPkSko(*call.node.parameter1, call.result, call.coordinate, call.dataSet.GetAprinfo());
                     }}},
        {L"OTVOD", Window<CalcOtvod>()},
        {L"DEFLECTION", Window<CalcDeflection>()},
        {L"CURVATURE", Window<CalcCurvature>()},
        {L"DERIVATE", Window<CalcDerivate>()},
        {L"DERIVATE2", Window<CalcDerivate2>()},
        {L"INTEGRATE", Window<CalcIntegrate>()},
        {L"LOW_PASS_SINC", LowHighFilter<VLowPassSinc>()},
        {L"HIGH_PASS_SINC", LowHighFilter<VHighPassSinc>()},
        {L"LOW_PASS_GAUSS", LowHighFilter<VLowPassGauss>()},
        {L"HIGH_PASS_GAUSS", LowHighFilter<VHighPassGauss>()},
        {L"BAND_PASS_SINC", BandFilter<VBandPassSinc>()},
        {L"BAND_STOP_SINC", BandFilter<VBandStopSinc>()},
        {L"BAND_PASS_GAUSS", BandFilter<VBandPassGauss>()},
        {L"BAND_STOP_GAUSS", BandFilter<VBandStopGauss>()},
        {L"CUSTOM_FIR", {"P", VNumberRule::ANY,
                         [](const VCall& call) {
                             ApplyFirFilter(*call.node.parameter1, call.result, call.coordinate,
                                            boost::make_shared<VCustomFIR>());
                         }}},
        {L"ABS", Unary<CalcAbs>()},
        {L"RICH_TO_RADIUS_LIRS", Unary<RichToRadiusLirs>()},
        {L"RICH_TO_CURV_LIRS", Unary<RichToCurvLirs>()},
        {L"SPECTRUM", NOT_COMPUTED_P},
        {L"PHASE", NOT_COMPUTED_P},
        {L"SUM", Binary<CalcSum>()},
        {L"DIFF", Binary<CalcDiff>()},
        {L"MULT", Binary<CalcMult>()},
        {L"COALESCE", Binary<CalcCoalesce>()},
        {L"GEO_SUM", Binary<CalcGeoSum>()},
        {L"GEO_SUM3", {"PPP", VNumberRule::ANY,
                       [](const VCall& call) {
                           CalcGeoSum3(*call.node.parameter1, *call.node.parameter2, *call.node.parameter3,
                                       call.result);
                       }}},
        {L"SCALE", Scalar<CalcScale>()},
        {L"SHIFT", Scalar<CalcShift>()},
        {L"POW", Scalar<CalcPow>()},
        {L"SPEED", {"N", VNumberRule::CATEGORY,
                    [](const VCall& call) {
                        // The one entry without a parameter argument: its values come from the
                        // a-priori information, the coordinate and the category number.
                        CalcSpeed(call.dataSet.GetAprinfo(), call.result, call.coordinate, call.node.number1);
                    }}},
    };
    return functions;
}

// The position in the call (from 1) of the node's number n (0 or 1).
int NumberPosition(std::string_view kinds, std::size_t n)
{
    // For PNN the first N is at index 1, so n = 0 gives position 2 and n = 1 gives 3. Kinds
    // without N give 0 by wrapping round; their entries have the rule ANY, which does not use the
    // position.
    std::size_t position = kinds.find('N');
    for (; n > 0; --n)
        position = kinds.find('N', position + 1);
    return static_cast<int>(position + 1);
}

// A filter of the length must have a kernel that fits into the trip; the step of an empty
// coordinate is not a number, which no kernel fits.
void CheckFilter(const std::string& name, double length, const VCoordinateParameter& coordinate)
{
    const double step = coordinate.GetCount() == 0 ? std::numeric_limits<double>::quiet_NaN()
                                                   : coordinate.GetAverageStep();
    CheckFilterLength(name.c_str(), length, step, coordinate.GetCount());
}

// The checks of the rule, made before anything is allocated for the call.
void CheckNumbers(const VFunction& function, const VCallNode& node, const std::string& name,
                  const VCoordinateParameter& coordinate)
{
    const int first = NumberPosition(function.kinds, 0);
    switch (function.rule)
    {
    case VNumberRule::ANY:
        break;
    case VNumberRule::LENGTH:
        // The position goes along so that an error can name the argument as the user counts it,
        // from 1.
        CheckPositiveLength(name.c_str(), first, node.number1);
        break;
    case VNumberRule::FILTER:
        CheckFilter(name, node.number1, coordinate);
        break;
    case VNumberRule::BAND:
        CheckPositiveLength(name.c_str(), first, node.number1);
        CheckPositiveLength(name.c_str(), NumberPosition(function.kinds, 1), node.number2);
        // Both lengths are tested for themselves first, since the maximum would hide a bad shorter
        // one: of 10 and 0 it shows only 10.
        CheckFilter(name, std::max(node.number1, node.number2), coordinate);
        break;
    case VNumberRule::KIND:
        // The result is not needed, only the check: it keeps the later cast of the number in
        // range.
        CheckedIntegerPart(name.c_str(), first, node.number1, std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max());
        break;
    case VNumberRule::CATEGORY:
        // The category must fit into 16 unsigned bits, 0 to 65535.
        CheckedIntegerPart(name.c_str(), first, node.number1, 0, std::numeric_limits<std::uint16_t>::max());
        break;
    }
}

// A number argument: the whole text must be a finite number.
double ToNumber(const std::wstring& text, const std::string& function, int position)
{
    double value = 0;
    try
    {
        // A failed conversion is caught and thrown again with the function name, the position and
        // the text, which the bare cast error lacks.
        value = WStringToDouble(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw RUNTIME_ERROR((boost::format("Функция %1%: аргумент %2% не является числом: «%3%»") % function %
                             position % WStringToUtf8(text))
                                .str());
    }
    // A conversion can succeed and still give an infinity or a value that is not a number, so this
    // is a separate check. The number rules build on it.
    return CheckFinite(function.c_str(), position, value);
}

} // namespace

VFunctionParser::VFunctionParser(boost::shared_ptr<VDataSet> dataSet) : dataSet(std::move(dataSet))
{
    // The parameter of the same name has been moved from and is empty here, so the member has to
    // be reached through this. The coordinate is needed because its count sets the length of each
    // result.
    if (!this->dataSet->IsLoaded(ABS_COORD))
        this->dataSet->Load(ABS_COORD);
}

VFunctionParser::~VFunctionParser()
{
    // Removes the newest result first, so an outer call goes before the nested results it was
    // computed from. The destructor of a vector promises no such order.
    while (!results.empty())
        results.pop_back();
}

void VFunctionParser::Calculate(const std::wstring& formula, VParameter& out)
{
    VCallStack stack;
    // A NUL ends the text, so that no message the text goes into is cut short by it.
    Parse(formula.substr(0, formula.find(L'\0')), stack, 0);
    // Popping the node leaves the parameter alive: the node only points to it, and its owner is
    // results or the data set.
    const VParameter& result = *stack.back().result;
    stack.pop_back();
    // A formula that merely names a parameter can yield out itself. Its values are then already in
    // place, and making it again would wipe them.
    if (&result == &out)
        return;
    // Taken before out is made again: out may share its flag set with the result.
    std::vector<float> values(result.GetCount());
    std::vector<std::size_t> flagged;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        values[i] = result.GetItem(i);
        if (result.IsCorrupt(i))
            flagged.push_back(i);
    }
    out.Create(values.size(), 0, 0.0f);
    out.SetValues(values);
    // Create and SetValues come first, because the flags have to go onto the parameter in its
    // final size.
    for (std::size_t i : flagged)
        out.GetCorrupt()->Set(i, true);
}

// Splits at the commas outside brackets. In MEAN(A,5),3 the bracket at 4 comes before the comma at
// 6, so the text is taken up to the matching bracket; the comma after it is skipped and 3 follows
// as the second piece.
void VFunctionParser::SplitArguments(const std::wstring& text, std::vector<std::wstring>& list)
{
    // The text is consumed from pos on; the first "," and "(" at or after pos are kept, so that
    // a text of many arguments is searched once.
    std::size_t pos = 0;
    std::size_t comma = text.find(L',');
    std::size_t open = text.find(L'(');
    while (pos < text.size())
    {
        // A kept position is searched again only once pos has passed it, which avoids rescanning
        // the text for each argument.
        if (comma != std::wstring::npos && comma < pos)
            comma = text.find(L',', pos);
        if (comma == std::wstring::npos)
        {
            list.push_back(text.substr(pos));
            return;
        }
        if (open != std::wstring::npos && open < pos)
            open = text.find(L'(', pos);
        if (open == std::wstring::npos || comma < open)
        {
            // An empty piece is dropped: A,,5 gives the two arguments A and 5, and a comma at the
            // end adds none.
            if (comma > pos)
                list.push_back(text.substr(pos, comma - pos));
            pos = comma + 1;
            continue;
        }
        std::size_t close = open + 1;
        // The depth starts at 1 for the bracket at open. The increment also runs after the
        // matching bracket, so close ends one past it, and running out of text before that throws.
        for (std::size_t depth = 1; depth > 0; ++close)
        {
            if (close == text.size())
                throw RUNTIME_ERROR("Отсутствует закрывающая скобка: " + WStringToUtf8(text.substr(pos)));
            if (text[close] == L'(')
                ++depth;
            else if (text[close] == L')')
                --depth;
        }
        list.push_back(text.substr(pos, close - pos));
        // The comma behind a nested call is consumed with it. Other text there starts the next
        // piece, so F(A)B gives F(A) and B.
        pos = close < text.size() && text[close] == L',' ? close + 1 : close;
    }
}

std::vector<VFunctionParser::VSignature> VFunctionParser::GetSignatures()
{
    std::vector<VSignature> signatures;
    // The map is ordered, so the signatures come sorted by name.
    for (const auto& [name, function] : Functions())
        signatures.push_back({name, std::string(function.kinds)});
    return signatures;
}

// Calls itself through ParseNested for nested calls. Each call that returns has pushed exactly one
// node with its result set, which the caller reads and pops; depth is 0 for the outermost call.
void VFunctionParser::Parse(std::wstring text, VCallStack& stack, std::size_t depth)
{
    const std::size_t open = text.find(L'(');
    // The first opening and the last closing bracket enclose the arguments of the outer call:
    // SUM(ABS(A),B) gives ABS(A),B, with the inner brackets untouched.
    const std::size_t close = text.rfind(L')');
    std::wstring arguments;
    if (open != std::wstring::npos)
    {
        // A ")" before the first "(" closes nothing: the arguments run to the end.
        const std::size_t end = close != std::wstring::npos && close > open ? close : text.size();
        arguments = TrimCopy(text.substr(open + 1, end - open - 1));
    }
    VCallNode node;
    // Without a bracket the whole text is the name and the arguments stay empty. As each table
    // function takes at least one argument, a bare function name fails at the count check.
    node.name = TrimCopy(text.substr(0, open));
    const std::string name = WStringToUtf8(node.name);
    if (node.name.empty())
    {
        if (TrimCopy(text).empty())
            throw RUNTIME_ERROR("Пустая формула");
        throw RUNTIME_ERROR("Не указано имя функции: " + WStringToUtf8(TrimCopy(text)));
    }
    // Bounds the recursion, so that a deeply nested text ends in an error before it can exhaust
    // the program stack.
    if (depth >= MAX_DEPTH)
        throw RUNTIME_ERROR(
            (boost::format("Функция %1%: вложенность вызовов в формуле больше %2%") % name % MAX_DEPTH).str());

    if (node.name == PARAMETER_FUNCTION)
    {
        // The arguments are not split here: the whole text between the brackets is the parameter
        // name. The node points to the data set's own parameter, and nothing is added to results.
        node.result = FindParameter(arguments, arguments, node.name, 1);
        stack.push_back(node);
        return;
    }
    const auto found = Functions().find(node.name);
    if (found == Functions().end())
        throw RUNTIME_ERROR("Неизвестная функция: " + name);
    const std::string_view kinds = found->second.kinds;

    std::vector<std::wstring> list;
    SplitArguments(arguments, list);
    // The equal count keeps kinds[i] in range below and the counters within the slots of the node.
    if (list.size() != kinds.size())
        throw RUNTIME_ERROR("Неверное количество параметров функции: " + name);

    // These are the addresses of the node's fields, so arguments of each type fill their own slots
    // in order. PNN sets parameter1, number1 and number2.
    const VParameter** parameters[] = {&node.parameter1, &node.parameter2, &node.parameter3};
    double* numbers[] = {&node.number1, &node.number2};
    std::size_t parameterCount = 0;
    std::size_t numberCount = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const std::wstring& argument = list[i];
        if (kinds[i] == 'N')
            *numbers[numberCount++] = ToNumber(argument, name, static_cast<int>(i + 1));
        else if (argument.find(L'(') != std::wstring::npos)
            *parameters[parameterCount++] = ParseNested(argument, stack, depth + 1);
        else
            *parameters[parameterCount++] = FindParameter(argument, arguments, node.name, i + 1);
    }
    // By now the nested calls have run, so the pointers in the node refer to finished results.
    Evaluate(node);
    stack.push_back(node);
}

const VParameter* VFunctionParser::ParseNested(const std::wstring& text, VCallStack& stack, std::size_t depth)
{
    Parse(text, stack, depth);
    // The pointer is copied out before the pop destroys the node that holds it.
    const VParameter* result = stack.back().result;
    stack.pop_back();
    return result;
}

const VParameter* VFunctionParser::FindParameter(const std::wstring& name, const std::wstring& arguments,
                                                 const std::wstring& function, std::size_t argument)
{
    const std::int32_t code = GetParameterCodeByName(name);
    // Code 0 stands for a name that is not known. The message quotes the whole argument text, not
    // just this name.
    if (code == 0)
        throw RUNTIME_ERROR("Неизвестный параметр: " + WStringToUtf8(arguments));
    // Codes of other data are turned away before GetParameter is asked for a per-frame parameter.
    if (!VDataSet::IsVParameterCode(code))
        throw RUNTIME_ERROR((boost::format("Функция %1%: аргумент %2% не является покадровым параметром поездки: %3%") %
                             WStringToUtf8(function) % argument % WStringToUtf8(name))
                                .str());
    // Loaded on first use, so a formula reads only the parameters it names, besides the coordinate
    // and the speed.
    if (!dataSet->IsLoaded(code))
        dataSet->Load(code);
    return &dataSet->GetParameter(code);
}

void VFunctionParser::Evaluate(VCallNode& node)
{
    const VFunction& function = Functions().at(node.name);
    const std::string name = WStringToUtf8(node.name);
    dataSet->Load(SPEED);
    const VCoordinateParameter& coordinate = dataSet->GetAbsCoord();
    // Runs before the result is allocated, so a rejected number leaves no entry in results.
    CheckNumbers(function, node, name, coordinate);
    if (results.size() >= MAX_CALLS)
        throw RUNTIME_ERROR(
            (boost::format("Функция %1%: вызовов функций в формуле больше %2%") % name % MAX_CALLS).str());

    // The parameter sits behind a unique_ptr, so its address stays the same when results grows.
    // Nodes of outer calls keep such addresses while further calls are added.
    auto& result = *results.emplace_back(std::make_unique<VParameter>());
    // One zero for each frame of the coordinate. Functions that compute nothing hand back exactly
    // these zeros.
    result.Create(coordinate.GetCount(), 0, 0.0f);
    node.result = &result;
    function.run({node, result, *dataSet, coordinate});
}
