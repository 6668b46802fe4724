/*
 * Writes picket.csv and wearsections.csv, each in two variants: one worked out from the marked
 * curves of the trip, the other copied record by record from the repair-assessment store. Both
 * variants of a table share one header array, so a column added or moved there has to be matched
 * in both row writers. The computed variants take their curves from ForEachWrittenCurve, which
 * filters them and supplies the number that goes into the id column. Each writer keeps the same
 * order: open, header, rows, close, then register the columns.
 */
#include "calclib/lirs/lirscurvetables.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsfpo.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/multidata/multidata.h"

#include <vector>

namespace {

const std::vector<std::wstring> PICKET_COLUMNS = {L"id",        L"PicketKm",  L"PicketNum", L"izn_s",
                                                  L"izn_max",   L"Savg",      L"Smax",      L"danp_pass",
                                                  L"danp_gruz", L"VLimP",     L"VLimGr"};
const std::vector<std::wstring> WEAR_SECTION_COLUMNS = {L"id",          L"S_Km",     L"S_m",   L"E_Km",  L"E_m",
                                                        L"Len_section", L"Wear_max", L"Porog", L"Thread"};
const wchar_t* const PICKET_DESCRIPTION = L"Попикетная информация по ширине колеи и износу";
const wchar_t* const WEAR_SECTION_DESCRIPTION = L"Участки износа с превышением порога";

// The repair-assessment wear sections, record by record.
void WriteWearSectionsFpoTable(VLIRS_Processor& processor)
{
    // The suffix goes into the text of a creation failure, which WriteWearSectionsFpo compares in
    // full; file name and suffix here must stay as that method spells them.
    VLIRS_CSV table(processor.PackageInfo, processor.packageFiles, processor.workFolder, L"wearsections.csv",
                    FPO_TABLE_SUFFIX);
    table.WriteHeader(WEAR_SECTION_COLUMNS);
    const VMultiData& store = processor.dataSet->GetRepairEstimation();
    const std::wstring prefix = L"ctrfpo.wearsections";
    // A missing or refused count arrives as 0: the loop is skipped, but the table is still closed
    // and its columns registered.
    const std::int64_t count = GetFpoRecordCount(store, prefix + L".recCount");
    for (std::int64_t i = 0; i < count; ++i)
    {
        const VFpoRecord record(store, prefix, static_cast<std::uint64_t>(i));
        // Kilometres are whole numbers, metres are rounded to whole ones and only the length keeps
        // a decimal, as in WriteWearSections. A field missing from the store prints as zero or an
        // empty cell, so the row keeps its nine cells.
        table << record.Int(L"id") << L";" << record.Int(L"S_Km") << L";" << FixedText(record.Double(L"S_m"), 0)
              << L";" << record.Int(L"E_Km") << L";" << FixedText(record.Double(L"E_m"), 0) << L";"
              << FixedText(record.Double(L"Len_section"), 1) << L";" << FixedText(record.Double(L"Wear_max"), 0)
              << L";" << FixedText(record.Double(L"Porog"), 0) << L";" << VLIRS_CSV::Cell(record.Text(L"Thread"))
              << L"\n";
    }
    table.Close(WEAR_SECTION_DESCRIPTION);
    AddColumnsNoDesc(processor, WEAR_SECTION_COLUMNS);
}

} // namespace

// The marks are checked before the position, and the first failure returns, so a curve gets at
// most one error record per call.
bool IsCurveWritable(VDataSet& dataSet, const VCurve& curve, std::uint64_t number)
{
    if (!curve.CheckMarks(true))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Кривая №" << number << L" имеет неверный порядок меток";
        return false;
    }
    if (!curve.IsInsideSection(dataSet))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Кривая №" << number << L" лежит за пределами границ пути";
        return false;
    }
    return true;
}

void ForEachWrittenCurve(VLIRS_Processor& processor,
                         const std::function<void(std::uint64_t number, const VCurve& curve)>& write)
{
    VDataSet& data = *processor.dataSet;
    const VCurveList& curves = data.GetCurveList(CURVE_MARKS);
    for (std::size_t p = 0; p < curves.GetCount(); ++p)
    {
        // The number is the position in the full list, so skipped curves leave gaps: of three
        // curves with the second on a side track, 1 and 3 are written. This keeps ids equal
        // between tables.
        const std::uint64_t number = p + 1;
        if (processor.sideTrackCurves.count(number) != 0)
            continue;
        const VCurve& curve = curves.GetItem(p);
        // The check runs anew on every pass over the list, so a rejected curve is logged once for
        // each table written this way.
        if (IsCurveWritable(data, curve, number))
            write(number, curve);
    }
}

void AddColumnsNoDesc(VLIRS_Processor& processor, const std::vector<std::wstring>& columns)
{
    for (const std::wstring& column : columns)
        processor.AddColumnNoDesc(column);
}

void VLIRS_Processor::WritePicketTable()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"picket.csv");
    table.WriteHeader(PICKET_COLUMNS);
    VDataSet& data = *dataSet;
    ForEachWrittenCurve(*this, [&](std::uint64_t number, const VCurve& curve) {
        // These two values belong to the whole curve, so they are worked out once and repeated on
        // each of its picket rows. The text already ends with a separator, which is why the speeds
        // follow it directly below.
        const std::wstring anpDiff = FixedText(curve.GetAnpDiff(data, SPEED_PASSENGER, 1), 2) + L";" +
                                     FixedText(curve.GetAnpDiff(data, SPEED_FREIGHT, 1), 2) + L";";
        // A curve without wear records adds no row, though it has passed the filter.
        for (const VCurvePicketWear& record : curve.GetWearSections(data))
            table << number << L";" << record.picket.km << L";" << record.picket.pk << L";"
                  << FixedText(record.avgWear, 0) << L";" << FixedText(record.maxWear, 0) << L";"
                  << FixedText(record.avgWidth, 1) << L";" << FixedText(record.maxWidth, 1) << L";" << anpDiff
                  << record.wearSpeeds.GetSpeed(SPEED_PASSENGER) << L";" << record.wearSpeeds.GetSpeed(SPEED_FREIGHT)
                  << L"\n";
    });
    table.Close(PICKET_DESCRIPTION);
    AddColumnsNoDesc(*this, PICKET_COLUMNS);
}

void VLIRS_Processor::WritePicketTableFpo()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"picket.csv", FPO_TABLE_SUFFIX);
    table.WriteHeader(PICKET_COLUMNS);
    const VMultiData& store = dataSet->GetRepairEstimation();
    const std::wstring prefix = L"ctrfpo.picket";
    const std::int64_t count = GetFpoRecordCount(store, prefix + L".recCount");
    for (std::int64_t i = 0; i < count; ++i)
    {
        const VFpoRecord record(store, prefix, static_cast<std::uint64_t>(i));
        table << record.Int(L"id") << L";" << record.Int(L"PicketKm") << L";" << record.Int(L"PicketNum") << L";";
        // The store's wear and width values all get one decimal, whereas WritePicketTable rounds
        // wear to whole numbers and keeps a decimal for width alone. The fields are listed in
        // header order, since the loop writes them as they come.
        for (const wchar_t* field : {L"izn_s", L"izn_max", L"Savg", L"Smax"})
            table << FixedText(record.Double(field), 1) << L";";
        for (const wchar_t* field : {L"danp_pass", L"danp_gruz"})
            table << FixedText(record.Double(field), 2) << L";";
        table << record.Int(L"VLimP") << L";" << record.Int(L"VLimGr") << L"\n";
    }
    table.Close(PICKET_DESCRIPTION);
    AddColumnsNoDesc(*this, PICKET_COLUMNS);
}

void VLIRS_Processor::WriteWearSections()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, L"wearsections.csv");
    table.WriteHeader(WEAR_SECTION_COLUMNS);
    VDataSet& data = *dataSet;
    const VAprinfo& aprinfo = data.GetAprinfo();
    // One curve can give several rows with the same id: first those of the outer rail, then those
    // of the inner one.
    ForEachWrittenCurve(*this, [&](std::uint64_t number, const VCurve& curve) {
        // The outer rail is the right one of a curve turning right, the left one otherwise.
        const bool turnsRight = curve.GetOrientation() == -1;
        // Pairs each wear parameter with the rail it describes: UNI_WEAR with the outer rail,
        // UNI_WEAR_UNLOADED with the inner one. For orientation -1 the first is "Правая" and the
        // second "Левая"; for any other value they swap.
        const std::pair<std::int32_t, const wchar_t*> rails[] = {
            {UNI_WEAR, turnsRight ? L"Правая" : L"Левая"},
            {UNI_WEAR_UNLOADED, turnsRight ? L"Левая" : L"Правая"}};
        for (const auto& [code, rail] : rails)
            for (const VCurveExtWearSection& section : curve.GetExtWearSections(data, code, true))
            {
                const VWayCoord start = aprinfo.GetRealCoord(section.start);
                const VWayCoord end = aprinfo.GetRealCoord(section.end);
                // The length comes from the section's own coordinates, not from the printed
                // metres, which start again at each kilometre. A section from km 12 m 990 to km 13
                // m 5 is 15 m long over a 1000 m kilometre, while its metres would subtract to
                // -985.
                table << number << L";" << start.km << L";" << FixedText(start.m, 0) << L";" << end.km << L";"
                      << FixedText(end.m, 0) << L";" << FixedText(section.end - section.start, 1) << L";"
                      << FixedText(section.maxValue, 0) << L";" << FixedText(section.threshold, 0) << L";" << rail
                      << L"\n";
            }
    });
    table.Close(WEAR_SECTION_DESCRIPTION);
    AddColumnsNoDesc(*this, WEAR_SECTION_COLUMNS);
}

// Runs the table writer and rewords a single failure, the one of creating the file; every other
// exception passes through unchanged.
void VLIRS_Processor::WriteWearSectionsFpo()
{
    // Has to equal the details of the creation failure character for character. If the file name
    // or the wording changes on one side alone, the comparison fails and the exception leaves with
    // its original text.
    const std::wstring failure = L"Не удалось создать файл wearsections.csv" + std::wstring(FPO_TABLE_SUFFIX);
    try
    {
        WriteWearSectionsFpoTable(*this);
    }
    catch (const VException& e)
    {
        // The receiver's documents know this failure by the file name misspelt.
        if (e.GetDetails() != failure)
            throw;
        // The message is kept and only the details are replaced.
        throw VSimpleException(e.GetMessage(),
                               L"Не удалось создать файл wearsecions.csv" + std::wstring(FPO_TABLE_SUFFIX), V_SOURCE);
    }
}
