#pragma once

// The report forms and the ВЕКТОН exports: XML report templates chosen by the user, built over
// the trips selected in the main-way trip list, and shown (report forms) or sent to the
// operator's service (exports). The commands start no transaction for a build: the builder reads
// in a read-only transaction of its own. GUI thread only.

#include "calclib/trips/tripprogress.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class VOptions;
class VPreview;
class VSettingsFile;
class VReportSelectDialog;
class VXMLReportBuilder;
class wxWindow;

enum class VReportCommand
{
    FORMS = 72,
    EXPORT = 123,
    EXPORT_BY_KM = 124,
};

// What the templates are built over, read from the frame before each template.
struct VReportSelection
{
    // The bare file names of the selected trips, in selection order.
    std::vector<std::wstring> trips;
    // The direction tree's query and description of its selection.
    std::wstring waysQuery;
    std::wstring waysDescription;
};

// One row of the covered kilometres: the kilometre and its absolute coordinates, as texts, and
// the selected trips on its way, whose way alone the kilometre's section then names.
struct VKilometreRow
{
    std::wstring km;
    std::wstring startAbs;
    std::wstring endAbs;
    std::vector<std::wstring> trips;
};

// A value given to the builder; the SQL ones through its call for SQL fragments.
struct VReportParameter
{
    std::wstring name;
    std::wstring value;
    bool sql = false;
};

// The parameters of one build in the order they are given: PART_NUMBER (empty, or the part of
// 124), SQL_WAY_SECTIONS (the tree's query, the ways of the trips for 123, the kilometre for 124),
// WAY_SECTIONS_DESCRIPTION, SQL_TRAILS, START_DATE, END_DATE, and for the exports every export
// option in the set's order except those named like one of the six.
std::vector<VReportParameter> ReportParameters(VReportCommand command, const VReportSelection& selection,
                                               const VOptions& exportOptions, const VKilometreRow* kilometre = nullptr,
                                               std::size_t part = 0);
void ApplyParameters(VXMLReportBuilder& builder, const std::vector<VReportParameter>& parameters);

// What the commands ask of the user and the desktop. Empty members are the real ones.
struct VReportServices
{
    // The modal template dialog; true for "Выполнить".
    std::function<bool(VReportSelectDialog& dialog)> showTemplates;
    // The output folder (empty: cancelled); exports use the export options' folder.
    std::function<std::wstring(wxWindow* parent, bool exportFolder)> chooseFolder;
    // The preview handler of one template run.
    std::function<std::shared_ptr<VPreview>(wxWindow* parent)> newPreview;
    // Opens a report with a command template ("%f" the path).
    std::function<void(const std::wstring& command, const std::wstring& path)> openWithShell;
    // The built-in viewer over the parent, not waited for.
    std::function<void(wxWindow* parent, const std::wstring& address, const std::wstring& title)> showView;
    // The HTML preview of an export before it is sent; true for "Продолжить".
    std::function<bool(wxWindow* parent, const std::string& html, const std::wstring& title)> showUploadPreview;
};

// The services with every empty member filled with the real one.
VReportServices RealReportServices(VReportServices services);

// Where one command runs.
struct VReportContext
{
    wxWindow* parent = nullptr;
    std::shared_ptr<VIBDatabase> database;
    // The template folders of the program and of the user, for the command's group.
    std::wstring programFolder;
    std::wstring userFolder;
    // ".admin" and the command's parameter file.
    VSettingsFile* adminFile = nullptr;
    VSettingsFile* parameterFile = nullptr;
    // Brings the frame's selections up to date and reads them.
    std::function<VReportSelection()> readSelection;
    VTripProgressFactory progress;
    // Every member set: RealReportServices fills those a caller leaves empty.
    VReportServices services;
};

// The whole command: without a selected trip the box of ShowNoFileSelected and nothing else; then the
// dialog with the remembered choice and values, the folder, each chosen template (a failing one
// shows its error and the next runs; the user's stop ends the command and is logged), then the
// choice and the values saved. Cancel, an empty folder and a stop save nothing.
void RunReportCommand(VReportCommand command, const VReportContext& context);

// One template of "Отчетные формы": built into the folder as a document file and opened with
// the system open command (the template's own first), or, under "Встроенный просмотр", in the
// built-in viewer titled by the template. A form that waits for a choice the trip popup does not
// give (LackedChoice: the repair) is named in one log line instead. Throws what the build throws.
void RunReportForm(VXMLReportBuilder& builder, const std::wstring& folder, const VReportContext& context,
                   const VReportSelection& selection);

// The path of the template's last result: its out folder joined with its out file.
std::wstring ResultPath(const VXMLReportBuilder& builder);
