#include "baselib/text/utf8stream.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"

#include <locale>

std::string ToCrLf(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

VUtf8Stream::VUtf8Stream(bool keepLocale)
{
    if (!keepLocale)
        wide.imbue(std::locale::classic());
}

VUtf8Stream& VUtf8Stream::operator<<(const wchar_t* text)
{
    if (text)
        wide << text;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(const std::wstring& text)
{
    wide << text;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(std::int32_t value)
{
    wide << value;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(std::uint32_t value)
{
    wide << value;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(std::uint64_t value)
{
    wide << value;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(float value)
{
    wide << value;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(double value)
{
    wide << value;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(std::ios_base& (*manipulator)(std::ios_base&))
{
    wide << manipulator;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(decltype(std::setprecision(0)) manipulator)
{
    wide << manipulator;
    Flush();
    return *this;
}

VUtf8Stream& VUtf8Stream::operator<<(decltype(std::setw(0)) manipulator)
{
    wide << manipulator;
    Flush();
    return *this;
}

void VUtf8Stream::Flush()
{
    const std::string utf8 = WStringToUtf8(wide.str());
    wide.str(std::wstring());
    wide.clear();
    if (file.is_open())
    {
        const std::string bytes = ToCrLf(utf8);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
    }
    else
        buffer += utf8;
}

void VUtf8Stream::WriteNewLines(int count)
{
    wide << std::wstring(static_cast<std::size_t>(std::max(count, 0)), L'\n');
    Flush();
}

void VUtf8Stream::WriteTabs(int count)
{
    wide << std::wstring(static_cast<std::size_t>(std::max(count, 0)), L'\t');
    Flush();
}

bool VUtf8Stream::OpenFile(const std::wstring& path)
{
    // A second file replaces the first: opening an open stream would fail and leave the
    // writer writing into the old file.
    if (file.is_open())
        file.close();
    file.clear();
    file.open(ToNativePath(path), std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;
    WriteUtf8Bom(file);
    file.flush();
    return true;
}

bool VUtf8Stream::SaveToFile(const std::wstring& path) const
{
    return WriteFileAtomically(ToNativePath(path), "\xEF\xBB\xBF" + ToCrLf(buffer));
}

bool VUtf8Stream::AppendToFile(const std::wstring& path) const
{
    std::ofstream out(ToNativePath(path), std::ios::binary | std::ios::app);
    if (!out.is_open())
        return false;
    const std::string bytes = ToCrLf(buffer);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

std::size_t VUtf8Stream::GetSize()
{
    if (file.is_open())
    {
        const std::streamoff position = file.tellp();
        return position < 0 ? 0 : static_cast<std::size_t>(position);
    }
    return buffer.size();
}
