#pragma once

// The settings files that the four programs share in the user's config folder: the database
// list ".databases", the upgrade question's ".update_dialog" and the database editor's
// ".keeper". Every program opens them through VSettingsFile, with one configuration class and
// one set of options (a local file only, the class's own escaping, UTF-8 or the CP1251 of older
// files detected when read, UTF-8 when written), so that each reads what another wrote and a
// file always reads back as it was written. A flush writes a temporary file beside the old one
// and renames it over it: a failed flush leaves the old file whole.

#include "t6flib/files/filename.h"

#include <wx/fileconf.h>

#include <memory>
#include <string>

inline constexpr wchar_t DATABASES_SETTINGS[] = L".databases";
inline constexpr wchar_t UPDATE_DIALOG_SETTINGS[] = L".update_dialog";
inline constexpr wchar_t KEEPER_SETTINGS[] = L".keeper";

class VSettingsFile
{
public:
    // The file at the path; a missing or unreadable file reads empty and is created by the first
    // flush that has something to write.
    explicit VSettingsFile(const VFileName& path);
    // The changes not yet flushed are written when the object goes; a failure then is logged.
    ~VSettingsFile();
    VSettingsFile(const VSettingsFile&) = delete;
    VSettingsFile& operator=(const VSettingsFile&) = delete;

    wxFileConfig& GetConfig() { return *config; }
    const VFileName& GetPath() const { return path; }
    // Writes the changes; VSimpleException "Не удалось записать файл настроек" with the path when
    // it cannot, and the old file then stays as it was.
    void Flush();
    // The next flush that changes the file first copies it as it is to a free name beside it
    // ("<name>.broken", then "<name>.broken1", ...), so that lines the programs could not read
    // stay somewhere for the user; one copy per object. The path of the copy is logged.
    void KeepCopyBeforeWrite() { keepCopy = true; }
    // False when the file holds a NUL byte: the line that holds it is read up to it only (the
    // lines after it are read), and the file keeps a copy of itself before it is written
    // (KeepCopyBeforeWrite).
    bool IsReadWhole() const { return readWhole; }

private:
    VFileName path;
    std::unique_ptr<wxFileConfig> config;
    bool keepCopy = false;
    bool readWhole = true;
};

// The settings file of that name in the config folder.
std::unique_ptr<VSettingsFile> OpenSettingsFile(const std::wstring& name);
