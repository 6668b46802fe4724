#include "admin/csvinm.h"

#include "admin/mainframe.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/statistics/railjaggy.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The records go out in large writes: a table of 100 km makes an INM file of some 300 MB.
constexpr std::size_t OUTPUT_BUFFER = 1 << 20;
// Every so many records the written ones start on their way to disk, so that the flush before the
// rename does not write the whole file while the conversion waits.
constexpr std::size_t WRITE_BACK_RECORDS = (std::size_t(8) << 20) / VInmFrame::SIZE;

std::optional<std::wstring> ChooseTable(wxWindow* parent)
{
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Выберите файл CSV", L"", L"", L"Файл CSV (*.csv)|*.csv", wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent});
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

void ReportFailure(const std::wstring& error, wxWindow* parent)
{
    VLogStream(LOG_LEVEL_ERROR) << error;
    ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, parent);
}

} // namespace

std::wstring InmPathOfTable(const std::wstring& table)
{
    return Utf8ToWString(std::filesystem::path(ToNativePath(table)).replace_extension("inm").string());
}

VTableConversion ConvertTableToInm(const std::wstring& table, VSourceTableKind kind)
{
    VTableConversion conversion;
    const std::wstring inm = InmPathOfTable(table);
    std::ifstream in(ToNativePath(table), std::ios::binary);
    if (!in)
    {
        conversion.error = L"Не удалось открыть файл " + table;
        return conversion;
    }
    // A table named ".inm" would be replaced by its own conversion.
    std::error_code ignored;
    if (std::filesystem::equivalent(ToNativePath(table), ToNativePath(inm), ignored))
    {
        conversion.error = L"Файл INM совпадает с файлом таблицы: " + table;
        return conversion;
    }
    VFileReplacement replacement(ToNativePath(inm));
    std::vector<char> buffer(OUTPUT_BUFFER);
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (replacement.Create())
        out.open(replacement.GetPath(), std::ios::binary | std::ios::trunc);
    if (!out.is_open())
    {
        conversion.error = L"Не удалось создать файл " + inm;
        return conversion;
    }
    std::size_t written = 0;
    const VSourceTableReading reading = ReadSourceTable(in, kind, [&](const VInmFrame& record) {
        out.write(reinterpret_cast<const char*>(record.GetBytes()), VInmFrame::SIZE);
        if (++written % WRITE_BACK_RECORDS == 0 && out.flush())
            replacement.StartWriteBack();
    });
    if (reading.failed)
    {
        conversion.error = L"Не удалось прочитать файл " + table;
        return conversion;
    }
    out.close();
    if (out.fail() || !replacement.Commit())
    {
        conversion.error = L"Не удалось записать файл " + inm;
        return conversion;
    }
    conversion.records = reading.records;
    conversion.skipped = reading.skipped;
    return conversion;
}

std::wstring WriteShortIrregularityPage(const std::wstring& table)
{
    const std::wstring page = table + L".html";
    try
    {
        if (!WriteSurfaceWaveTable(table, page))
            return L"Не удалось записать файл " + page;
    }
    catch (const VException& error)
    {
        // A line that does not parse is named by its number only.
        const std::wstring description = error.GetDescription();
        if (description.find(table) == std::wstring::npos)
            return description + L" (файл " + table + L")";
        return description;
    }
    return {};
}

void RunTableToInm(wxWindow* parent, VSourceTableKind kind)
{
    const std::optional<std::wstring> table = ChooseTable(parent);
    if (!table)
        return;
    const VTableConversion conversion = ConvertTableToInm(*table, kind);
    if (!conversion.error.empty())
    {
        ReportFailure(conversion.error, parent);
        return;
    }
    VLogStream(LOG_LEVEL_INFO) << L"Записан файл " << InmPathOfTable(*table) << L": записей " << conversion.records
                               << L", пропущено строк " << conversion.skipped;
}

void RunShortIrregularityTest(wxWindow* parent)
{
    const std::optional<std::wstring> table = ChooseTable(parent);
    if (!table)
        return;
    const std::wstring error = WriteShortIrregularityPage(*table);
    if (!error.empty())
        ReportFailure(error, parent);
}

void VAdminMainFrame::OnConvertTvemaCsvToInm(wxCommandEvent&)
{
    RunTableToInm(this, VSourceTableKind::TVEMA);
}

void VAdminMainFrame::OnConvertInfotransCsvToInm(wxCommandEvent&)
{
    RunTableToInm(this, VSourceTableKind::INFOTRANS);
}

void VAdminMainFrame::OnConvertCartCsvToInm(wxCommandEvent&)
{
    RunTableToInm(this, VSourceTableKind::TROLLEY);
}

void VAdminMainFrame::OnConvertInstituteCsvToInm(wxCommandEvent&)
{
    RunTableToInm(this, VSourceTableKind::INSTITUTE);
}

void VAdminMainFrame::OnShortIrregularityTest(wxCommandEvent&)
{
    RunShortIrregularityTest(this);
}
