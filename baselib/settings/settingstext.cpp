/*
 * Reads the text of a settings file into a map of path to value and writes such a map back as
 * UTF-8 text. For reading, the text is cut into lines, and a line reader carries the open group
 * from one to the next while adding entries and notes to the shared result. For writing, paths are
 * split into levels, escaped and gathered by group. The two directions mirror each other: a
 * character the reader treats specially has to be escaped or refused by the writer, so a change on
 * one side needs its counterpart on the other.
 */
#include "baselib/settings/settingstext.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <string_view>

namespace {

const wchar_t BYTE_ORDER_MARK = L'\xFEFF';

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f';
}

std::size_t FirstNotBlank(std::wstring_view text, std::size_t from = 0)
{
    while (from < text.size() && IsBlank(text[from]))
        ++from;
    return from;
}

// The position of the first of the characters that no backslash escapes, or the text's size.
std::size_t FindUnescaped(std::wstring_view text, std::size_t from, wchar_t wanted)
{
    for (; from < text.size() && text[from] != wanted; ++from)
        if (text[from] == L'\\')
            ++from;
    // With a backslash as the last character the skip runs past the end: for "a\" from reaches 3
    // while the size is 2.
    return std::min(from, text.size());
}

// A name or a group path: each backslash takes the next character as it is (a last one is
// dropped); unescaped blanks at either end are dropped.
std::wstring ReadName(std::wstring_view raw)
{
    std::wstring name;
    // Length of the name up to its last character that is escaped or not blank; the resize cuts
    // the rest. After "a\" and two blanks, the first blank stays and the second goes.
    std::size_t kept = 0;
    for (std::size_t i = FirstNotBlank(raw); i < raw.size(); ++i)
    {
        const bool escaped = raw[i] == L'\\';
        if (escaped && ++i == raw.size())
            break;
        name += raw[i];
        if (escaped || !IsBlank(raw[i]))
            kept = name.size();
    }
    name.resize(kept);
    return name;
}

// Gives at least one level, even for an empty path, so callers may use back() on the result.
// "a//b" gives "a", "" and "b".
std::vector<std::wstring> SplitLevels(const std::wstring& path)
{
    std::vector<std::wstring> levels;
    for (std::size_t start = 0;;)
    {
        const std::size_t slash = path.find(L'/', start);
        levels.push_back(path.substr(start, slash - start));
        if (slash == std::wstring::npos)
            return levels;
        start = slash + 1;
    }
}

// Goes down the levels from the group: empty and "." levels stay where they are, ".." goes up.
void Descend(std::vector<std::wstring>& group, const std::vector<std::wstring>& levels)
{
    for (const std::wstring& level : levels)
        if (level == L"..")
        {
            if (!group.empty())
                group.pop_back();
        }
        else if (!level.empty() && level != L".")
            group.push_back(level);
}

std::wstring JoinLevels(const std::vector<std::wstring>& levels)
{
    std::wstring path;
    for (const std::wstring& level : levels)
        path += (path.empty() ? L"" : L"/") + level;
    return path;
}

// Counts the backslashes directly before the position, back to from at most. They pair up, so only
// an odd count escapes: one backslash escapes a quote, two are an escaped backslash before a plain
// quote.
bool IsEscapedAt(std::wstring_view text, std::size_t from, std::size_t position)
{
    std::size_t backslashes = 0;
    while (position > from + backslashes && text[position - backslashes - 1] == L'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

std::wstring ReadValue(std::wstring_view raw)
{
    std::size_t begin = FirstNotBlank(raw);
    std::size_t end = raw.size();
    while (end > begin && IsBlank(raw[end - 1]))
        --end;
    // The closing quote has to be unescaped and distinct from the opening one; otherwise quotes
    // are ordinary characters of the value.
    const bool quoted =
        end - begin >= 2 && raw[begin] == L'"' && raw[end - 1] == L'"' && !IsEscapedAt(raw, begin + 1, end - 1);
    if (quoted)
    {
        ++begin;
        --end;
    }
    std::wstring value;
    for (std::size_t i = begin; i < end; ++i)
    {
        if (raw[i] != L'\\' || i + 1 == end)
        {
            value += raw[i];
            continue;
        }
        switch (raw[i + 1])
        {
        case L'n':
            value += L'\n';
            break;
        case L'r':
            value += L'\r';
            break;
        case L't':
            value += L'\t';
            break;
        case L'\\':
            value += L'\\';
            break;
        case L'"':
            // Outside quotes a quote needs no escape, so the backslash before it is kept as well.
            if (!quoted)
            {
                value += L"\\\"";
                break;
            }
            value += L'"';
            break;
        default:
            // A Windows path typed by hand ("C:\data") keeps its backslashes.
            value += L'\\';
            value += raw[i + 1];
        }
        ++i;
    }
    return value;
}

// Carries the open group between lines, so lines have to come in file order. The result it writes
// into has to outlive it.
class VTextReader
{
public:
    explicit VTextReader(VSettingsText& result) : result(result) {}

    void ReadLine(std::wstring_view line, std::size_t number)
    {
        this->number = number;
        const std::size_t first = FirstNotBlank(line);
        if (first == line.size())
            return;
        if (line[first] == L';' || line[first] == L'#')
        {
            result.hasComments = true;
            return;
        }
        if (line[first] == L'[')
            ReadHeader(line, first);
        else
            ReadEntry(line, first);
    }

private:
    void Note(const std::wstring& why) { result.notes.push_back(L"строка " + std::to_wstring(number) + L": " + why); }

    void ReadHeader(std::wstring_view line, std::size_t first)
    {
        const std::size_t close = FindUnescaped(line, first + 1, L']');
        if (close == line.size())
        {
            // A refused header leaves the previous group open, and the entries after it are added
            // there.
            Note(L"в заголовке группы нет «]», строка пропущена");
            return;
        }
        const std::wstring_view name = line.substr(first + 1, close - first - 1);
        if (name.find(L'\0') != std::wstring_view::npos)
        {
            Note(L"нулевой символ в имени группы, строка пропущена");
            return;
        }
        // A header is a path from the root, not from the group before it: after [a], [b] opens b,
        // not a/b.
        group.clear();
        Descend(group, SplitLevels(ReadName(name)));
        const std::size_t rest = FirstNotBlank(line, close + 1);
        if (rest < line.size() && line[rest] != L';' && line[rest] != L'#')
            Note(L"текст после заголовка группы пропущен");
    }

    void ReadEntry(std::wstring_view line, std::size_t first)
    {
        const std::size_t equals = FindUnescaped(line, first, L'=');
        if (equals == line.size())
        {
            Note(L"нет знака «=», строка пропущена");
            return;
        }
        const std::wstring_view raw = line.substr(first, equals - first);
        if (raw.find(L'\0') != std::wstring_view::npos)
        {
            Note(L"нулевой символ в имени, строка пропущена");
            return;
        }
        std::wstring_view value = line.substr(equals + 1);
        if (const std::size_t nul = value.find(L'\0'); nul != std::wstring_view::npos)
        {
            Note(L"нулевой символ, строка прочитана только до него");
            ++result.nulLines;
            value = value.substr(0, nul);
        }
        std::vector<std::wstring> levels = SplitLevels(ReadName(raw));
        std::wstring name = levels.back();
        levels.pop_back();
        // A copy, so that levels in a name move only this entry: in group a/b, "../x" becomes a/x
        // and the next line is still in a/b.
        std::vector<std::wstring> path = group;
        Descend(path, levels);
        if (!name.empty() && name[0] == L'!')
        {
            // For a name of nothing but "!" the search gives npos, erase takes the whole name, and
            // the line is then skipped as nameless.
            name.erase(0, name.find_first_not_of(L'!'));
            Note(L"знак «!» в начале имени отброшен");
        }
        if (name.empty() || name == L"." || name == L"..")
        {
            Note(L"пустое имя, строка пропущена");
            return;
        }
        path.push_back(name);
        // Different spellings meet in one key: in group a, both "c" and "b/../c" give a/c and
        // count as the same name.
        const std::wstring key = JoinLevels(path);
        if (result.entries.count(key))
            Note(L"имя «" + key + L"» уже было, взято это значение");
        result.entries[key] = ReadValue(value);
    }

    VSettingsText& result;
    std::vector<std::wstring> group;
    std::size_t number = 0;
};

[[noreturn]] void RefuseName(const std::wstring& path)
{
    throw VSimpleException(L"Имя настройки не может быть записано", path, V_SOURCE);
}

std::wstring WriteLevel(const std::wstring& level, const std::wstring& path)
{
    // The count of 3 takes in the literal's closing NUL, so a NUL is refused along with the line
    // breaks. The reader would drop an empty or "." level and go up on "..".
    if (level.empty() || level == L"." || level == L".." || level.find_first_of(L"\r\n", 0, 3) != std::wstring::npos)
        RefuseName(path);
    std::wstring text;
    for (const wchar_t c : level)
    {
        // Unescaped, these would end a name or header, start a comment or be trimmed. A leading
        // byte order mark is escaped because the reader drops one that opens the text.
        if (IsBlank(c) || std::wstring_view(L"\\=/[];#").find(c) != std::wstring_view::npos ||
            (c == BYTE_ORDER_MARK && text.empty()))
            text += L'\\';
        text += c;
    }
    return text;
}

std::wstring WritePath(const std::vector<std::wstring>& levels, const std::wstring& path)
{
    std::wstring text;
    for (const std::wstring& level : levels)
        text += (text.empty() ? L"" : L"/") + WriteLevel(level, path);
    return text;
}

std::wstring WriteValue(const std::wstring& value, const std::wstring& path)
{
    // Quotes are needed where the reader would trim a blank at an end or take a leading quote for
    // an opening one. A quote further in can stand bare: a"b is written as it is.
    const bool quoted = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == L'"');
    std::wstring text = quoted ? L"\"" : L"";
    for (const wchar_t c : value)
        switch (c)
        {
        case L'\0':
            throw VSimpleException(L"Значение настройки с нулевым символом не может быть записано", path, V_SOURCE);
        case L'\n':
            text += L"\\n";
            break;
        case L'\r':
            text += L"\\r";
            break;
        case L'\t':
            text += L"\\t";
            break;
        case L'\\':
            text += L"\\\\";
            break;
        case L'"':
            text += quoted ? L"\\\"" : L"\"";
            break;
        default:
            text += c;
        }
    if (quoted)
        text += L'"';
    return text;
}

} // namespace

VSettingsText ParseSettingsText(const std::wstring& input)
{
    VSettingsText result;
    std::wstring_view text(input);
    if (!text.empty() && text.front() == BYTE_ORDER_MARK)
        text.remove_prefix(1);
    VTextReader reader(result);
    std::size_t number = 1;
    for (std::size_t start = 0;; ++number)
    {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        reader.ReadLine(text.substr(start, end - start), number);
        if (end == std::wstring_view::npos)
            return result;
        // Without the step of 2, CR LF would count as two lines and shift the numbers in the
        // notes.
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
}

std::string FormatSettingsText(const VSettingsEntries& entries, const VSettingsTextStyle& style)
{
    // The groups in order, the root first; each entry under its own name.
    std::map<std::wstring, std::wstring> groups;
    for (const auto& [path, value] : entries)
    {
        std::vector<std::wstring> levels = SplitLevels(path);
        const std::wstring name = levels.back();
        // Checked for the last level only, as the reader drops "!" from an entry's own name and
        // not from its groups.
        if (!name.empty() && name[0] == L'!')
            RefuseName(path);
        std::wstring line = WriteLevel(name, path) + L"=" + WriteValue(value, path);
        levels.pop_back();
        // Path order can split a group: in a/b, a/b/c, a/d an entry of group a/b stands between
        // two of group a. In flat style one empty key holds the lines in path order.
        std::wstring& lines = groups[style.grouped ? JoinLevels(levels) : std::wstring()];
        if (!style.grouped && !levels.empty())
            line = WritePath(levels, path) + L"/" + line;
        else if (style.grouped && lines.empty() && !levels.empty())
            lines = L"[" + WritePath(levels, path) + L"]\n";
        lines += line + L"\n";
    }
    std::wstring text;
    for (const auto& [group, lines] : groups)
        text += (text.empty() ? L"" : L"\n") + lines;
    std::string bytes = style.byteOrderMark ? "\xEF\xBB\xBF" : "";
    // Line breaks in values are escaped by now and names with them are refused, so each "\n" left
    // ends a line.
    for (const char c : WStringToUtf8(text))
        bytes += c == '\n' && style.crLf ? std::string("\r\n") : std::string(1, c);
    return bytes;
}
