// The report file of a build and the preview stylesheet of an export.

#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "calclib/options/systemoptions.h"
#include "grlib/reports/htmltransform.h"
#include "t6flib/files/programfolders.h"

#include <boost/format.hpp>

#include <filesystem>

namespace {
const wchar_t NOT_OPENED[] = L"Не удалось открыть файл (%1%)";
constexpr int REPORT_FORM = 1;
} // namespace

void VXMLReportBuilder::MakeReportFile(const std::wstring& folder, const std::wstring& command,
                                       std::shared_ptr<VIBDatabase> db, VProgressInterface* sink, int kind)
{
    // The build comes first because GetOutFolder falls back to the default folder given to the
    // last build, so the path below can only be joined afterwards.
    std::string bytes = BuildReport(folder, command, std::move(db), sink);
    if (kind == REPORT_FORM && VSingleton<VSystemOptions>::Instance().GetOption(L"REPORT_FILE_FORMAT").IsValue(L"HTML"))
    {
        // This changes the outFile member itself, so GetOutFile returns the .html name after the
        // call; repeating it gives the same name.
        SetOutFileExtension(L"html");
        // Relative imports of the result resolve beside its template.
        bytes = TransformToHtml(bytes, bytes, WStringToUtf8(templatePath));
    }
    const std::wstring path = VFileName(GetOutFolder(), outFile).GetPath();
    // The bytes are complete before the target is touched, so an exception from the build or the
    // transform never reaches this write.
    if (!WriteFileAtomically(WStringToUtf8(path), bytes))
        throw VSimpleException((boost::wformat(NOT_OPENED) % path).str(), L"", V_SOURCE);
}

void VXMLReportBuilder::SetOutFileExtension(const std::wstring& extension)
{
    const std::size_t slash = outFile.find_last_of(L"/\\");
    const std::size_t nameBegin = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = outFile.rfind(L'.');
    // A dot counts only after the first character of the last path component: "out.d/report" has
    // its dot at 3 and its name at 6, so it becomes "out.d/report.html", and ".cfg" becomes
    // ".cfg.html".
    if (dot != std::wstring::npos && dot > nameBegin)
        outFile.erase(dot);
    outFile += L"." + extension;
}

std::string VXMLReportBuilder::GetXsl() const
{
    // Only the last extension is replaced: "a.v2.xml" is looked up as "a.v2.xsl".
    std::filesystem::path name(WStringToUtf8(GetFileNameFromPath(templatePath)));
    name.replace_extension("xsl");
    const std::filesystem::path xsl =
        std::filesystem::path(WStringToUtf8(VProgramFolders::Instance().GetXslFolder().GetPath())) / name;
    return ReadReportFile(std::filesystem::exists(xsl) ? Utf8ToWString(xsl.string()) : templatePath);
}
