/*
 * Runs the two CSV imports over the frame's database, one taking several files and the other a
 * single one. Each settles the frame's pending changes, asks for its input and calls its service,
 * and only a successful result leads on to CheckFrameDatabase. The frame passes its services
 * through RealRmnkCsvServices beforehand, because the commands call them without testing for empty
 * members.
 */
#include "keeper/frame/rmnkcsvcommands.h"

#include "keeper/commands/maintenance.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/packagecommand.h"
#include "keeper/rmnk/csv/vektonwayids.h"
#include "uilib/dialogs/filechooser.h"

#include <wx/filedlg.h>

#include <optional>

namespace
{

const wchar_t TABLES_CAPTION[] = L"Импорт паспортных данных РМНК (CSV)";

} // namespace

VRmnkCsvServices RealRmnkCsvServices(VRmnkCsvServices services)
{
    if (!services.convertTables)
        services.convertTables = [](const std::shared_ptr<VIBDatabase>& database,
                                    const std::vector<std::wstring>& paths, const VCsvImportUser& user) {
            // The time is taken when the conversion is called, so each run gets its own and not
            // that of the frame's start.
            return ConvertRmnkCsv(database, paths, user, VTime::CurrentTime());
        };
    if (!services.importWayIds)
        services.importWayIds = ImportVektonWayIdsCsv;
    if (!services.user)
        services.user = [](wxWindow* parent) {
            VCsvImportUser user;
            user.parent = parent;
            return user;
        };
    return services;
}

void ConvertRmnkCsvTables(VKeeperConnection& connection, const VRmnkCsvServices& services)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    if (!PrepareFrameForImport(connection, TABLES_CAPTION))
        return;
    const std::optional<std::vector<std::wstring>> paths =
        ChooseFiles({L"Выберите файлы CSV", L"", L"", L"Файлы CSV (*.csv)|*.csv", wxFD_OPEN, parent});
    // A missing list and an empty one both end the command before the service is called.
    if (!paths || paths->empty())
        return;
    if (services.convertTables(connection.GetDatabase(), *paths, services.user(parent)))
        CheckFrameDatabase(connection);
}

void ConvertVektonWayIdsCsv(VKeeperConnection& connection, const VRmnkCsvServices& services)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    if (!PrepareFrameForImport(connection, VEKTON_WAY_IDS_TITLE))
        return;
    const std::optional<VChosenFile> file = ChooseFile(
        {L"Выберите файл CSV", L"", L"", L"Файл CSV (*.csv)|*.csv", wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent});
    // The pending changes were settled before the file dialog, so cancelling here does not bring
    // them back into question.
    if (!file)
        return;
    if (services.importWayIds(connection.GetDatabase(), file->path, services.user(parent)))
        CheckFrameDatabase(connection);
}
