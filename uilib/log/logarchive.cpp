/*
 * Packs recent log files and the configuration files into one ZIP, each under its folder's name.
 * Log files go in by path as they are, while settings are read into memory, passed through
 * RemoveSecretValues and added from a copy. A file that cannot be added here is logged and left
 * out; a failure of the archive itself shows a message and returns false. Entries are only
 * registered until zip_close writes them, so that call decides the outcome.
 */
#include "uilib/log/logarchive.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/options/option.h"
#include "dblib/connection/accounts.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/messages/messagebox.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <wx/msgdlg.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
const wchar_t* const CANNOT_CREATE_ARCHIVE = L"Не удалось создать ZIP-файл!";

// The key and value of a "key=value" line, blanks around them removed; nothing for other lines
// (comments, group headings, empty lines).
struct VKeyValue
{
    std::string key;
    std::string value;
};

std::optional<VKeyValue> SplitKeyValue(const std::string& line)
{
    const std::string trimmed = boost::algorithm::trim_copy(line);
    if (trimmed.empty() || trimmed[0] == '/' || trimmed[0] == '#' || trimmed[0] == ';' || trimmed[0] == '[')
        return std::nullopt;
    // Only the first "=" splits: "a = b=c" gives the key "a" and the value "b=c". A line starting
    // with "=" has no key and is passed over like a comment.
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos || equals == 0)
        return std::nullopt;
    return VKeyValue{boost::algorithm::trim_copy(trimmed.substr(0, equals)),
                     boost::algorithm::trim_copy(trimmed.substr(equals + 1))};
}

bool IsPasswordKey(const std::string& key)
{
    const VOption option(0, Utf8ToWString(boost::algorithm::to_upper_copy(key)), L"", L"", L"");
    return option.IsSecret();
}

bool IsAccountPassword(const std::string& value)
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    for (const std::string& password : {accounts.applicationPassword, accounts.administratorPassword})
    {
        // The whole value must match, case included. An empty account password is skipped, since
        // it would match every key without a value.
        if (!password.empty() && value == password)
            return true;
    }
    return false;
}

// Matches USER at the end of the key in any case, as in "db_user". RemoveSecretValues keeps the
// value of such a line but does not count it as a real setting.
bool IsUserKey(const std::string& key)
{
    return boost::algorithm::iends_with(key, "USER");
}

bool ReadWholeFile(const VFileName& file, std::string& bytes)
{
    std::ifstream stream(file.GetFsPath(), std::ios::binary);
    if (!stream)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

void LogNotAdded(const VFileName& file)
{
    VLog::Instance().Write(VLogRecord(L"Не удалось добавить в архив файл " + file.GetPath(), LOG_LEVEL_ERROR));
}

// The entry name of a file: its folder's last component, "/" and its name, in UTF-8.
std::string EntryName(const VFileName& folder, const std::wstring& name)
{
    const std::vector<std::wstring>& folders = folder.GetFolders();
    const std::wstring last = folder.IsNameEmpty() ? (folders.empty() ? L"" : folders.back()) : folder.GetName();
    return WStringToUtf8(last) + "/" + WStringToUtf8(name);
}

std::string FolderEntry(const VFileName& folder)
{
    std::string name = EntryName(folder, L"");
    name.pop_back();
    return name;
}

// Closes and frees the archive unless it was closed.
struct VZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using VZipArchive = std::unique_ptr<zip_t, VZipDiscard>;

void AddLogFile(zip_t* archive, const VFileName& folder, const VFileName& file)
{
    // Offset 0 and length 0 mean the whole file. Its contents are read when the archive is closed,
    // not here.
    zip_source_t* source = zip_source_file(archive, WStringToUtf8(file.GetPath()).c_str(), 0, 0);
    if (source == nullptr)
    {
        LogNotAdded(file);
        return;
    }
    // Once added, the source belongs to the archive; only after a failure must it be freed here.
    if (zip_file_add(archive, EntryName(folder, file.GetName()).c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
    {
        zip_source_free(source);
        LogNotAdded(file);
    }
}

void AddSettingsFile(zip_t* archive, const VFileName& folder, const VFileName& file)
{
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
    {
        LogNotAdded(file);
        return;
    }
    const std::optional<std::string> text = RemoveSecretValues(bytes);
    // A file holding nothing but credentials is left out on purpose, so nothing is logged.
    if (!text)
        return;
    // The archive frees its copy when it is closed.
    void* copy = std::malloc(text->size() + 1);
    // The extra byte keeps an empty text from asking for 0 bytes, for which malloc may return
    // null.
    if (copy == nullptr)
    {
        LogNotAdded(file);
        return;
    }
    std::memcpy(copy, text->data(), text->size());
    // The last argument, 1, hands the copy to the source, which releases it with free(); hence
    // malloc above. If no source is made the copy is freed here, afterwards zip_source_free takes
    // it along.
    zip_source_t* source = zip_source_buffer(archive, copy, text->size(), 1);
    if (source == nullptr)
    {
        std::free(copy);
        LogNotAdded(file);
        return;
    }
    if (zip_file_add(archive, EntryName(folder, file.GetName()).c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
    {
        zip_source_free(source);
        LogNotAdded(file);
    }
}

bool RefuseArchive(wxWindow* parent)
{
    ShowMessageBox(CANNOT_CREATE_ARCHIVE, MESSAGE_CAPTION, wxOK | wxCENTRE, parent);
    return false;
}
}

std::wstring DefaultLogArchiveName()
{
    return MakeDatedFileName(L"ladmir", L"zip");
}

// Copies the text line by line, cutting the value from secret lines, and returns nothing when
// every key=value line is a secret or a user name. A text without such lines, an empty one
// included, comes back unchanged.
std::optional<std::string> RemoveSecretValues(const std::string& text)
{
    std::string result;
    bool anyValue = false;
    bool onlyCredentials = true;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        // The line keeps its "\n": in "a=1\nb" the first runs from 0 to 4, the last to the text's
        // end at 5.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        const std::optional<VKeyValue> pair = SplitKeyValue(line);
        if (!pair)
        {
            result += line;
            continue;
        }
        anyValue = true;
        const bool secret = IsPasswordKey(pair->key) || IsAccountPassword(pair->value);
        if (!secret && !IsUserKey(pair->key))
            onlyCredentials = false;
        if (!secret)
        {
            result += line;
            continue;
        }
        // The key as written, "=" and the line end the line had.
        result += line.substr(0, line.find('=') + 1);
        // Of a secret line "KEY = abc\r\n" this leaves "KEY =\r\n"; a last line without a line end
        // gets none.
        if (boost::algorithm::ends_with(line, "\r\n"))
            result += "\r\n";
        else if (boost::algorithm::ends_with(line, "\n"))
            result += "\n";
    }
    if (anyValue && onlyCredentials)
        return std::nullopt;
    return result;
}

bool ArchiveLogs(wxWindow* parent, const std::wstring& zipPath, int days)
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    return ArchiveLogs(parent, zipPath, days, folders.GetLogFolder(), folders.GetConfigFolder());
}

bool ArchiveLogs(wxWindow* parent, const std::wstring& zipPath, int days, const VFileName& logFolder,
                 const VFileName& configFolder)
{
    std::vector<VFileName> logFiles;
    std::vector<VFileName> settingsFiles;
    try
    {
        logFiles = ListRecentFiles(logFolder.GetPath(), L"*.*", days);
        settingsFiles = ListFiles(configFolder.GetPath(), L"*.*");
    }
    catch (const std::exception& error)
    {
        // The archive is still made, with whatever was listed before the failure.
        VLog::Instance().Write(VLogRecord(std::string(error.what()), LOG_LEVEL_ERROR));
    }

    int error = 0;
    VZipArchive archive(zip_open(WStringToUtf8(zipPath).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive)
        return RefuseArchive(parent);
    if (zip_dir_add(archive.get(), FolderEntry(logFolder).c_str(), ZIP_FL_ENC_UTF_8) < 0 ||
        zip_dir_add(archive.get(), FolderEntry(configFolder).c_str(), ZIP_FL_ENC_UTF_8) < 0)
        return RefuseArchive(parent);
    for (const VFileName& file : logFiles)
        AddLogFile(archive.get(), logFolder, file);
    for (const VFileName& file : settingsFiles)
        AddSettingsFile(archive.get(), configFolder, file);
    // libzip writes a temporary file and renames it over the target only when all went well.
    if (zip_close(archive.get()) < 0)
        return RefuseArchive(parent);
    // A successful zip_close has freed the archive, so the pointer must let go of it or
    // VZipDiscard would free it again. After a failed close the archive still exists and is
    // discarded on return.
    archive.release();
    return true;
}
