/*
 * Composes the texts of failures from a message, details and the place of the throw. Source paths
 * are cut to the bare file name before they enter a location or an error text, so the build
 * directory does not show. VException's descriptions read their parts through the virtual getters,
 * so an override in a derived class takes effect in them too.
 */
#include "baselib/core/exception.h"

#include <boost/format.hpp>

namespace {

template <class String>
String LastPathPiece(const String& path)
{
    // Both separators count; a trailing separator leaves an empty piece.
    const auto pos = path.find_last_of(String{static_cast<typename String::value_type>('\\'),
                                              static_cast<typename String::value_type>('/')});
    return pos == String::npos ? path : path.substr(pos + 1);
}

} // namespace

VException::VException(const std::wstring& message, const std::wstring& details, const std::wstring& location)
    : message(message), details(details), location(location)
{
}

std::wstring VException::GetDescription() const
{
    // The blank is added even when the details are empty.
    return GetMessage() + L" " + GetDetails();
}

std::wstring VException::GetFullDescription() const
{
    return GetMessage() + L" " + GetDetails() + L" " + GetLocation();
}

VSimpleException::VSimpleException(const std::wstring& message, const std::wstring& details,
                                   const std::wstring& sourceFile, int line)
    : VException(message, details, LastPathPiece(sourceFile) + L":" + std::to_wstring(line))
{
}

VSimpleException::VSimpleException(const std::wstring& message, const std::wstring& details)
    : VException(message, details, std::wstring())
{
}

std::string GetFileNameFromPath(const std::string& path)
{
    return LastPathPiece(path);
}

std::wstring GetFileNameFromPath(const std::wstring& path)
{
    return LastPathPiece(path);
}

std::runtime_error MakeInternalError(const std::string& text, const char* sourceFile, int line)
{
    // The text is an argument and not the format, so percent signs in it stay as they are.
    return std::runtime_error((boost::format("%1% [%2%:%3%]") % text % GetFileNameFromPath(sourceFile) % line).str());
}

std::runtime_error MakeLocatedError(const char* format, const char* sourceFile, int line)
{
    // Here the format comes from the caller and must use both %1% (file) and %2% (line), or
    // boost::format throws.
    return std::runtime_error((boost::format(format) % GetFileNameFromPath(sourceFile) % line).str());
}
