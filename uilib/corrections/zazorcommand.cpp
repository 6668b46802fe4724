/*
 * Runs the correction as a chain: load the trip, let the operator pick a list, edit marks in a
 * dialog, save. Each stage starts only when the one before it succeeded, and the list's marks
 * change only in SaveZazorMarking at the end.
 */
#include "uilib/corrections/zazorcommand.h"

#include "calclib/dataset/dataset.h"
#include "uilib/corrections/zazordialog.h"
#include "uilib/messages/errormessages.h"

#include <boost/make_shared.hpp>

bool CorrectRailGaps(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet, const VFileName& fileName,
                     const std::shared_ptr<VIBDatabase>& database, const VTripProgressFactory& newProgress)
{
    std::wstring error;
    const std::optional<VZazorPresence> present = LoadZazorSources(*dataSet, fileName, database, newProgress, error);
    if (!present)
    {
        ShowErrorMessage(error, parent);
        return false;
    }
    int choice = -1;
    {
        // The inner scope destroys the selector before the correction dialog is built; only the
        // index survives it.
        VZazorSelector selector(parent, *present);
        if (selector.ShowModal() != wxID_OK)
            return false;
        choice = selector.GetChoice();
    }
    const std::int32_t code = ZazorSources().at(static_cast<std::size_t>(choice)).code;
    VZazorDialog dialog(parent, dataSet->GetZazorList(code), dataSet->GetAbsCoord(), dataSet->GetAprinfo(),
                        IsRailLengthCode(code));
    // Leaving by cancel, or by OK without a mark touched, counts as success and skips the save.
    if (dialog.ShowModal() != wxID_OK || !dialog.IsChanged())
        return true;
    if (SaveZazorMarking(*dataSet, code, dialog.GetControl()->GetMarking()))
        return true;
    ShowErrorMessage(dataSet->GetLastError(), parent);
    return false;
}

bool CorrectRailGapsOfFile(wxWindow* parent, const VFileName& fileName, const std::shared_ptr<VIBDatabase>& database,
                           const VTripProgressFactory& newProgress)
{
    return CorrectRailGaps(parent, boost::make_shared<VDataSet>(), fileName, database, newProgress);
}
