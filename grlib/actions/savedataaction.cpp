/*
 * Execute holds the common course of saving: check, range, file dialog, write. The derived classes
 * fill in two steps, CanSave and Save, and pass each on to the matching pair of provider methods.
 * The provider that answers the check is therefore also the one that writes.
 */
#include "grlib/actions/savedataaction.h"

#include "baselib/dialogs/auisavefiledialog.h"
#include "baselib/math/interval.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>

namespace
{
const wchar_t* const CSV_WILDCARD = L"Файлы csv (*.csv)|*.csv|Все файлы (*.*)|*.*";
}

VSaveDataAction::VSaveDataAction(const std::shared_ptr<VDataProvider>& provider,
                                 const std::shared_ptr<VSelectionInfo>& selection,
                                 const std::shared_ptr<VAUISaveFileDialog>& saveDialog, const std::wstring& name)
{
    // Returning before any assignment keeps provider and selection either both set or both empty.
    if (!provider || !selection)
        return;
    this->provider = provider;
    this->selection = selection;
    this->saveDialog = saveDialog;
    SetName(name);
}

void VSaveDataAction::Execute()
{
    // The provider test covers the selection as well, since the constructor sets them together;
    // that is why the selection is used below without a test of its own.
    if (!provider || !saveDialog || !CanSave(*provider))
        return;
    const bool selected = selection->HasSelection();
    const double a = selected ? selection->GetStart() : provider->GetMinX();
    const double b = selected ? selection->GetEnd() : provider->GetMaxX();
    // The ends may come in either order: a selection from 12.5 to 3 gives the interval 3 to 12.5.
    const VInterval range(std::min(a, b), std::max(a, b), true, true);
    saveDialog->SetWildcard(CSV_WILDCARD);
    // A dialog left without a choice ends the action before the path is read, and nothing is
    // written.
    if (!saveDialog->ShowModal())
        return;
    Save(*provider, saveDialog->GetPath(), range);
}

bool VSaveDataAsCSVAction::CanSave(const VDataProvider& provider) const
{
    return provider.CanSaveCSV();
}

void VSaveDataAsCSVAction::Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const
{
    provider.SaveCSV(path, range);
}

bool VSaveSpectreAsCSVAction::CanSave(const VDataProvider& provider) const
{
    return provider.CanSaveSpectrum();
}

void VSaveSpectreAsCSVAction::Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const
{
    provider.SaveSpectrum(path, range);
}

bool VSaveDataStatisticAction::CanSave(const VDataProvider& provider) const
{
    return provider.CanSaveStatistics();
}

void VSaveDataStatisticAction::Save(VDataProvider& provider, const std::wstring& path, const VInterval& range) const
{
    provider.SaveStatistics(path, range);
}
