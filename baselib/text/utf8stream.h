#pragma once

#include <cstdint>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

// Writer of produced HTML, CSV and XML texts: callers write wide text, which is converted to
// UTF-8 on every flush. The result goes either into an open file or into a buffer that can be
// saved (with a byte order mark) or appended to a file later. Files get CR LF line ends.
class VUtf8Stream
{
public:
    explicit VUtf8Stream(bool keepLocale = true);

    VUtf8Stream& operator<<(const wchar_t* text);
    VUtf8Stream& operator<<(const std::wstring& text);
    // Numbers in the wide stream's current format, flushed at once.
    VUtf8Stream& operator<<(std::int32_t value);
    VUtf8Stream& operator<<(std::uint32_t value);
    VUtf8Stream& operator<<(std::uint64_t value);
    VUtf8Stream& operator<<(float value);
    VUtf8Stream& operator<<(double value);
    // Manipulators (std::fixed, std::setprecision, std::setw) write nothing; they set the
    // format of the numbers that follow.
    VUtf8Stream& operator<<(std::ios_base& (*manipulator)(std::ios_base&));
    VUtf8Stream& operator<<(decltype(std::setprecision(0)) manipulator);
    VUtf8Stream& operator<<(decltype(std::setw(0)) manipulator);

    // The wide stream callers may write numbers and manipulators into before Flush.
    std::wostringstream& Stream() { return wide; }

    void Flush();
    void WriteNewLines(int count);
    void WriteTabs(int count);

    bool OpenFile(const std::wstring& path);
    // Whole file or nothing: the old file stays when writing fails.
    bool SaveToFile(const std::wstring& path) const;
    bool AppendToFile(const std::wstring& path) const;

    std::size_t GetSize();
    void ClearBuffer() { buffer.clear(); }
    const std::string& GetBuffer() const { return buffer; }

private:
    std::wostringstream wide;
    std::string buffer;
    std::ofstream file;
};

// "\n" to "\r\n", as text files are stored.
std::string ToCrLf(const std::string& text);
