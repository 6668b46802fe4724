/*
 * Carries out the context-menu commands of the trip lists and assembles them into one action set
 * per list. Each command receives the database connection and the selected files; the deletion
 * leaves its result in the message, while the placeholders only show a box.
 */
#include "uilib/tripfiles/listmenuactions.h"

#include "calclib/trips/tripdeletion.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <stdexcept>

namespace
{

void ShowDebugPlaceholder(const std::vector<VFileName>& files, const std::wstring& statement)
{
    std::wstring text;
    for (const VFileName& file : files)
        text += file.GetPath() + L"\n";
    ShowMessageBox(text + L"\nЗдесь будет пункт про " + statement, MESSAGE_CAPTION,
                   wxOK, nullptr);
}

} // namespace

VMenuActionFileInfo::VMenuActionFileInfo(VFileInfoOpener open) : open(std::move(open))
{
    // The parameter hides the member of the same name and has already been moved from, so the test
    // has to go through this->open.
    if (!this->open)
        throw std::invalid_argument("the file information action needs an opener");
}

void VMenuActionFileInfo::Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files)
{
    if (!files.empty())
        open(files.front(), std::move(database));
}

void VMenuActionDebugCurveReport::Execute(std::shared_ptr<VIBDatabase>, const std::vector<VFileName>& files)
{
    ShowDebugPlaceholder(files, L"отладочную ведомость кривых");
}

void VMenuActionDebugModelCurveReport::Execute(std::shared_ptr<VIBDatabase>, const std::vector<VFileName>& files)
{
    ShowDebugPlaceholder(files, L"отладочную ведомость модельных кривых");
}

void VMenuActionDeleteTrails::Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files)
{
    // Assigned on every run, since the action object outlives one command and would otherwise keep
    // the text of an earlier failure.
    message = DeleteTrailsFromDatabase(std::move(database), files);
}

VListMenuActions::VListMenuActions(std::int32_t firstId, VFileInfoOpener openFileInfo)
{
    // Seven consecutive ids are taken across both sets: a first id of 100 uses 100 to 106, which
    // no other command of the window may share.
    files.Add(firstId, std::make_shared<VMenuActionFileInfo>(std::move(openFileInfo)));
    files.Add(firstId + 1, std::make_shared<VMenuActionDebugCurveReport>());
    files.Add(firstId + 2, std::make_shared<VMenuActionDebugModelCurveReport>());
    files.Add(firstId + 3, std::make_shared<VMenuActionAddTrails>());
    files.Add(firstId + 4, std::make_shared<VMenuActionDeleteTrails>());
    trails.Add(firstId + 5, std::make_shared<VMenuActionUpdateTrails>());
    trails.Add(firstId + 6, std::make_shared<VMenuActionDeleteTrails>());
}
