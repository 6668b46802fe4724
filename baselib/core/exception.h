#pragma once

#include <stdexcept>
#include <string>

// Failures a user may see: message, details (the offending value or server text) and
// the source location of the throw. Code throws VSimpleException, handlers catch VException.
class VException
{
public:
    VException(const VException&) = default;
    VException& operator=(const VException&) = default;
    virtual ~VException() = default;

    virtual const std::wstring& GetMessage() const { return message; }
    virtual const std::wstring& GetDetails() const { return details; }
    virtual const std::wstring& GetLocation() const { return location; }

    // "message details": what message boxes show.
    virtual std::wstring GetDescription() const;
    // "message details location": what the log records.
    virtual std::wstring GetFullDescription() const;

protected:
    VException(const std::wstring& message, const std::wstring& details, const std::wstring& location);

private:
    std::wstring message;
    std::wstring details;
    std::wstring location;
};

class VSimpleException : public VException
{
public:
    VSimpleException(const std::wstring& message, const std::wstring& details,
                     const std::wstring& sourceFile, int line);
    VSimpleException(const std::wstring& message, const std::wstring& details);
};

// The user stopped a long operation; reported as information, not as an error.
// Deliberately unrelated to VException so that error handlers let it pass.
class VUserException
{
public:
    explicit VUserException(const std::wstring& message) : message(message) {}
    const std::wstring& GetMessage() const { return message; }

private:
    std::wstring message;
};

// The part of a path after its last slash or backslash.
std::string GetFileNameFromPath(const std::string& path);
std::wstring GetFileNameFromPath(const std::wstring& path);

// Internal inconsistencies: std::runtime_error whose text ends in "[file:line]".
std::runtime_error MakeInternalError(const std::string& text, const char* sourceFile, int line);
std::runtime_error MakeLocatedError(const char* format, const char* sourceFile, int line);

#define V_WIDEN_IMPL(x) L##x
#define V_WIDEN(x) V_WIDEN_IMPL(x)
// Wide source file name and line of the throw site for VSimpleException.
#define V_WFILE V_WIDEN(__FILE__)
#define V_SOURCE V_WFILE, __LINE__

#define RUNTIME_ERROR(text) MakeInternalError((text), __FILE__, __LINE__)
#define NULL_POINTER_ERROR MakeLocatedError("Null pointer [%1%:%2%]", __FILE__, __LINE__)
#define OUT_OF_BOUNDS_ERROR MakeLocatedError("Out of bounds [%1%:%2%]", __FILE__, __LINE__)
#define ITEM_NOT_FOUND_ERROR MakeLocatedError("Item not found [%1%:%2%]", __FILE__, __LINE__)
#define STATEMENT_TOO_LONG_ERROR MakeLocatedError("Statement too long [%1%:%2%]", __FILE__, __LINE__)
#define BAD_ALLOCATION_ERROR MakeLocatedError("Bad allocation [%1%:%2%]", __FILE__, __LINE__)
