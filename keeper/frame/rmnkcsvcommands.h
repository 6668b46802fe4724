#pragma once

// "Конвертировать из БД РМН-К (таблицы CSV)" and "Конвертировать из CSV идентификаторы путей
// ВЕКТОН": the pending changes of the frame's transaction settled first, then the files, then the
// import on the frame's connection in a transaction of its own, which commits or rolls back before
// it returns. The frame's grids are not reloaded. GUI thread only.

#include "keeper/rmnk/csv/csvimport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class VKeeperConnection;
class wxWindow;

// What the commands run. Empty members are the real ones.
struct VRmnkCsvServices
{
    // The import of the chosen tables, true when the user asked for "Проверить БД". Real:
    // ConvertRmnkCsv on today's date.
    std::function<bool(const std::shared_ptr<VIBDatabase>& database, const std::vector<std::wstring>& paths,
                       const VCsvImportUser& user)>
        convertTables;
    // The import of the way identifiers, likewise. Real: ImportVektonWayIdsCsv.
    std::function<bool(const std::shared_ptr<VIBDatabase>& database, const std::wstring& path,
                       const VCsvImportUser& user)>
        importWayIds;
    // The user's side of an import. Real: the boxes over the parent and the progress window.
    std::function<VCsvImportUser(wxWindow* parent)> user;
};

// The services with every empty member filled with the real one.
VRmnkCsvServices RealRmnkCsvServices(VRmnkCsvServices services);

// The file dialog "Выберите файлы CSV" ("Файлы CSV (*.csv)|*.csv", several existing files, ChooseFiles);
// their paths in the dialog's order go to the import, and its "Проверить БД" after a storage
// failure is run on the frame. Nothing happens when the question or the dialog is cancelled, and
// a detached frame only shows why it cannot import.
void ConvertRmnkCsvTables(VKeeperConnection& connection, const VRmnkCsvServices& services);

// The same with one existing file of "Выберите файл CSV" ("Файл CSV (*.csv)|*.csv", ChooseFile).
void ConvertVektonWayIdsCsv(VKeeperConnection& connection, const VRmnkCsvServices& services);
