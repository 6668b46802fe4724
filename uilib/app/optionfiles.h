#pragma once

#include "t6flib/files/filename.h"

// The option sets of the process (calculation, detection, report and, where the program keeps
// them, export) and their files in the configuration folder.

// Which sets a program keeps: the report forms program has no exports and leaves
// ".exportoptions" alone.
enum class VOptionSetChoice
{
    All,
    WithoutExport,
};

// Start-up: each set is read from its file into its process-wide instance, and the file is
// written back at once, so that it exists and lists every registered option with its comment
// line (unknown keys dropped, missing ones at their defaults). The instances never write at
// the end: a set reaches its file again only when the user saves it, so edits that other
// programs make to the shared files meanwhile survive. The choice holds for the reloads that follow.
// An option file that exists but cannot be read (no read rights, a folder in its place) is never
// replaced by the defaults: the start throws VSimpleException "Не удалось прочитать файл
// конфигурации" with the path and the system's reason, and nothing is changed.
void PrepareOptionSets(const VFileName& configFolder, VOptionSetChoice choice = VOptionSetChoice::All);

// Whether a reload takes the report options too: the on-board program keeps them as loaded at its
// start.
enum class VReportOptionsReload
{
    Reload,
    Keep,
};

// Whether a reload takes the export options too: the database editor reads them at its start only.
enum class VExportOptionsReload
{
    Reload,
    Keep,
};

// A change in the configuration folder: each loaded set takes the values its file holds; keys the
// file lacks keep their values and nothing is written back. The sets are those of the last
// PrepareOptionSets (all four before any). Throws when a set was never prepared.
void ReloadOptionSets(const VFileName& configFolder, VReportOptionsReload report = VReportOptionsReload::Reload,
                      VExportOptionsReload exports = VExportOptionsReload::Reload);
