/*
 * Carries a table export from the menu command to the written file. Most handlers pass their
 * command identifier to ExportSelectedTable, which takes the first selected file, finds the table
 * row and calls ExportTripTable; that shows the dialog and then runs the row's writer. The LSF
 * name list and the overstep types have no row and use a plain file chooser instead. Writers that
 * return a string report failure by a non-empty text, which is shown to the user by the caller or
 * the dialog.
 */
#include "admin/tableexports.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/tableexporttable.h"
#include "baselib/core/exception.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/packedtime.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/importexport/tripreport.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>

#include <set>

namespace {

// Runs the dialog method that belongs to the row's writer and returns its error text. The dialog
// must already have been accepted. Only MEAN_SD and ZERO_LINE use the row's argument: row 36
// passes 1 and row 141 passes 2 to the same method.
std::wstring WriteRow(VSaveTableDialog& dialog, const VTableExport& row, const VFileName& trip)
{
    switch (row.writer)
    {
    // Neither has a writer method to call here: a DIALOG row leaves nothing to run after the
    // dialog, and ExportTripTable builds a TRIP_REPORT itself.
    case VTableWriter::DIALOG:
    case VTableWriter::TRIP_REPORT:
        return std::wstring();
    case VTableWriter::APRINFO_REPORT:
        return dialog.WriteAprinfoReport(trip);
    case VTableWriter::APRINFO_DUMP:
        return dialog.WriteAprinfoDump(trip);
    case VTableWriter::CURVE_MARKS:
        return dialog.WriteCurveMarks(trip);
    case VTableWriter::PROFILE_MARKS:
        return dialog.WriteProfileMarks(trip);
    case VTableWriter::MEAN_SD:
        return dialog.WriteMeanSdStatement(trip, row.argument);
    case VTableWriter::STATISTICS:
        return dialog.WriteStatistics(trip);
    case VTableWriter::WAY_MARKERS:
        return dialog.WriteWayMarkers(trip);
    case VTableWriter::COORDINATES:
        return dialog.WriteCoordinates(trip);
    case VTableWriter::ZERO_LINE:
        return dialog.WriteZeroLine(trip, row.argument);
    }
    // Reached only by a value outside the cases above. Leaving out a default label lets the
    // compiler warn when a new enumerator has no case.
    return std::wstring();
}

// The row of the command over the first selected file of the current view.
void ExportSelectedTable(VAdminMainFrame& frame, int id, const VSaveTableShow& show)
{
    // Has to come before GetSelectedFiles, so that the files are those selected at the moment of
    // the command.
    frame.UpdateSelection();
    const std::vector<VFileName> files = frame.GetSelectedFiles();
    if (files.empty())
    {
        ShowNoFileSelected(&frame);
        return;
    }
    // An identifier without a row does nothing, so a new menu command needs its entry in
    // TableExports as well.
    if (const VTableExport* row = FindTableExport(id))
        ExportTripTable(&frame, *row, files.front(), frame.GetDatabase(), show);
}

} // namespace

bool ExportTripTable(wxWindow* parent, const VTableExport& row, const VFileName& trip,
                     const std::shared_ptr<VIBDatabase>& database, const VSaveTableShow& show)
{
    // Stays null for all writers but TRIP_REPORT, and that later decides who writes the file. It
    // is created before the dialog because the dialog's constructor needs the report's default
    // name.
    std::unique_ptr<VTripReport> report;
    std::wstring defaultName = row.defaultName;
    if (row.writer == VTableWriter::TRIP_REPORT)
    {
        report = std::make_unique<VTripReport>(row.argument, trip, database);
        defaultName = report->GetDefaultFileName();
    }
    VSaveTableDialog dialog(parent, row.kind, trip, defaultName, database);
    // A given show function replaces the modal loop, so a caller can drive the dialog and choose
    // its result. Anything but wxID_OK leaves before a writer runs.
    if ((show ? show(dialog) : dialog.ShowModal()) != wxID_OK)
        return false;
    // The dialog object outlives its modal loop, so its output path and settings can still be
    // read. Row 62 builds statement 1013 at that path; row 154 goes through WriteRow to
    // WriteZeroLine with ZEROLINE_PLAN.
    const std::wstring error = report ? report->Build(dialog.GetOutputPath()) : WriteRow(dialog, row, trip);
    return dialog.CheckBuildError(error);
}

std::wstring WriteLsfFileNames(const VFileName& trip, const std::wstring& path)
{
    VDataSet dataSet;
    if (!dataSet.OpenFile(trip, 1))
        return dataSet.GetLastError();
    if (!dataSet.Load(PPR_FILE_CODE))
    {
        // Load can fail without leaving an error text; the general message then keeps the result
        // from looking like success to the caller.
        const std::wstring reason =
            dataSet.GetLastError().empty() ? NotLoadedMessage(PPR_FILE_CODE) : dataSet.GetLastError();
        return reason + L" (" + trip.GetPath() + L")";
    }
    const auto& codes = dataSet.GetUlongParameter(PPR_FILE_CODE);
    // The set both removes repeats and sorts: the codes 7, 5, 7 give two lines, 5 before 7.
    std::set<std::uint32_t> distinct;
    const std::uint64_t frames = dataSet.GetFrameCount();
    // The parameter may hold fewer values than the trip has frames, so both counts bound the
    // index: with 1000 frames and 990 codes, 990 are read.
    for (std::uint64_t i = 0; i < frames && i < codes.GetCount(); ++i)
        distinct.insert(codes.GetItem(i));
    std::string text;
    // The same code appears twice in a line, first as a decimal number and then as the packed time
    // that forms the file name. With no codes the text is empty and an empty file is still
    // written.
    for (std::uint32_t code : distinct)
        text += std::to_string(code) + ", " + WStringToUtf8(FormatPackedTime(code)) + ".lsf\r\n";
    // The whole text is ready before the file is touched, so an error above leaves an existing
    // file as it was.
    if (!WriteFileAtomically(ToNativePath(path), text))
        return VBaseDataFile::SaveFileErrorText(path);
    return std::wstring();
}

void SaveLsfFileNames(wxWindow* parent, const VFileName& trip)
{
    // The extension is changed on a copy, since the trip's own name is still needed to open the
    // data.
    VFileName name = trip;
    name.SetExtension(L".txt");
    VFileChoice choice;
    choice.message = L"Сохранить как";
    choice.folder = VProgramFolders::Instance().GetReportFolder().GetPath();
    choice.fileName = name.GetName();
    choice.fileTypes = L"Файлы txt(*.txt)|*.txt";
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = parent;
    const auto chosen = ChooseFile(choice);
    // Cancelling the chooser is no failure and ends without a message.
    if (!chosen)
        return;
    const std::wstring error = WriteLsfFileNames(trip, chosen->path);
    if (!error.empty())
        ShowErrorMessage(error, parent);
}

void SaveOverstepTypes(wxWindow* parent)
{
    VFileChoice choice;
    choice.message = L"Открыть файл...";
    choice.fileTypes = L"Файлы CSV (*.csv)|*.csv";
    choice.style = wxFD_SAVE;
    choice.parent = parent;
    const auto chosen = ChooseFile(choice);
    if (!chosen)
        return;
    // WriteOverstepCodeList reports failure by throwing, unlike WriteLsfFileNames, which returns a
    // text.
    try
    {
        WriteOverstepCodeList(chosen->path);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, parent);
    }
}

// The handlers that call ExportSelectedTable have the same body. The event's identifier, not the
// handler, picks the row, so binding an item to a different one of them would still export the
// item's own table.
void VAdminMainFrame::OnAprinfoTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnAprinfoDump(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnMeasuredParametersTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnCurveMarksTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnProfileMarksTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnParameterStatistics(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnMainParameterStatistics(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnMarkersTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnOperatorMarksTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnZeroLineTable(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

void VAdminMainFrame::OnDebugCurveStatement(wxCommandEvent& event)
{
    ExportSelectedTable(*this, event.GetId(), setup.showSaveTable);
}

// No identifier is looked up here, so the empty selection has to be handled in place.
void VAdminMainFrame::OnLsfFileNames(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        ShowNoFileSelected(this);
    else
        SaveLsfFileNames(this, files.front());
}

// The list does not depend on a trip, so no selection is needed.
void VAdminMainFrame::OnOverstepTypes(wxCommandEvent&)
{
    SaveOverstepTypes(this);
}
