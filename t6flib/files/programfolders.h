#pragma once

#include "t6flib/files/filename.h"

#include <array>

// Where the programs keep their per-user files (under "Sledix3" in the home folder: config,
// log, backup, report, export, ...) and where the installed files lie (sql, xsl, template,
// export and graphics beside the executable, or in the install prefix's share/sledix folder
// when the executable's folder holds none of them). Built once per process; building creates
// the per-user folders.
class VProgramFolders
{
public:
    // The folder set of this user and program.
    static const VProgramFolders& Instance();

    // home: the home folder as GetHomeFolder gives it; programFile: the running program's file.
    VProgramFolders(const VFileName& home, const VFileName& programFile);

    // Makes sure that each per-user folder exists and can be written: VSimpleException "Нет
    // доступа на запись в папку" with the first folder that cannot and the reason in the user's
    // words (DescribeFolderWriteError), so that a program does not run without its log and
    // settings.
    void CheckUserFolders() const;

    const VFileName& GetRootFolder() const { return root; }
    const VFileName& GetSettingsRootFolder() const { return settingsRoot; }
    const VFileName& GetConfigFolder() const { return config; }
    const VFileName& GetLogFolder() const { return log; }
    const VFileName& GetLogBackupFolder() const { return logBackup; }
    const VFileName& GetBackupFolder() const { return backup; }
    const VFileName& GetReportFolder() const { return report; }
    const VFileName& GetSpoolerFolder() const { return spooler; }
    const VFileName& GetRoutesFolder() const { return routes; }
    const VFileName& GetVideoFolder() const { return video; }
    const VFileName& GetTempFolder() const { return temp; }
    const VFileName& GetDebugFolder() const { return debug; }
    const VFileName& GetTemplateFolder() const { return templates; }
    const VFileName& GetGraphicsFolder() const { return graphics; }
    const VFileName& GetExportFolder() const { return exports; }
    const VFileName& GetVektonFolder() const { return vekton; }
    const VFileName& GetVektonLirsFolder() const { return vektonLirs; }
    const VFileName& GetUpdatesFolder() const { return updates; }

    // The folder of the installed files, read as a path with an empty name.
    const VFileName& GetProgramFolder() const { return programFolder; }
    const VFileName& GetProgramTemplateFolder() const { return programTemplates; }
    const VFileName& GetProgramExportFolder() const { return programExports; }
    const VFileName& GetProgramGraphicsFolder() const { return programGraphics; }
    const VFileName& GetSqlFolder() const { return sql; }
    const VFileName& GetXslFolder() const { return xsl; }

private:
    // The folders under the per-user root that the programs write into.
    std::array<const VFileName*, 16> UserFolders() const;

    VFileName root;
    VFileName settingsRoot;
    VFileName config;
    VFileName log;
    VFileName logBackup;
    VFileName backup;
    VFileName report;
    VFileName spooler;
    VFileName routes;
    VFileName video;
    VFileName temp;
    VFileName debug;
    VFileName vekton;
    VFileName vektonLirs;
    VFileName updates;
    VFileName templates;
    VFileName exports;
    VFileName graphics;
    VFileName programFolder;
    VFileName sql;
    VFileName xsl;
    VFileName programTemplates;
    VFileName programExports;
    VFileName programGraphics;
};

// The folder of the installed files for a program file: its own folder when that holds sql,
// xsl, template or graphics, else <prefix>/share/sledix when that exists, else its own folder.
VFileName FindProgramDataFolder(const VFileName& programFile);

// The local folder a folder setting names; settings keep the Windows form of their defaults
// ("D:\VEKTON\DATA\ZAZOR\"). "\" is read as "/". A value that begins with a drive name
// ("D:", "D:\A\") names that path below the per-user root, and so does a relative one: the
// programs' working folder is nowhere the user chose. An absolute path is taken as it stands and
// an empty value stays empty (no folder set).
std::wstring LocalFolderFromSetting(const std::wstring& setting, const VFileName& root);
// The same below the root of this user's VProgramFolders.
std::wstring LocalFolderFromSetting(const std::wstring& setting);
