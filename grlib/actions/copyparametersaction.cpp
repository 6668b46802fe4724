/*
 * Copies the measurements of the selected stretch into a new data set and writes that to a file.
 * Execute turns the selection into a way section, settles the target path, with the dialog if
 * there is one, and refuses the trip's own file. The copying and writing start after that, so a
 * cancelled dialog or a refused path leaves no file behind.
 */
#include "grlib/actions/copyparametersaction.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auisavefiledialog.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "grlib/elements/selectioninfo.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>

namespace {

const wchar_t* const PROGRESS_TITLE = L"Копирование параметров в новый файл";

// Writes the copy as a trip file at the path. The data set is saved under the path in one
// replacement, never created there first: creating would empty a file the user chose to replace
// before anything of the copy was written.
void WriteTripFile(VDataSet& copy, const VFileName& path)
{
    VTime now;
    now.Now();
    // Stamped before Save, so that the written header carries the time of the copy.
    copy.GetHeader().SetCreationTime(now);
    if (!copy.Save(path.GetPath()))
        throw VSimpleException(L"Не удалось записать копию параметров в файл " + path.GetPath(), copy.GetLastError(),
                               V_SOURCE);
}

} // namespace

// Takes the standard progress window; the other constructor lets the caller supply the factory.
VCopyParametersAction::VCopyParametersAction(const boost::shared_ptr<VDataSet>& dataSet,
                                             const std::shared_ptr<VSelectionInfo>& selection,
                                             const std::shared_ptr<VAUISaveFileDialog>& dialog,
                                             const std::wstring& name)
    : VCopyParametersAction(dataSet, selection, dialog, name, NewProgressWindow)
{
}

VCopyParametersAction::VCopyParametersAction(const boost::shared_ptr<VDataSet>& dataSet,
                                             const std::shared_ptr<VSelectionInfo>& selection,
                                             const std::shared_ptr<VAUISaveFileDialog>& dialog,
                                             const std::wstring& name, VTripProgressFactory newProgress)
    : dataSet(dataSet), selection(selection), dialog(dialog), newProgress(std::move(newProgress))
{
    SetName(name);
}

bool VCopyParametersAction::IsEnabled() const
{
    // The dialog is not tested, since Execute can do without it.
    return dataSet && selection && selection->HasSelection();
}

void VCopyParametersAction::Execute()
{
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    VWaySection section;
    section.size = 20;
    // The selection's ends may come in either order: a start of 700 and an end of 300 give a
    // section running from the real coordinate of 300 to that of 700.
    section.start = aprinfo.GetRealCoord(std::min(selection->GetStart(), selection->GetEnd()));
    section.end = aprinfo.GetRealCoord(std::max(selection->GetStart(), selection->GetEnd()));

    VFileName path = dataSet->GetFileName();
    // Without a dialog this suggested path is used as it stands.
    path.SetName(L"copy_of_" + path.GetBaseName());
    if (dialog)
    {
        dialog->SetWildcard(L"Файлы поездок(*.t6f)|*.t6f|Файлы станционных путей(*.r6f)|*.r6f|Файлы inm(*.inm)|*.inm");
        dialog->SetPath(path.GetPath());
        // Cancelling is not an error: the action ends quietly, before anything has been copied.
        if (!dialog->ShowModal())
            return;
        path = VFileName(dialog->GetPath());
    }
    // Tested after the dialog, because the user can pick the trip's own file there; saving to it
    // would replace the whole trip by the selected stretch.
    if (IsSameFile(path, dataSet->GetFileName()))
        throw VSimpleException(L"Копию нельзя записать в файл самой поездки", path.GetPath(), V_SOURCE);

    // One progress box serves both the copying and the inm export, so it is created ahead of both.
    VProgressBox progress(newProgress(1, PROGRESS_TITLE, false));
    const auto copy = boost::make_shared<VDataSet>();
    if (!copy->CopyMeasurements(*dataSet, section, &progress))
        throw VSimpleException(L"Не удалось скопировать параметры", copy->GetLastError(), V_SOURCE);
    // The inm format is reached through the dialog alone; without one, the copy is written as a
    // trip file whatever the path's extension.
    if (dialog && path.IsINM())
    {
        if (!copy->WriteInm(path.GetPath(), progress))
            throw VSimpleException(L"Не удалось записать копию параметров в файл " + path.GetPath(),
                                   copy->GetLastError(), V_SOURCE);
        // Returning here keeps WriteTripFile from replacing the inm file just written.
        return;
    }
    WriteTripFile(*copy, path);
}
