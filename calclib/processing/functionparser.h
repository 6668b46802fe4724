#pragma once

// The formula language of the charts: a nested call over the named parameters of a trip, such
// as «SUM(MEAN(LEVEL,25),WIDTH)», read, checked and evaluated over one data set.

#include "calclib/parameters/parameter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class VDataSet;

// Reads a formula and evaluates it over the parameters of one trip, innermost call first.
//
// A call is NAME(arguments); an argument is a parameter's symbolic name, a nested call or a
// number, as the function's signature says; "PARAMETER(NAME)" stands for the parameter itself.
// Names and argument counts are checked as they are read, numbers must be finite, window
// lengths positive, a filter kernel no longer than the trip, integer arguments within their
// range, and a parameter argument must be a per-frame float parameter of the trip. Every failure
// is a located runtime error (RUNTIME_ERROR) naming the function or the argument; nothing is
// caught inside, and the output parameter of Calculate stays untouched.
//
// Nesting is at most MAX_DEPTH calls deep and a parser evaluates at most MAX_CALLS calls, since
// each evaluated call holds a result as long as the trip until the parser is destroyed. Meant
// for one Calculate: construct, calculate, destroy.
class VFunctionParser
{
public:
    static constexpr std::size_t MAX_DEPTH = 16;
    static constexpr std::size_t MAX_CALLS = 32;

    // One parsed and evaluated call. The parameters are not owned: the arguments and the result
    // belong to the data set (the parameters it names, the result of "PARAMETER") or to the
    // parser (the results of the other calls). Empty and 0 where the signature has fewer.
    struct VCallNode
    {
        std::wstring name;
        const VParameter* parameter1 = nullptr;
        const VParameter* parameter2 = nullptr;
        const VParameter* parameter3 = nullptr;
        const VParameter* result = nullptr;
        double number1 = 0;
        double number2 = 0;
    };

    // Loads the trip's coordinate (ABS_COORD) when it is not loaded yet; the parser keeps the
    // data set alive while it exists.
    explicit VFunctionParser(boost::shared_ptr<VDataSet> dataSet);
    VFunctionParser(const VFunctionParser&) = delete;
    VFunctionParser& operator=(const VFunctionParser&) = delete;
    // Drops the results it made, last made first.
    ~VFunctionParser();

    // Evaluates the formula (up to a NUL, if any) and makes out a float parameter with the
    // result's values and corrupt flags, one per frame of the trip. The parameters the formula names stay loaded in the data
    // set.
    void Calculate(const std::wstring& formula, VParameter& out);

    // Appends the arguments of an argument text to the list: split at the commas outside
    // brackets, empty ones left out; text after a call's closing bracket that is not followed by
    // a comma starts a further argument («ABS(LEVEL)X,25» gives «ABS(LEVEL)», «X», «25»). An
    // unclosed bracket throws «Отсутствует закрывающая скобка: » and the text not yet split.
    static void SplitArguments(const std::wstring& text, std::vector<std::wstring>& list);

    // A function of the language and the kinds of its arguments in order: 'P' a parameter (a
    // symbolic name or a nested call), 'N' a number.
    struct VSignature
    {
        std::wstring name;
        std::string kinds;
    };
    // Every function by name; "PARAMETER", which names a parameter, is not among them.
    static std::vector<VSignature> GetSignatures();

private:
    using VCallStack = std::deque<VCallNode>;

    // Reads one call at the nesting depth, evaluates it and pushes its node.
    void Parse(std::wstring text, VCallStack& stack, std::size_t depth);
    // The result of a nested call: parsed, evaluated and taken from the stack.
    const VParameter* ParseNested(const std::wstring& text, VCallStack& stack, std::size_t depth);
    // The data set's parameter of a symbolic name, loaded when it is not yet; arguments is the
    // whole argument text of the call, as the unknown-name error shows it.
    const VParameter* FindParameter(const std::wstring& name, const std::wstring& arguments,
                                    const std::wstring& function, std::size_t argument);
    // Checks the node's numbers, makes its result (zeros as long as the trip) and runs its function.
    void Evaluate(VCallNode& node);

    boost::shared_ptr<VDataSet> dataSet;
    std::vector<std::unique_ptr<VParameter>> results;
};
