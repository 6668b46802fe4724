/*
 * Converts text between wide strings and the run-time locale's bytes, UTF-8, UTF-16 and CP1251,
 * and adds small parsing, searching and output helpers. The locale conversions follow the LC_CTYPE
 * category in force at the call, so setlocale has to run before them; the UTF and CP1251 ones do
 * not depend on it. Characters that cannot be converted are replaced rather than reported. The
 * CP1251 pair keeps one iconv descriptor per thread and direction, and DecodeToWString picks
 * between UTF-8 and CP1251 by the shape of the bytes.
 */
#include "baselib/text/strlib.h"

#include "baselib/core/exception.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/nowide/convert.hpp>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <langinfo.h>
#include <locale>
#include <new>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace {

constexpr wchar_t replacementChar = 0xFFFD;

// A wide character here has room for a whole code point, so surrogates turn up only in text that
// was copied over from UTF-16 unit by unit.
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Uses the classic locale, so that word and trim boundaries don't change with the global one.
bool IsClassicSpace(wchar_t c)
{
    return std::isspace(c, std::locale::classic());
}

// RAII holder of an iconv descriptor.
class VIconv
{
public:
    // A failed open throws from the constructor, so the destructor never sees an invalid
    // descriptor.
    VIconv(const char* to, const char* from) : cd(iconv_open(to, from))
    {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw RUNTIME_ERROR("iconv_open error");
    }
    ~VIconv() { iconv_close(cd); }
    // A copy would close the same descriptor twice.
    VIconv(const VIconv&) = delete;
    VIconv& operator=(const VIconv&) = delete;

    // Converts the whole input; a byte sequence the source set does not define is skipped
    // after `onInvalid` appended its replacement to the output.
    template <class OnInvalid>
    std::string Convert(const char* data, std::size_t size, OnInvalid onInvalid)
    {
        // Back to the initial shift state, whatever an earlier conversion left.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // Four bytes for each input byte hold a CP1251 text turned into wide characters in one
        // pass; the extra 16 keep the buffer usable for tiny inputs.
        std::vector<char> buffer(4 * size + 16);
        char* in = const_cast<char*>(data);
        std::size_t inLeft = size;
        while (inLeft > 0)
        {
            char* outPtr = buffer.data();
            std::size_t outLeft = buffer.size();
            // iconv moves in and inLeft past what it converted, so the next pass resumes where
            // this one stopped.
            const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            // Output made before an error is kept first, so that the replacement lands in its
            // right place.
            out.append(buffer.data(), outPtr);
            // The handler has to consume at least one byte, since the loop ends only when inLeft
            // reaches 0.
            if (rc == static_cast<std::size_t>(-1))
            {
                if (errno == E2BIG)
                    continue;
                // EILSEQ or EINVAL: replace the offending unit and go on after it.
                onInvalid(out, in, inLeft);
            }
        }
        return out;
    }

private:
    iconv_t cd;
};

// Runs a code-page conversion; a buffer that cannot be obtained is reported as the located
// internal error rather than as a bare std::bad_alloc.
template <class Conversion>
auto ReportingBadAllocation(Conversion conversion)
{
    // Only std::bad_alloc is translated; other exceptions, such as the one for a failed
    // iconv_open, pass through unchanged.
    try
    {
        return conversion();
    }
    catch (const std::bad_alloc&)
    {
        throw BAD_ALLOCATION_ERROR;
    }
}

// Wide characters of a CP1251 text, as the converter produces them (native wchar_t).
std::wstring WideFromBytes(const std::string& bytes)
{
    // Copied with memcpy because the bytes of a std::string may not be read through a wchar_t
    // pointer. The size is rounded down to whole wide characters.
    std::wstring result(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(wchar_t));
    return result;
}

} // namespace

std::string WStringToString(const std::wstring& text)
{
    std::string result;
    std::mbstate_t state{};
    // MB_LEN_MAX is the longest encoding of one character in any supported locale.
    char buffer[MB_LEN_MAX];
    for (wchar_t c : text)
    {
        const std::size_t n = std::wcrtomb(buffer, c, &state);
        if (n == static_cast<std::size_t>(-1))
        {
            result += '?';
            // After a failure the state is unspecified, so it is reset before the next character.
            state = std::mbstate_t{};
        }
        else
            result.append(buffer, n);
    }
    return result;
}

std::string WCharToString(const wchar_t* text)
{
    return text ? WStringToString(text) : std::string();
}

std::wstring StringToWString(const std::string& text)
{
    std::wstring result;
    std::mbstate_t state{};
    std::size_t pos = 0;
    while (pos < text.size())
    {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, text.data() + pos, text.size() - pos, &state);
        // A NUL character decodes with length 0, so the result ends before the first NUL in the
        // text.
        if (n == 0)
            break;
        if (n == static_cast<std::size_t>(-1))
        {
            result += L'?';
            state = std::mbstate_t{};
            // Only one byte is skipped, so a valid character right behind a bad byte is still
            // read.
            ++pos;
        }
        else if (n == static_cast<std::size_t>(-2))
        {
            // Incomplete character at the end: dropped.
            break;
        }
        else
        {
            result += c;
            pos += n;
        }
    }
    return result;
}

std::wstring CharToWString(const char* text)
{
    return text ? StringToWString(text) : std::wstring();
}

std::string WStringToUtf8(const std::wstring& text)
{
    // Join surrogate pairs first, so that text that came through UTF-16 encodes as one character.
    std::wstring joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            // Each half carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in
            // hexadecimal.
            joined += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up here; otherwise the next round would turn it into a
            // replacement character.
            ++i;
        }
        else if (IsHighSurrogate(c) || IsLowSurrogate(c))
            joined += replacementChar;
        else
            joined += c;
    }
    return boost::nowide::narrow(joined);
}

std::wstring Utf8ToWString(const std::string& text)
{
    return boost::nowide::widen(text);
}

std::u16string WStringToUtf16(const std::wstring& text)
{
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        // Unsigned, so that a negative wide character falls into the range above 10FFFF and is
        // replaced.
        const auto code = static_cast<std::uint32_t>(c);
        if (code >= 0x10000 && code <= 0x10FFFF)
        {
            // The reverse of joining: 1F600 leaves F600, whose upper ten bits are 3D and lower ten
            // 200, giving D83D DE00.
            const std::uint32_t v = code - 0x10000;
            result += static_cast<char16_t>(0xD800 + (v >> 10));
            result += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
        else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            // A pair held as two characters stays the one character it encodes, as in UTF-8.
            result += static_cast<char16_t>(c);
            result += static_cast<char16_t>(text[++i]);
        }
        else if (code > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
            result += static_cast<char16_t>(replacementChar);
        else
            result += static_cast<char16_t>(code);
    }
    return result;
}

std::wstring Utf16ToWString(const std::u16string& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        // The bound on i comes before the look at the next unit, so a high surrogate at the very
        // end counts as unpaired.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            result += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        }
        else if (IsHighSurrogate(c) || IsLowSurrogate(c))
        {
            // An unpaired surrogate reads as the replacement character every writer turns it
            // into: texts that differ only there would otherwise become one when written back.
            result += replacementChar;
        }
        else
            result += static_cast<wchar_t>(c);
    }
    return result;
}

// The low byte goes first whatever the byte order of the machine, and no byte order mark is
// written.
std::string WStringToUtf16Le(const std::wstring& text)
{
    const std::u16string units = WStringToUtf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units)
    {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

std::wstring Utf16LeToWString(const void* data, std::size_t byteCount)
{
    // Unsigned bytes keep a value such as 0xFF from being sign-extended into the other half of the
    // unit.
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An odd last byte is dropped, as it makes no whole unit.
    std::u16string units(byteCount / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return Utf16ToWString(units);
}

std::wstring Cp1251ToWString(const std::string& text)
{
    return ReportingBadAllocation([&] {
        // A NUL byte ends the text: only the part before it is converted.
        const std::size_t size = std::min(text.find('\0'), text.size());
        // The lower half of the code page is ASCII, as in the wide set.
        if (std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::wstring(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
        // One descriptor per thread: opening one costs more than converting a short text.
        thread_local VIconv converter("WCHAR_T", "CP1251");
        const std::string bytes = converter.Convert(text.data(), size,
            [](std::string& out, char*& in, std::size_t& inLeft) {
                // The converter's output is raw wide-character bytes, so the replacement is
                // appended as bytes too, not as a character.
                const wchar_t replacement = replacementChar;
                out.append(reinterpret_cast<const char*>(&replacement), sizeof(replacement));
                ++in;
                --inLeft;
            });
        return WideFromBytes(bytes);
    });
}

// Unlike the reverse direction, a NUL does not end the text here: the whole length is converted.
std::string WStringToCp1251(const std::wstring& text)
{
    return ReportingBadAllocation([&] {
        // Wide characters are signed here, so the lower bound keeps negative ones off the ASCII
        // shortcut.
        if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; }))
            return std::string(text.begin(), text.end());
        thread_local VIconv converter("CP1251", "WCHAR_T");
        return converter.Convert(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
            [](std::string& out, char*& in, std::size_t& inLeft) {
                out += '?';
                // The input is stepped over by a whole wide character; a single byte would put
                // every later character out of step.
                const std::size_t skip = std::min(inLeft, sizeof(wchar_t));
                in += skip;
                inLeft -= skip;
            });
    });
}

// Empty and pure ASCII texts count as UTF-8, where both readings agree. A leading byte order mark
// is not removed here; StripUtf8Bom does that.
std::wstring DecodeToWString(const std::string& text)
{
    return IsUtf8Text(text) ? Utf8ToWString(text) : Cp1251ToWString(text);
}

bool IsUtf8Text(const std::string& text)
{
    // A byte order mark settles the answer without a look at the rest.
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return true;
    std::size_t i = 0;
    while (i < text.size())
    {
        // The lead byte tells how many bytes from 80 to BF must follow: E2 9C 93 passes, because
        // E2 announces two. Only this shape is tested, not the code point it yields.
        const auto lead = static_cast<unsigned char>(text[i]);
        int continuation = 0;
        if (lead < 0x80)
            continuation = 0;
        else if ((lead & 0xE0) == 0xC0)
            continuation = 1;
        else if ((lead & 0xF0) == 0xE0)
            continuation = 2;
        else if ((lead & 0xF8) == 0xF0)
            continuation = 3;
        else
            return false;
        ++i;
        for (int k = 0; k < continuation; ++k, ++i)
        {
            // A sequence cut off by the end of the text makes the whole text not UTF-8.
            if (i >= text.size())
                return false;
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80 || c > 0xBF)
                return false;
        }
    }
    return true;
}

void StripUtf8Bom(std::string& text)
{
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
}

int Utf8SequenceLength(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

std::optional<double> ParseDecimalText(const std::wstring& text)
{
    std::wstring value = text;
    // Only the first comma becomes a point: "1,5" reads as 1.5, while "1,234,5" keeps a comma and
    // is refused.
    const auto comma = value.find(L',');
    if (comma != std::wstring::npos)
        value[comma] = L'.';
    double number = 0;
    // The whole text has to convert, so blanks around the number or letters after it give no
    // value.
    if (!boost::conversion::try_lexical_convert(value, number))
        return std::nullopt;
    return number;
}

double WStringToDouble(const std::wstring& text)
{
    const std::optional<double> number = ParseDecimalText(text);
    // Throws the exception a plain lexical_cast would, so callers can catch that one type.
    if (!number)
        throw boost::bad_lexical_cast(typeid(std::wstring), typeid(double));
    return *number;
}

// Lenient, unlike TryParseInt: leading blanks are skipped and anything after the number is
// ignored, so "12abc" is 12. Text without a number and numbers beyond int both give 0, which the
// caller can't tell from a real zero.
int WStringToInt(const std::wstring& text)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    int value = 0;
    stream >> value;
    return stream.fail() ? 0 : value;
}

bool TryParseInt(const std::wstring& text, int& value)
{
    // Set before any test and changed again only on success, so a refused text leaves 0 in value.
    value = 0;
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+'))
        pos = 1;
    // Refuses an empty text and a sign with no digit after it.
    if (pos == text.size())
        return false;
    // Accumulated as a magnitude up to the limit of the sign, so that INT_MIN is accepted.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long magnitude = 0;
    for (; pos < text.size(); ++pos)
    {
        const wchar_t c = text[pos];
        if (c < L'0' || c > L'9')
            return false;
        magnitude = magnitude * 10 + (c - L'0');
        // Checked after each digit, so magnitude stays close to the limit and cannot overflow
        // however long the text is.
        if (magnitude > limit)
            return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// A word is bounded by white space or the ends of the text, so punctuation belongs to it: "stop,
// now" does not contain "stop".
bool ContainsWord(const std::wstring& text, const std::wstring& word)
{
    if (word.empty())
        return false;
    // The search moves on by one character, not by the word's length, so an occurrence overlapping
    // a rejected one is still found.
    for (auto pos = text.find(word); pos != std::wstring::npos; pos = text.find(word, pos + 1))
    {
        const std::size_t end = pos + word.size();
        const bool startsWord = pos == 0 || IsClassicSpace(text[pos - 1]);
        const bool endsWord = end == text.size() || IsClassicSpace(text[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

std::wstring TrimCopy(const std::wstring& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsClassicSpace(text[begin]))
        ++begin;
    // Stops at begin, so a text of blanks alone gives an empty string.
    while (end > begin && IsClassicSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Each character of delimiters separates on its own. Neighbouring delimiters are not merged:
// "a;;b" at ";" gives "a", "" and "b", and an empty text gives one empty field, so columns keep
// their positions.
std::vector<std::string> SplitText(const std::string& text, const std::string& delimiters)
{
    std::vector<std::string> fields;
    boost::algorithm::split(fields, text, boost::algorithm::is_any_of(delimiters), boost::algorithm::token_compress_off);
    return fields;
}

// True for an empty text. Explicit ranges keep out letters of other alphabets, which a
// locale-based test could accept.
bool IsAsciiAlphanumeric(const std::wstring& text)
{
    for (wchar_t c : text)
    {
        if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')))
            return false;
    }
    return true;
}

std::wstring CheckMarkText(bool checked)
{
    // A literal, so that the package's test finds the mark among the characters the programs draw.
    return checked ? std::wstring(L"✓") : std::wstring();
}

std::wstring GetListSeparator()
{
    // The numeric category of the process is "C"; the user's own decimal point decides.
    locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    // If the user's locale cannot be loaded, the separator is the one that goes with a decimal
    // point.
    if (userLocale == static_cast<locale_t>(0))
        return L",";
    const char* radix = nl_langinfo_l(RADIXCHAR, userLocale);
    // The radix text belongs to userLocale, so it is compared before the locale is freed.
    const bool commaDecimal = radix && std::strcmp(radix, ",") == 0;
    freelocale(userLocale);
    // Where the comma is the decimal sign it cannot also separate list items, so the semicolon
    // does.
    return commaDecimal ? L";" : L",";
}

// Has to be called before anything else is written, since the mark counts only at the start of the
// text.
void WriteUtf8Bom(std::ostream& stream)
{
    stream.write("\xEF\xBB\xBF", 3);
}

// The bytes written follow the run-time locale through WStringToString, not the locale imbued in
// the stream. Argument-dependent lookup does not find this global operator for standard types, so
// a namespace with its own operator<< hides it.
std::ostream& operator<<(std::ostream& stream, const std::wstring& text)
{
    return stream << WStringToString(text);
}

// A null pointer writes an empty text.
std::ostream& operator<<(std::ostream& stream, const wchar_t* text)
{
    return stream << WCharToString(text);
}
