#pragma once

// The settings files of the programs in the user's config folder: the database list ".databases",
// the programs' own ".admin", ".report", ".keeper", the upgrade question's ".update_dialog" and
// the others. Every program opens them through VSettingsFile: the text is read and written by
// the one settings-text reader and writer (baselib/settings/settingstext.h), UTF-8 or the CP1251
// of older files detected when read, UTF-8 when written, so that each program reads what another
// wrote and a file always reads back to what was written. The entries are kept in a file-config
// object for the programs to read and change; the library's own reading of a file (its immutable
// "!" keys, its assertion on an empty key, its duplicates) is never used. A flush writes the file
// whole or not at all: a failed flush leaves the old file whole.

#include "baselib/settings/settingstext.h"
#include "t6flib/files/filename.h"

#include <wx/fileconf.h>

#include <memory>
#include <string>
#include <vector>

inline constexpr wchar_t DATABASES_SETTINGS[] = L".databases";
inline constexpr wchar_t UPDATE_DIALOG_SETTINGS[] = L".update_dialog";
inline constexpr wchar_t KEEPER_SETTINGS[] = L".keeper";

class VSettingsFile
{
public:
    // The file at the path; a missing file reads empty and is created by the first flush that has
    // something to write. A file that is there and cannot be read reads empty too, is logged and
    // is never written over.
    explicit VSettingsFile(const VFileName& path);
    // The changes not yet flushed are written when the object goes; a failure then is logged.
    ~VSettingsFile();
    VSettingsFile(const VSettingsFile&) = delete;
    VSettingsFile& operator=(const VSettingsFile&) = delete;

    wxFileConfig& GetConfig() { return *config; }
    const VFileName& GetPath() const { return path; }
    // Writes the entries when they differ from those of the file; VSimpleException "Не удалось
    // записать файл настроек" with the path when it cannot or when the file could not be read
    // ("файл не прочитан, он не перезаписан"), "Имя настройки не может быть записано" for a name
    // the text cannot carry; the old file then stays as it was.
    void Flush();
    // Every entry by its path ("group/name").
    VSettingsEntries GetEntries() const;
    // The next flush that changes the file first copies it as it is to a free name beside it
    // ("<name>.broken", then "<name>.broken1", ...), so that lines the programs could not read
    // stay somewhere for the user; one copy per object. The path of the copy is logged.
    void KeepCopyBeforeWrite() { keepCopy = true; }
    // False when a line was read as nothing or other than it stands (ParseSettingsText's notes: a
    // NUL character, a line without "=", a "!" mark, a name given twice, ...). Such a file, and
    // one with comment lines, which a write does not keep, keeps a copy of itself before it is
    // written (KeepCopyBeforeWrite).
    bool IsReadWhole() const { return notes.empty(); }
    const std::vector<std::wstring>& GetReadNotes() const { return notes; }

private:
    VFileName path;
    std::unique_ptr<wxFileConfig> config;
    // The entries as the file holds them: a flush writes only when they changed.
    VSettingsEntries written;
    std::vector<std::wstring> notes;
    bool readable = true;
    bool keepCopy = false;
};

// The settings file of that name in the config folder.
std::unique_ptr<VSettingsFile> OpenSettingsFile(const std::wstring& name);
