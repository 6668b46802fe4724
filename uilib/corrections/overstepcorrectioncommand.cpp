/*
 * Runs one correction session: it loads the data set, shows the dialog over it and saves on
 * confirmation. The dialog gets references into the data set, so corrections take effect in memory
 * while it is open, and its result decides only about the file. False covers a failed load, an
 * unchanged list, a cancelled session and a failed save alike.
 */
#include "uilib/corrections/overstepcorrectioncommand.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "uilib/corrections/correctionfile.h"
#include "uilib/corrections/overstepcorrectioncontrol.h"
#include "uilib/corrections/overstepcorrectiondialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/make_shared.hpp>

#include <wx/msgdlg.h>

bool CorrectOverstepsOfFile(wxWindow* parent, const std::wstring& fileName)
{
    const auto dataSet = boost::make_shared<VDataSet>();
    return CorrectOverstepsInDataSet(parent, dataSet, fileName);
}

bool CorrectOverstepsInDataSet(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                               const std::wstring& fileName)
{
    const std::wstring failure = LoadCorrectionData(*dataSet, fileName);
    if (!failure.empty())
    {
        ShowMessageBox(failure, MESSAGE_CAPTION, wxOK, parent);
        return false;
    }
    VOverstepCorrectionDialog dialog(parent, dataSet->GetOverstepAnalysis(), dataSet->GetAprinfo(),
                                     dataSet->GetAbsCoord(), dataSet->GetUlongParameter(DPP),
                                     dataSet->GetDoubleParameter(GPS_LATITUDE),
                                     dataSet->GetDoubleParameter(GPS_LONGITUDE),
                                     dataSet->GetDoubleParameter(GPS_ALTITUDE));
    const bool ok = dialog.ShowModal() == wxID_OK;
    // The control is a child of the dialog, so the reference holds after ShowModal returns but
    // only as long as the dialog object lives.
    VOverstepCorrectionControl& control = *dialog.GetControl();
    // Tested before the button, so a session without changes ends silently either way: OK writes
    // no file and Cancel gives no warning.
    if (!control.IsChanged())
        return false;
    if (!ok)
    {
        ShowMessageBox(L"Измерения не сохранены", L"Предупреждение", wxOK | wxICON_WARNING, parent);
        return false;
    }
    const std::wstring error = SaveCorrections(*dataSet, control.GetChangeLog());
    if (!error.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось сохранить изменения в файл";
        ShowErrorMessage(error, parent);
        return false;
    }
    return true;
}
