/*
 * Writes deviations.csv either from the trip's stored oversteps or from the records of the
 * repair-assessment store. Both writers take the header and the column registration from COLUMNS,
 * and each builds its rows by hand in that order, so a change to the array needs the same change
 * in both loops. They also share the option that drops unsupported codes and the name lookup in
 * GetDeviationName. The stored oversteps must be loaded before WriteDeviations, and the repair
 * assessment before WriteDeviationsFpo.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/core/singleton.h"
#include "baselib/tables/overstepgroups.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsfpo.h"
#include "calclib/lirs/lirsside.h"
#include "calclib/options/exportoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/oversteps/pitoversteps.h"
#include "t6flib/multidata/multidata.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const wchar_t* const FILE_NAME = L"deviations.csv";
const wchar_t* const RECORD_PREFIX = L"grkfpo.deviations";
const wchar_t* const RECORD_COUNT_KEY = L"grkfpo.deviations.recCount";
// The joint gaps of 25 to 30 mm, left and right, for which the receiver wants points anyway.
const std::uint32_t GAP_LEFT = 21;
const std::uint32_t GAP_RIGHT = 22;

bool IsOptionOn(const wchar_t* key)
{
    return VSingleton<VExportOptions>::Instance().GetOption(key).IsValue(L"Да");
}

// A code counts as rated when it is in at least one of the three category sets. Only
// WriteDeviations asks this; the store's records are taken without it.
bool IsRatedCode(std::int32_t code)
{
    return MAIN_CATEGORY_CODES.count(code) != 0 || CURVE_CATEGORY_CODES.count(code) != 0 ||
           EXTRA_CATEGORY_CODES.count(code) != 0;
}

// The columns before the point's three, in file order, with their descriptions (none for two).
const std::pair<const wchar_t*, const wchar_t*> COLUMNS[] = {
    {L"Direction", L"Направление/Станция"},
    {L"Way", L"Номер пути"},
    {L"km", L"Километр"},
    {L"m", L"Метр"},
    {L"dlen", L"Длина"},
    {L"dtype", L"Неисправность"},
    {L"pdcount", L"Количество"},
    {L"Step", L"Степень"},
    {L"pampl", L"Амплитуда"},
    {L"pspeedogr", L"Ограничение скорости"},
    {L"pthread", L"Нить"},
    {L"corr", L"Причина корректировки"},
    {L"Type_corr", nullptr},
    {L"OBall", L"Балл по отступлению"},
    {L"norma", L"Нормативное значение"},
    {L"ismost", L"1, если расположен на мосту"},
    {L"isstr", L"1, если расположен на стрелке"},
    {L"isstk", L"1, если расположен в зоне изостыка"},
    {L"iskriv", L"1, если расположен на кривой"},
    {L"panp", L"Динамическое ускорение"},
    {L"img", nullptr},
};

void WriteHeader(VLIRS_CSV& table)
{
    std::vector<std::wstring> names;
    for (const auto& column : COLUMNS)
        names.emplace_back(column.first);
    // The coordinate names are not in COLUMNS because RegisterColumns adds them through
    // AddCoordColumns; both put them last.
    names.insert(names.end(), {L"Lat", L"Lon", L"Alt"});
    table.WriteHeader(names);
}

// The columns in header order with their descriptions, after the table is closed.
void RegisterColumns(VLIRS_Processor& processor)
{
    for (const auto& [name, description] : COLUMNS)
    {
        // A null description marks a column registered by name alone, so it must be tested before
        // the call.
        if (description)
            processor.AddColumn(name, description);
        else
            processor.AddColumnNoDesc(name);
    }
    processor.AddCoordColumns();
}

// A coordinate of a repair-assessment record by the pattern when the key is there, else "0".
std::wstring FpoCoordinate(const VFpoRecord& record, std::wstring_view field)
{
    // Has tells an absent key from a stored zero, which Double alone would both return as 0.
    return record.Has(field) ? FixedText(record.Double(field), 6) : std::wstring(L"0");
}

} // namespace

// An empty result means the code has no fixed name, and both writers then fall back to the type
// text of the overstep or record. Code 90 gives "ДН проф" whatever that text says.
std::wstring VLIRS_Processor::GetDeviationName(std::int32_t code)
{
    static const std::unordered_map<std::int32_t, std::wstring> names = {{90, L"ДН проф"}};
    const auto found = names.find(code);
    return found != names.end() ? found->second : std::wstring();
}

// Turns each stored overstep that passes the filters into one row. An excluded overstep is still
// written, with its reason and mark, while one of correction kind 1 is left out.
void VLIRS_Processor::WriteDeviations()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, FILE_NAME);
    WriteHeader(table);
    // Exclusion has to come before the loop, since the rows read IsExcluded for the reason and
    // mark columns. It is skipped when the side tracks were not loaded.
    VOverstepAnalysisList& stored = dataSet->GetOverstepAnalysis();
    // The data set's oversteps keep the exclusion.
    if (sidewaysLoaded)
        dataSet->GetSideways().ExcludeOversteps(stored, dataSet->GetAbsCoord());
    const bool supportedOnly = IsOptionOn(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS");
    const bool forceGapPoints = IsOptionOn(L"LIRS_DEVIATIONS_FORCE_BALL_FOR_ZAZOR_25_30");
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const std::wstring direction = VLIRS_CSV::Cell(dataSet->GetDirCode());
    const std::wstring way = VLIRS_CSV::Cell(dataSet->GetWayCode());
    for (const VOverstepAnalysisList::VEntry& entry : stored.GetEntries())
    {
        const VOverstepAnalysis& overstep = *entry;
        if (overstep.GetNumberInRow() != 0)
            continue;
        const std::uint32_t code = overstep.GetCode();
        if (!IsRatedCode(static_cast<std::int32_t>(code)))
            continue;
        if (supportedOnly && supportedOverstepCodes.count(static_cast<std::int32_t>(code)) == 0)
            continue;
        if (overstep.GetCorrectionKind() == 1)
            continue;
        // Kilometre, metre, curve flag and satellite position all refer to the middle of the
        // overstep: a start of 1200 and a length of 10 give 1205.
        const double centre = overstep.GetStart() + overstep.GetLength() / 2;
        const VWayCoord place = aprinfo.GetRealCoord(centre);
        std::wstring name = GetDeviationName(static_cast<std::int32_t>(code));
        // Type text goes through Cell before it enters the row; the fixed names are written as
        // they are.
        if (name.empty())
            name = VLIRS_CSV::Cell(overstep.GetFullTypeText());
        table << direction << L';' << way << L';' << place.km << L';' << FixedText(place.m, 0) << L';'
              << overstep.GetLength() << L';' << name << L';' << overstep.GetAmount() << L';'
              << overstep.GetDegreeText() << L';' << FixedText(overstep.GetValue(), 1) << L';'
              << (overstep.HasRestriction() ? FormatRestrictionSpeeds(overstep.GetRestriction()) : L"-/-") << L';'
              << LirsSideText(overstep.GetSide()) << L';'
              << (overstep.IsExcluded() ? VLIRS_CSV::Cell(overstep.GetExclReason()) : std::wstring()) << L';';
        // For the two gap codes with the option on, "?" takes the place of the exclusion mark and
        // fixed points that of the penalty: 50 with a speed restriction, 20 without. Both branches
        // must write exactly two cells, Type_corr and OBall, or the rest of the row shifts.
        if (forceGapPoints && (code == GAP_LEFT || code == GAP_RIGHT))
            table << L"?;" << (overstep.HasRestriction() ? L"50" : L"20") << L';';
        else
            table << (overstep.IsExcluded() ? GetExclusionMark(overstep) : std::wstring()) << L';'
                  << overstep.GetPenaltyText() << L';';
        // Bridge and insulated joint are bits of the overstep type, whereas the switch flag is
        // found by looking for "стр." in the comment. The three separators after the curve flag
        // end that cell and leave panp and img empty.
        table << FixedText(overstep.GetNorma(), 2) << L';'
              << ((overstep.GetType() & OVERSTEP_BRIDGE_VARIANT) ? L'1' : L'0')
              << L';' << (overstep.HasComment(L"стр.", false) ? L'1' : L'0') << L';'
              << ((overstep.GetType() & OVERSTEP_INSULATED_JOINT_VARIANT) ? L'1' : L'0') << L';'
              << (aprinfo.IsOnPassportCurve(centre) ? L'1' : L'0') << L";;;"
              << FormatLatLonAlt(dataSet->GetGpsPoint(centre), false) << L'\n';
    }
    table.Close(L"Отступления ГРК");
    RegisterColumns(*this);
}

// Copies the store's records into the same columns. Apart from the supported-code option nothing
// is filtered: exclusion, numbering in a row and rated codes are not looked at.
void VLIRS_Processor::WriteDeviationsFpo()
{
    VLIRS_CSV table(PackageInfo, packageFiles, workFolder, FILE_NAME, FPO_TABLE_SUFFIX);
    WriteHeader(table);
    const bool supportedOnly = IsOptionOn(L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS");
    const VMultiData& store = dataSet->GetRepairEstimation();
    const std::int64_t count = GetFpoRecordCount(store, RECORD_COUNT_KEY);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const VFpoRecord record(store, RECORD_PREFIX, static_cast<std::uint64_t>(i));
        // A record without dcode reads as code 0, which has no fixed name, so its name comes from
        // dtype.
        const auto code = static_cast<std::int32_t>(record.Int(L"dcode"));
        if (supportedOnly && supportedOverstepCodes.count(code) == 0)
            continue;
        std::wstring name = GetDeviationName(code);
        if (name.empty())
            name = VLIRS_CSV::Cell(record.Text(L"dtype"));
        // Field names here are the store's keys and differ in places from the header: "way" fills
        // Way, and "Long" below fills Lon.
        table << VLIRS_CSV::Cell(record.Text(L"Direction")) << L';' << VLIRS_CSV::Cell(record.Text(L"way")) << L';'
              << record.Int(L"km") << L';'
              << FixedText(record.Double(L"m"), 0) << L';' << FixedText(record.Double(L"dlen"), 0) << L';'
              << name << L';' << record.Int(L"pdcount") << L';' << VLIRS_CSV::Cell(record.Text(L"Step")) << L';'
              << FixedText(record.Double(L"pampl"), 1) << L';'
              << VLIRS_CSV::Cell(record.Speeds(L"pspeedogr").ToString()) << L';' << LirsSideText(record.Int(L"pthread"))
              << L';';
        for (const wchar_t* field : {L"corr", L"Type_corr"})
            table << (record.Has(field) ? VLIRS_CSV::Cell(record.Text(field)) : std::wstring()) << L';';
        // Without the key the cell stays empty, so missing points are not shown as 0; the
        // separator that ends the cell is written either way.
        if (record.Has(L"OBall"))
            table << record.Int(L"OBall");
        table << L';' << FixedText(record.Double(L"norma"), 2) << L';';
        for (const wchar_t* field : {L"ismost", L"isstr", L"isstk", L"iskriv"})
            table << record.Int(field) << L';';
        // The two separators stand for the empty panp and img cells.
        table << L";;" << FpoCoordinate(record, L"Lat") << L';' << FpoCoordinate(record, L"Long") << L';'
              << FpoCoordinate(record, L"Alt") << L'\n';
    }
    table.Close(L"Отступления ГРК");
    RegisterColumns(*this);
}
