/*
 * Splits a text such as "PARAMETER(A, 1)" into a name and its arguments, and turns single
 * arguments into numbers. The constructor applies the same bracket test that IsSourceCallText
 * offers to callers who would rather pass over a bad text than catch an exception. The number
 * readers take one argument at a time.
 */
#include "grlib/paramdrawing/sourcecall.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <typeinfo>

bool IsSourceCallText(const std::wstring& text)
{
    const std::size_t open = text.find(L'(');
    const std::size_t close = text.rfind(L')');
    // "A)" passes, having no opening bracket: all of it becomes the name.
    return open == std::wstring::npos || close == std::wstring::npos || close > open;
}

VSourceCall::VSourceCall(const std::wstring& text)
{
    const std::size_t open = text.find(L'(');
    if (open == std::wstring::npos)
    {
        name = text;
        return;
    }
    if (!IsSourceCallText(text))
        throw RUNTIME_ERROR((boost::format("Неверная запись источника данных: %1%") % WStringToUtf8(text)).str());
    const std::size_t close = text.rfind(L')');
    name = text.substr(0, open);
    // In "A(1,2)" the brackets stand at 1 and 5, so 3 characters are taken from 2 on: "1,2".
    argumentText = text.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
    if (argumentText.empty())
        return;
    for (std::size_t begin = 0;;)
    {
        const std::size_t comma = argumentText.find(L',', begin);
        arguments.push_back(TrimCopy(argumentText.substr(begin, comma == std::wstring::npos ? comma : comma - begin)));
        if (comma == std::wstring::npos)
            break;
        // After a final comma begin equals the length, where substr still works and gives an empty
        // argument: "1," makes two.
        begin = comma + 1;
    }
}

std::runtime_error MakeSourceArgumentError(const std::wstring& dataType, const char* sourceFile, int line)
{
    return MakeInternalError((boost::format("Неверные параметры функции: %1%") % WStringToUtf8(dataType)).str(),
                             sourceFile, line);
}

float ReadSourceFloat(const std::wstring& argument)
{
    const float value = boost::lexical_cast<float>(argument);
    // The parser takes "nan" and "inf", which no line or range can be drawn at.
    if (!std::isfinite(value))
        throw boost::bad_lexical_cast(typeid(std::wstring), typeid(float));
    return value;
}

std::int32_t ReadSourceInteger(const std::wstring& argument)
{
    return boost::lexical_cast<std::int32_t>(argument);
}
