/*
 * Turns one trip file into one statement file, reporting the outcome as a text that is empty on
 * success. Most operations follow the same path: Prepare opens the trip and loads the needed
 * codes, the data set or a helper fills a stream in memory, and Save puts that stream on disk.
 * Because the file is touched only at the end, a failure in Prepare leaves it alone.
 * WriteAprinfoDump is the exception, as its store writes to the path itself. The data set is
 * shared with the caller, so blocks loaded for one statement are still there for the next.
 */
#include "uilib/importexport/statementwriter.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/utf8stream.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"

// The data set is held by reference and must outlive the writer; the path and separator are the
// writer's own copies.
VStatementWriter::VStatementWriter(VDataSet& dataSet, const std::wstring& path, const std::wstring& separator)
    : dataSet(dataSet), path(path), separator(separator)
{
}

// Codes are loaded in the order listed, and the first failure ends the loop. An empty list only
// opens the trip.
std::wstring VStatementWriter::Prepare(const VFileName& trip, std::initializer_list<std::int32_t> codes)
{
    // A trip without a stored a-priori block opens too; only the codes the statement needs decide.
    if (!dataSet.OpenFile(trip, 1))
        return dataSet.GetLastError();
    for (std::int32_t code : codes)
    {
        // A block already in the data set is used as it is, so changes made to it in memory carry
        // into the statement.
        if (dataSet.IsLoaded(code) || dataSet.Load(code))
            continue;
        // An empty text means success to the callers, so a load that fails without a reason must
        // be given a message here; otherwise they would go on and write a table without its data.
        return dataSet.GetLastError().empty() ? NotLoadedMessage(code) : dataSet.GetLastError();
    }
    return std::wstring();
}

std::wstring VStatementWriter::Save(const VUtf8Stream& out) const
{
    if (!out.SaveToFile(path))
        return VBaseDataFile::SaveFileErrorText(path);
    return std::wstring();
}

// The thinning steps are passed on separately; as ReadThinning fills them, at most one is above
// zero.
std::wstring VStatementWriter::WriteMeasurements(const VFileName& trip, const std::set<std::int32_t>& codes,
                                                 const VThinning& thinning, const VWaySection& section,
                                                 int sidewayMode, bool hexCorrupt, VProgressBox* progress)
{
    std::wstring error = Prepare(trip, {ABS_COORD, APRINFO});
    if (!error.empty())
        return error;
    VUtf8Stream out(false);
    dataSet.ExportMeasurementsCsv(out, codes, thinning.frameStep, thinning.lengthStep, section, sidewayMode,
                                  hexCorrupt, separator, progress);
    return Save(out);
}

// Works in stages so that progress can name each one: the stored a-priori block, its rebuild from
// the database when there is one, then the statistics. Any stage that fails ends the call before
// the file is touched.
std::wstring VStatementWriter::WriteMeanSdTable(const VFileName& trip, const std::shared_ptr<VIBDatabase>& database,
                                                VMeanSdUnit unit, const std::array<bool, MEAN_SD_ITEM_COUNT>& checked,
                                                const VWaySection& section, VProgressBox* progress)
{
    if (progress != nullptr)
        progress->SetMessage(0, L"Загрузка априорной информации...");
    std::wstring error = Prepare(trip, {APRINFO});
    if (!error.empty())
        return error;
    // This runs after the Prepare above, which has opened the trip and loaded its stored block.
    // Its failure text comes from the a-priori information itself, not from GetLastError.
    if (database && !dataSet.LoadAprinfo(database, VTime(), 3))
        return dataSet.GetAprinfo().message;
    if (progress != nullptr)
        progress->SetMessage(0, L"Загрузка статистических характеристик...");
    error = Prepare(trip, {STATISTICS});
    if (!error.empty())
        return error;
    if (progress != nullptr)
        progress->SetMessage(0, L"Сохранение [0%%]");
    // The leading :: below is needed: inside the class the plain name finds this method, which
    // hides the free function.
    VUtf8Stream out(false);
    ::WriteMeanSdTable(out, dataSet.GetStatistics(), unit, checked, section, separator);
    return Save(out);
}

std::wstring VStatementWriter::WriteAprinfoDump(const VFileName& trip)
{
    // No code is asked for, since the dump reads the stored entries through GetMultiData rather
    // than the loaded a-priori information.
    std::wstring error = Prepare(trip, {});
    if (!error.empty())
        return error;
    // A VException raised while the entries are read or dumped becomes the returned text, so
    // callers handle it like any other failure.
    try
    {
        const VMultiData store = dataSet.GetMultiData(APRINFO);
        if (!store.SaveHtml(VFileName(path), L"APRINFO из файла", APRINFO, VMultiData::DUMP_HTML))
            return VBaseDataFile::SaveFileErrorText(path);
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    return std::wstring();
}

std::wstring VStatementWriter::WriteAprinfoReport(const VFileName& trip)
{
    std::wstring error = Prepare(trip, {APRINFO});
    if (!error.empty())
        return error;
    return Save(dataSet.GetAprinfo().GetHtmlReport(true, false));
}

std::wstring VStatementWriter::WriteCurveMarks(const VFileName& trip)
{
    std::wstring error = Prepare(trip, {CURVE_MARKS, ABS_COORD, APRINFO});
    if (!error.empty())
        return error;
    VUtf8Stream out(false);
    dataSet.ExportCurveMarks(out, separator, false);
    return Save(out);
}

std::wstring VStatementWriter::WriteWayMarkers(const VFileName& trip)
{
    std::wstring error = Prepare(trip, {APRINFO, WAY_MARKERS});
    if (!error.empty())
        return error;
    // The file has no header and no separator at the line end: a marker at 12.5 gives "12.500000",
    // the separator and its text. An empty marker list gives an empty file, which still counts as
    // success.
    VUtf8Stream out(false);
    const VWayMarkerList& markers = dataSet.GetWayMarkers();
    for (std::size_t i = 0; i < markers.GetCount(); ++i)
    {
        const VWayMarker& marker = markers.GetItem(i);
        // Fixed decimals as the other mark tables: the stream's own six digits would round the
        // metres and write coordinates past a thousand km in powers of ten.
        out << (ClassicFormat(L"%1$.6f") % marker.absCoord).str() << separator << CsvCell(marker.GetText(), separator);
        out.WriteNewLines(1);
    }
    return Save(out);
}

std::wstring VStatementWriter::WriteMeanSdStatement(const VFileName& trip, int mode)
{
    std::wstring error = Prepare(trip, {ABS_COORD, APRINFO});
    if (!error.empty())
        return error;
    VUtf8Stream out(false);
    dataSet.WriteHtmlSummary(out, mode, separator);
    return Save(out);
}

std::wstring VStatementWriter::WriteCoordinates(const VFileName& trip)
{
    // APRINFO is not required here, unlike for the curve and profile marks, so its absence does
    // not make Prepare turn the trip down.
    std::wstring error = Prepare(trip, {OP_MARKS, ABS_COORD});
    if (!error.empty())
        return error;
    VUtf8Stream out(false);
    dataSet.ExportCoordinates(out, separator);
    return Save(out);
}

std::wstring VStatementWriter::WriteProfileMarks(const VFileName& trip)
{
    std::wstring error = Prepare(trip, {PROF_MARKS, ABS_COORD, APRINFO});
    if (!error.empty())
        return error;
    VUtf8Stream out(false);
    dataSet.ExportProfileMarks(out, separator);
    return Save(out);
}

std::wstring VStatementWriter::WriteStatistics(const VFileName& trip)
{
    std::wstring error = Prepare(trip, {ABS_COORD, APRINFO});
    if (!error.empty())
        return error;
    VUtf8Stream out(false);
    dataSet.ExportStatisticsTable(out, separator);
    return Save(out);
}

std::wstring VStatementWriter::WriteZeroLine(const VFileName& trip, std::int32_t code)
{
    // Prepare's own text is dropped and its cause told apart by IsOpen: a trip that is not open
    // gives the data set's reason, while a code that did not load is named by its title.
    if (!Prepare(trip, {code}).empty())
    {
        if (!dataSet.IsOpen())
            return dataSet.GetLastError();
        return L"Не удалось загрузить параметр из файла: " + GetParameterTitle(code);
    }
    VUtf8Stream out(false);
    dataSet.GetZeroLine(code).WriteText(out, separator);
    return Save(out);
}
