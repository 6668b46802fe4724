/*
 * Builds XML reports into the chosen folder and delivers each by HTTP or, failing that, by FTP.
 * Both exports read the selection from the context, apply the parameters to the builder before a
 * build and ask for the result path after it. The single export can end at the size check or the
 * preview before anything is sent. The export by kilometres first reads the covered kilometres
 * from the database, then builds and sends a file for each and collects the paths that were not
 * taken.
 */
#include "admin/vektonexport.h"

#include "admin/reportforms.h"
#include "admin/triplisttext.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "calclib/options/exportoptions.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/reports/htmltransform.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/messages/messagebox.h"
#include "uilib/upload/exportfilesize.h"
#include "uilib/upload/ftpupload.h"
#include "uilib/upload/webserviceupload.h"

#include <boost/format.hpp>

#include <wx/defs.h>

#include <locale>
#include <map>
#include <stdexcept>

bool SendExportFile(const std::wstring& path, const VXMLReportBuilder& builder, bool showFtpMessages)
{
    if (PostFileHTTP(path, builder.GetHttpAddress()))
        return true;
    return UploadFileFTP(path, builder.GetFtpAddress(), builder.GetFtpDirectory(), builder.GetFtpUser(),
                         builder.GetFtpPassword(), showFtpMessages);
}

void RunVektonExport(VXMLReportBuilder& builder, const std::wstring& folder, const VReportContext& context)
{
    const VReportSelection selection = context.readSelection();
    builder.SetPreviewHandler(context.services.newPreview(context.parent));
    const std::unique_ptr<VProgressInterface> progress = context.progress(1, L"Формирование отчета", true);
    const VExportOptions& options = VSingleton<VExportOptions>::Instance();
    ApplyParameters(builder, ReportParameters(VReportCommand::EXPORT, selection, options));
    builder.SetRawImageData(true);
    const std::string xml = builder.BuildReport(folder, std::wstring(), context.database, progress.get());
    const std::wstring path = ResultPath(builder);
    // The file is written before the size check and the preview, so an export that ends at either
    // of them still leaves it in the folder.
    if (!WriteFileAtomically(WStringToUtf8(path), xml))
        throw std::runtime_error(WStringToUtf8((boost::wformat(L"Не удалось открыть файл (%1%)") % path).str()));
    // An empty text doubles as the sign for no preview: with UPLOAD_PREVIEW at "Нет" it stays
    // empty and the file is sent without asking.
    std::string html;
    if (!options.GetOption(L"UPLOAD_PREVIEW").IsValue(L"Нет"))
        html = ExportPreviewHtml(xml, builder.GetXsl(), builder.GetName());
    if (!CheckExportFileSize(path))
        return;
    if (!html.empty() && !context.services.showUploadPreview(context.parent, html, builder.GetName()))
        return;
    // UploadFileFTP shows a box of its own for every outcome once it has a server to try.
    if (!SendExportFile(path, builder, true) && !TrimCopy(builder.GetHttpAddress()).empty() &&
        TrimCopy(builder.GetFtpAddress()).empty())
        ShowMessageBox((boost::wformat(FILE_NOT_SENT) % path).str(), L"Ошибка", wxOK | wxICON_ERROR, context.parent);
}

namespace {

// The covered kilometres and, for each, the selected trips on its way, in the order selected.
std::vector<VKilometreRow> CoveredKilometres(const VReportContext& context, const std::vector<std::wstring>& trips)
{
    // Declared outside the block, because the rows are read after the transaction has ended.
    VIBDataHandlerParameter kilometres;
    VIBDataHandlerParameter ways;
    {
        VTransactionGuard transaction(*context.database, VTransactionGuard::VKind::ReadOnly);
        context.database->ExecuteSelectWithParams(transaction.Get(), CoveredKilometresQuery(trips.size()),
                                                  TripNameCells(trips), kilometres);
        context.database->ExecuteSelectWithParams(transaction.Get(), TripWayIdsQuery(trips.size()),
                                                  TripNameCells(trips), ways);
        transaction.Commit();
    }
    // Ways from the two queries are compared as text, so both must be converted under the same
    // locale; the classic one does not group digits.
    const std::locale& classic = std::locale::classic();
    // Trip name to way; a trip that comes in several rows keeps the way of the last.
    std::map<std::wstring, std::wstring> wayOfTrip;
    for (std::size_t t = 0; t < ways.GetRowCount(); ++t)
        wayOfTrip[ways.GetValue(t, 0).ToString(classic)] = ways.GetValue(t, 1).ToString(classic);
    std::vector<VKilometreRow> rows;
    for (std::size_t k = 0; k < kilometres.GetRowCount(); ++k)
    {
        // Columns 1 to 3 go into the row. Column 0, the way, serves only to find the trips below.
        VKilometreRow row{kilometres.GetValue(k, 1).ToString(classic), kilometres.GetValue(k, 2).ToString(classic),
                          kilometres.GetValue(k, 3).ToString(classic), {}};
        const std::wstring way = kilometres.GetValue(k, 0).ToString(classic);
        // Walks the selection and not the map, which is sorted by name: trips B and A on the same
        // way stay B, A. A trip without a way is passed over, and a kilometre that matches no trip
        // keeps its row with an empty list.
        for (const std::wstring& trip : trips)
            if (const auto found = wayOfTrip.find(trip); found != wayOfTrip.end() && found->second == way)
                row.trips.push_back(trip);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

void RunVektonExportByKm(VXMLReportBuilder& builder, const std::wstring& folder, const VReportContext& context)
{
    const VReportSelection selection = context.readSelection();
    builder.SetPreviewHandler(context.services.newPreview(context.parent));
    const std::unique_ptr<VProgressInterface> progress = context.progress(1, L"Формирование отчета", true);
    const std::vector<VKilometreRow> kilometres = CoveredKilometres(context, selection.trips);
    const VExportOptions& options = VSingleton<VExportOptions>::Instance();
    std::vector<std::wstring> undelivered;
    // Runs on both ways out, after the loop and from the catch. The second number is the count of
    // covered kilometres, not of those tried: two files not taken before a stop at the fifth of
    // seven kilometres read "2 из 7".
    const auto showUndelivered = [&]
    {
        if (undelivered.empty())
            return;
        std::wstring text = (boost::wformat(UNDELIVERED_FILES) % undelivered.size() % kilometres.size()).str();
        for (const std::wstring& path : undelivered)
            text += L"\n" + path;
        ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, context.parent);
    };
    try
    {
        for (std::size_t k = 0; k < kilometres.size(); ++k)
        {
            ApplyParameters(builder, ReportParameters(VReportCommand::EXPORT_BY_KM, selection, options, &kilometres[k], k));
            builder.SetRawImageData(true);
            builder.MakeReportFile(folder, std::wstring(), context.database, progress.get(), 2);
            // Dropped once the first file is built, so the builds from k = 1 on have no preview
            // handler.
            builder.SetPreviewHandler(nullptr);
            const std::wstring path = ResultPath(builder);
            // A file that is not taken does not end the loop, unlike a build that throws.
            if (!SendExportFile(path, builder, false))
                undelivered.push_back(path);
        }
    }
    catch (...)
    {
        // A later kilometre that fails, or a stop, must not hide the earlier files that did not
        // arrive: they are named before the failure is reported.
        showUndelivered();
        throw;
    }
    showUndelivered();
}
