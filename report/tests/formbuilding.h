#pragma once

// One shipped report form built over a database with a selection, as the program builds it for
// the user but without showing it: the tests and the benchmarks that run a form through the
// program's own calls.

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "report/reportparameters.h"
#include "t6flib/files/programfolders.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

class VIBDatabase;

// The page of the form (a file name of share/template) built into the folder; throws what the
// build throws, and std::runtime_error when the selection is refused.
inline std::filesystem::path BuildShippedForm(const std::shared_ptr<VIBDatabase>& database, const std::string& form,
                                              const VSelectionParameters& selection,
                                              const std::filesystem::path& folder)
{
    VXMLReportBuilder report(true);
    report.Load(VFileName(VProgramFolders::Instance().GetProgramTemplateFolder(), Utf8ToWString(form)).GetPath());
    if (const std::optional<std::wstring> refusal = SetSelectionParameters(report, selection))
        throw std::runtime_error(WStringToUtf8(*refusal));
    report.MakeReportFile(FromFsPath(folder), L"", database, nullptr, 1);
    return folder / ToFsPath(report.GetOutFile());
}
