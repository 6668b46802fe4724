#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The data type text of a graph split into the name of its data source and its arguments:
// "NAME(a, b)". Nothing groups inside the brackets: "A(1,B(2,3))" has the arguments "1", "B(2"
// and "3)". Read-only once made.
class VSourceCall
{
public:
    // The name is the text before the first "(" (the whole text without one), untrimmed; the
    // argument text runs from there to the last ")" (to the end without one). The arguments are
    // the argument text split at every comma, each trimmed; no argument text, no argument. A text
    // whose last ")" stands before its first "(" raises an error naming it.
    explicit VSourceCall(const std::wstring& text);

    const std::wstring& GetName() const { return name; }
    // Untrimmed, with its own brackets and commas.
    const std::wstring& GetArgumentText() const { return argumentText; }
    const std::vector<std::wstring>& GetArguments() const { return arguments; }

private:
    std::wstring name;
    std::wstring argumentText;
    std::vector<std::wstring> arguments;
};

// Whether VSourceCall takes the text: it has no last ")" before its first "(".
bool IsSourceCallText(const std::wstring& text);

// "Неверные параметры функции: <data type> [file:line]".
std::runtime_error MakeSourceArgumentError(const std::wstring& dataType, const char* sourceFile, int line);
#define SOURCE_ARGUMENT_ERROR(dataType) MakeSourceArgumentError((dataType), __FILE__, __LINE__)

// Numbers of source arguments: the whole argument must be one, a sign allowed, and finite;
// anything else raises the number parser's boost::bad_lexical_cast.
float ReadSourceFloat(const std::wstring& argument);
std::int32_t ReadSourceInteger(const std::wstring& argument);
