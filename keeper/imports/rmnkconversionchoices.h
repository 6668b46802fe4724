#pragma once

// What the two conversions of РМН-К table exports take from their dialogs, without a window: the
// roads to choose from, the main direction-ways of an export folder, the kinds of data with the
// marks remembered in ".rmnk_xml", and the run contexts that hold the choices made. The dialogs
// (rmnkconversiondialogs.h) fill these objects; the runs and the tests work on them alone.

#include "dblib/connection/transaction.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VIBDatabase;
class VSettingsFile;

// The settings file of the marks, in the config folder.
inline constexpr wchar_t RMNK_SETTINGS[] = L".rmnk_xml";
// The export of the main direction-ways in the data folder.
inline constexpr wchar_t RMNK_MAIN_WAYS_FILE[] = L"kv_putgl.xml";
// The first direction choice: every main way of the export.
inline constexpr wchar_t RMNK_ALL_DIRECTIONS[] = L"Все направления";

// A kind of data the table conversion can carry over: its label in the list and the boolean key
// of its mark in the settings file.
struct VRmnkEntity
{
    const wchar_t* label;
    const wchar_t* key;
};

// The kinds in list order; a kind's position is the identifier the run tests.
const std::vector<VRmnkEntity>& RmnkConversionEntities();

// The mark of every kind as the file holds it; a missing key reads as checked.
std::vector<bool> ReadRmnkEntityMarks(VSettingsFile& settings);
// Writes every kind's mark (a kind beyond the marks given as unchecked) and flushes the file; a
// failed flush throws VSimpleException and leaves the old file whole (VSettingsFile::Flush).
void SaveRmnkEntityMarks(VSettingsFile& settings, const std::vector<bool>& marks);

// Every road as "code - name", in the order of the rows. Database failures, and a result other
// than one column, pass to the caller.
std::vector<std::wstring> ListRmnkRoads(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);

// The main direction-ways ("Главный") of an export, each as "<NHAPR> - <NPUT>".
struct VRmnkMainWays
{
    // In file order; a text that two rows share is listed twice.
    std::vector<std::wstring> texts;
    // The PUTGL_ID and the NAME of each text, from the first row that has it.
    std::map<std::wstring, std::wstring> ids;
    std::map<std::wstring, std::wstring> names;
};

// The main ways of the folder's "kv_putgl.xml" (found without regard to case). None when the
// file is not there, is not a recordset export or its name matches several files: the reason
// goes to the log at level error ("Не найден файл <path>" for a missing one). A file that does
// not parse throws the reader's VSimpleException. A main-way row that lacks NHAPR, NPUT or
// PUTGL_ID is left out with a warning line, so that no choice names a way the export lacks.
std::optional<VRmnkMainWays> ReadRmnkMainWays(const std::wstring& dataFolder);

// What the conversion of a road's administrative structure and sections runs on.
struct VRmnkAdminSectionsChoices
{
    std::wstring dataFolder;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    // The road as listed, "code - name"; empty when there was none to choose.
    std::wstring road;
};

// What the conversion of the tables of main direction-ways runs on.
struct VRmnkTablesChoices
{
    std::wstring dataFolder;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    // "Все направления" or one direction text of the export; empty when none was offered.
    std::wstring direction;
    std::map<std::wstring, std::wstring> directionIds;
    std::map<std::wstring, std::wstring> directionNames;
    // The marks of the kinds by position.
    std::vector<bool> entities;

    // The direction texts the run converts: for "Все направления" every text of the ids in
    // their sorted order, else the chosen one alone (none when it is not among the ids).
    std::vector<std::wstring> GetChosenDirections() const;
    // Whether the kind at the position is marked.
    bool IsEntityChosen(std::size_t position) const;
};
