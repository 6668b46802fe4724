/*
 * Keeps a sorted set of comment lines in step with a text file. The constructor fills the set from
 * the file, Add puts in new lines and raises the added flag, and Save, which the destructor also
 * calls, rereads the file, merges it into the set and replaces the file. ToCommentLine is applied
 * both to added comments and to parsed lines, so the set holds only non-empty single lines, which
 * is what lets FormatComments and ParseComments undo each other.
 */
#include "grlib/actions/curvecommentstore.h"

#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// The whole file; nothing when it cannot be read, an empty text when it does not exist.
std::optional<std::string> ReadFileBytes(const VFileName& file)
{
    std::error_code error;
    const bool exists = std::filesystem::exists(file.GetFsPath(), error);
    // A failed check must not pass for a missing file: Save would then take the file as empty and
    // write over its comments.
    if (error)
        return std::nullopt;
    if (!exists)
        return std::string();
    if (!std::filesystem::is_regular_file(file.GetFsPath(), error))
        return std::nullopt;
    std::ifstream in(file.GetFsPath(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only the input stream is tested. Copying an empty file sets the fail bit on the output
    // stream, which is harmless here, since the result is still an empty string.
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

// A comment as one line of the file: line breaks and NULs become blanks and leading byte order
// marks go, so that what is written reads back the same; empty when nothing is left.
std::wstring ToCommentLine(const std::wstring& comment)
{
    std::wstring line = comment;
    std::replace_if(line.begin(), line.end(), [](wchar_t c) { return c == L'\n' || c == L'\r' || c == L'\0'; },
                    L' ');
    // For a line of nothing but byte order marks the search gives npos, and erase then clears the
    // whole line.
    line.erase(0, line.find_first_not_of(L'\xFEFF'));
    return line;
}

void WarnNotWritten(const VFileName& file)
{
    VLogStream(LOG_LEVEL_WARN) << L"Не удалось сохранить комментарии кривых в файл " << file.GetPath();
}

} // namespace

VCurveCommentStore::VCurveCommentStore(const VFileName& file) : file(file)
{
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Не удалось прочитать комментарии кривых из файла " << file.GetPath();
        // The set stays empty and no file is created, but the store remains usable: a later Save
        // reads the file again and can succeed if it is readable by then.
        return;
    }
    comments = ParseComments(*bytes);
    if (!file.Exists() && !WriteFileAtomically(WStringToUtf8(file.GetPath()), std::string()))
        VLogStream(LOG_LEVEL_WARN) << L"Не удалось создать файл комментариев кривых " << file.GetPath();
}

VCurveCommentStore::~VCurveCommentStore()
{
    try
    {
        Save();
    }
    catch (...)
    {
        // A destructor runs while the chart goes away: the comments are lost, the program goes on.
        try
        {
            // Logging can throw as well, and an exception leaving a destructor would end the
            // program, hence the inner try.
            WarnNotWritten(file);
        }
        catch (...)
        {
        }
    }
}

void VCurveCommentStore::Add(const std::wstring& comment)
{
    const std::wstring line = ToCommentLine(comment);
    if (line.empty())
        return;
    // Only a line not yet in the set raises the flag, so typing a known comment again causes no
    // write.
    if (comments.insert(line).second)
        added = true;
}

bool VCurveCommentStore::Save()
{
    if (!added)
        return true;
    const std::optional<std::string> present = ReadFileBytes(file);
    if (!present)
    {
        WarnNotWritten(file);
        return false;
    }
    // With A and B in the file and B and C in the set, the result is A, B and C. A line deleted
    // from the file in the meantime comes back if this set still holds it.
    comments.merge(ParseComments(*present));
    if (!WriteFileAtomically(WStringToUtf8(file.GetPath()), FormatComments(comments)))
    {
        WarnNotWritten(file);
        return false;
    }
    // Lowered only after a successful write, so that after a failure the next Save or the
    // destructor tries again.
    added = false;
    return true;
}

VFileName VCurveCommentStore::GetDefaultFile()
{
    return VFileName(VProgramFolders::Instance().GetConfigFolder(), L".curve_comments");
}

std::set<std::wstring> VCurveCommentStore::ParseComments(const std::string& bytes)
{
    std::set<std::wstring> result;
    std::string::size_type start = 0;
    // The last line needs no line end. For "a\r\nb" the first pass finds the LF at 2 and yields
    // "a", the second starts at 3, takes the size 4 as its end and yields "b", and start becomes
    // 5, which ends the loop.
    while (start < bytes.size())
    {
        std::string::size_type end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (start == 0)
            StripUtf8Bom(line);
        const std::wstring comment = ToCommentLine(DecodeToWString(line));
        if (!comment.empty())
            result.insert(comment);
        start = end + 1;
    }
    return result;
}

std::string VCurveCommentStore::FormatComments(const std::set<std::wstring>& comments)
{
    std::string bytes;
    for (const std::wstring& comment : comments)
        bytes += WStringToUtf8(comment) + "\n";
    return bytes;
}
