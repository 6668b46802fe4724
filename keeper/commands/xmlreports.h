#pragma once

// The database editor's XML report templates over the attached database ("Экспорт в XML",
// "Отчетные формы") and the import of XML command files into the frame's transaction ("Импорт из
// XML"). A build reads in a read-only transaction of its own; the import changes only the frame's
// transaction, which the user saves or discards. A failing template is shown and the next one
// runs; the user's stop ends the command and is logged. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VConfirm;
class VKeeperConnection;
class VPreview;
class VReportSelectDialog;
class wxWindow;

// What the commands show and open. Empty members are the real ones.
struct VXmlReportServices
{
    // The modal template dialog; true for "Выполнить".
    std::function<bool(VReportSelectDialog& dialog)> showTemplates;
    // The output folder (ChooseSaveFolder); empty when the user cancelled.
    std::function<std::wstring(wxWindow* parent)> chooseFolder;
    // The preview handler of one template run.
    std::function<std::shared_ptr<VPreview>(wxWindow* parent)> newPreview;
    // Opens a file with a command template ("%f" the path).
    std::function<void(const std::wstring& command, const std::wstring& path)> openWithShell;
    // The built-in viewer of a file over the parent, not waited for.
    std::function<void(wxWindow* parent, const std::wstring& path, const std::wstring& title)> showView;
    // The command files to import, in the order chosen; empty when the user cancelled.
    std::function<std::vector<std::wstring>(wxWindow* parent)> chooseImportFiles;
};

// The services with every empty member filled with the real one.
VXmlReportServices RealXmlReportServices(VXmlReportServices services);

// The template folders of the program and of the user for one command. The commands stand over
// the parent window of the connection's setup and show their progress through its factory.
struct VTemplateFolders
{
    std::wstring program;
    std::wstring user;
};

// The program's and the user's export folders (VProgramFolders), and their template folders.
VTemplateFolders ExportTemplateFolders();
VTemplateFolders ReportFormTemplateFolders();

// "Экспорт в XML": the template dialog "Экспорт" over every template, then the folder (cancelled:
// back to the dialog) and each ticked template written as its built XML; the dialog comes back
// until it is closed.
void ExportXml(const VKeeperConnection& connection, const VTemplateFolders& folders, const VXmlReportServices& services);

// "Отчетные формы": the template dialog "Отчеты" over the templates of the group "database" once,
// then the folder and each ticked template built as a document and shown in the built-in viewer
// (the open mode "Встроенный просмотр") or opened with its command. The parameters cover the whole
// database whatever the frame selects: PART_NUMBER empty, SQL_WAY_SECTIONS every way over its
// latest distance-section period, WAY_SECTIONS_DESCRIPTION "БД", the dates 1970-01-01 to 9999-12-31.
void BuildReportForms(const VKeeperConnection& connection, const VTemplateFolders& folders,
                      const VXmlReportServices& services);

// "Импорт из XML": the files chosen, each imported under a savepoint of the frame's transaction
// (ImportXmlCommandFiles) with the questions of its commands asked through the confirmation; the
// master grids reloaded once all went in. A failed file is shown and ends the import (the files
// before it stay pending), the user's stop is logged. True when every file went in.
bool ImportXml(VKeeperConnection& connection, const std::shared_ptr<VConfirm>& confirm,
               const VXmlReportServices& services);
