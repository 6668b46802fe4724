/*
 * Turns a row about a switch, an insulated joint or a structure into a station object and its
 * point on a station way, and writes both. Three rules, one for each kind, share Opening and then
 * read their own fields; they change nothing in the database and leave an outcome and findings in
 * the row. ImportStationObjectRow picks the rule, journals the findings and acts on the outcome:
 * it deletes, passes over, or goes on to place the object. Placing has a fixed order: a
 * structure's axis, the way, the object, then the point, which needs the ids of both.
 */
#include "keeper/vekton/stationobjectrows.h"

#include "keeper/imports/importrun.h"
#include "keeper/vekton/structureaxis.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonimportcontext.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/measurements/loaderframe.h"

#include <cmath>
#include <exception>
#include <iterator>
#include <optional>

namespace
{

// The structure kinds by TYPE.
const wchar_t* const STRUCTURE_NAMES[] = {
    L"Не определено (возможно мост)", L"Мост безбалластный", L"Мост балластный", L"Тоннель", L"Путепровод", L"Переезд",
    L"Мост смешанного типа"};

constexpr std::int32_t JOINT_POINT_KIND = 26;
constexpr std::int32_t STRUCTURE_POINT_KIND = 100;
constexpr std::size_t NAME_LENGTH = 80;

// Sets the outcome together with the finding, so that no refusal goes untold, and hands the row
// back so that a rule can return it in one statement.
VStationObjectRow& Refuse(VStationObjectRow& row, VStationObjectFinding finding)
{
    row.outcome = VStationObjectRow::REFUSED;
    row.findings.push_back(std::move(finding));
    return row;
}

// A finding on the row's park and way.
VStationObjectFinding OnWay(const VStationObjectRow& row, int code, const std::wstring& text)
{
    // Reported under the park code, not under the direction the row came with.
    return {{'E', code, text}, row.park, row.way};
}

// Steps common to the object phases up to the phase's own fields: the row's codes, its id, the
// date filter and the deletion of an update, the way number; then, after between (a structure's
// type), the park. Anything but PLACED ends the row.
template <typename VBetween>
VStationObjectRow Opening(const VVektonRowFields& fields, const VParkMap& parks, const VStationObjectMode& mode,
                          VStationObjectKind kind, const wchar_t* idField, VBetween between)
{
    VStationObjectRow row;
    row.direction = fields.text(L"UP_NOM");
    row.way = fields.text(L"PUT_NOM");
    row.rowstamp = fields.text(L"ROWSTAMP");
    row.wayKey = row.direction + L" - " + row.way;
    // A six-character direction gets "00" to make a park code: "123456" becomes "12345600". A
    // longer one is taken as the park code itself.
    row.park = row.direction.size() == 6 ? row.direction + L"00" : row.direction;
    row.object.kind = kind;
    // A direction of five characters or fewer passes without a finding, before its id is even
    // read.
    if (row.direction.size() <= 5)
    {
        row.outcome = VStationObjectRow::SKIPPED;
        return row;
    }
    const std::wstring idText = fields.text(idField);
    const std::optional<std::int32_t> id = ReadVektonInt32(idText);
    if (!id)
        return Refuse(row,
                      {{'E', -4, L"Ошибочный ID у записи с ROWSTAMP = " + row.rowstamp,
                        L"Ошибочный ID: " + idText + L" Направление-путь: " + row.wayKey + L"RS: " + row.rowstamp},
                       L"",
                       L""});
    // The object and its point carry the same id; a deletion needs nothing more than this and the
    // kind.
    row.object.bpdId = *id;
    row.point.bpdId = *id;
    // A row no newer than the stored version is left before the deletion check, so an old deletion
    // has no effect either.
    if (mode.updateMode && !mode.ignoreDates && !IsNewerThanVersion(fields.text(L"HRONODATE"), mode.storedVersion))
    {
        row.outcome = VStationObjectRow::SKIPPED;
        return row;
    }
    // Comes before the way and park checks, so a deletion is carried out even when the row names
    // no way or an unknown park.
    if (mode.updateMode && fields.text(L"ISDELETE") == L"1")
    {
        row.outcome = VStationObjectRow::DELETION;
        return row;
    }
    if (row.way.empty())
        return Refuse(
            row, {{'E', -20, L"Пустой номер пути (Rowstamp: " + row.rowstamp + L")"}, row.park, L""});
    // Runs before the park lookup, so a structure with both a bad type and an unknown park is
    // refused for its type. When it returns false it has already set the refusal itself.
    if (!between(row))
        return row;
    const auto park = parks.find(WStringToUtf8(row.park));
    if (park == parks.end())
        return Refuse(row,
                      {{'E', -29, L"Парк " + row.park + L" не найден в БД ТОРВ-6. Путь " + row.way + L" не загружен."},
                       row.park,
                       L""});
    // The last step: a row that gets here keeps the outcome PLACED, and the phase goes on with its
    // own fields.
    row.object.parkId = park->second;
    return row;
}

const auto NOTHING_BETWEEN = [](VStationObjectRow&) { return true; };

// The object's name from the field, refused past what the column keeps.
bool SetName(VStationObjectRow& row, const std::wstring& field, const std::wstring& text)
{
    // A scratch row that only collects the findings of the length check; they are then moved over
    // to the station object's row with its park and way.
    VVektonRowResult check;
    if (VektonTextValue(field, text, NAME_LENGTH, check))
    {
        row.object.name = text;
        return true;
    }
    for (const VVektonFinding& finding : check.findings)
        Refuse(row, {finding, row.park, row.way});
    return false;
}

} // namespace

VStationObjectRow SwitchObjectRow(const VVektonRowFields& fields, const VParkMap& parks,
                                  const VStationObjectMode& mode)
{
    // Anything but PLACED has its outcome and findings complete, so it goes back as it is.
    VStationObjectRow row = Opening(fields, parks, mode, VStationObjectKind::SWITCH, L"STRID", NOTHING_BETWEEN);
    if (row.outcome != VStationObjectRow::PLACED)
        return row;
    const std::wstring place = L". Путь " + row.way + L", направление " + row.park + L".";
    const std::wstring rs = L"RS: " + row.rowstamp;
    const std::wstring nom = fields.text(L"NOM");
    if (nom.empty())
    {
        const std::wstring text = L"Пустой номер стрелки" + place;
        return Refuse(row, {{'E', -20, text}, row.park, row.way, rs});
    }
    if (!SetName(row, L"NOM", nom))
        return row;
    // A field that is no whole number.
    const auto bad = [&](const wchar_t* label, const wchar_t* field) -> VStationObjectRow& {
        // The short text goes to the journal, which has the park and way in fields of their own;
        // the log gets the longer one with the place added.
        const std::wstring text = label + fields.text(field);
        return Refuse(row, {{'E', -7, text, text + place}, row.park, row.way, rs});
    };
    const std::optional<std::int32_t> otb = ReadVektonInt32(fields.text(L"OTB"));
    if (!otb)
        return bad(L"Ошибочный признак отвода: ", L"OTB");
    // OTB 2 gives side -1, 3 gives 1, and any other whole number gives 0 without a refusal.
    row.point.side = *otb == 2 ? -1 : *otb == 3 ? 1 : 0;
    const std::optional<std::int32_t> posh = ReadVektonInt32(fields.text(L"POSH"));
    if (!posh)
        return bad(L"Ошибочное положение: ", L"POSH");
    // Also keeps the index into POINT_KINDS within its two rows.
    if (*posh != 1 && *posh != 2)
        return Refuse(row, {{'E', -18, L"Положение стрелки не определено.", L"Положение стрелки не определено" + place},
                            row.park,
                            row.way,
                            rs});
    // By position, then side -1, 1, 0.
    static const std::int32_t POINT_KINDS[2][3] = {{12, 14, 10}, {11, 13, 9}};
    // POSH 1 with OTB 3 has side 1, so row 0, column 1: 14. POSH 2 with OTB 2 has side -1, so row
    // 1, column 0: 11. POSH 2 with OTB 1 has side 0, so row 1, column 2: 9.
    row.point.pointKind = POINT_KINDS[*posh - 1][row.point.side == -1 ? 0 : row.point.side == 1 ? 1 : 2];
    const std::optional<std::int32_t> km = ReadVektonInt32(fields.text(L"KM"));
    if (!km)
        return bad(L"Ошибочный километр: ", L"KM");
    const std::optional<std::int32_t> m = ReadVektonInt32(fields.text(L"M"));
    if (!m)
        return bad(L"Ошибочный метр: ", L"M");
    row.point.km = *km;
    row.point.m = *m;
    return row;
}

VStationObjectRow InsulatedJointObjectRow(const VVektonRowFields& fields, const VParkMap& parks,
                                          const VStationObjectMode& mode)
{
    VStationObjectRow row =
        Opening(fields, parks, mode, VStationObjectKind::INSULATED_JOINT, L"ISOID", NOTHING_BETWEEN);
    if (row.outcome != VStationObjectRow::PLACED)
        return row;
    // A joint takes its id text as its name; Opening has already refused the row if that text is
    // no whole number.
    row.object.name = fields.text(L"ISOID");
    row.point.pointKind = JOINT_POINT_KIND;
    // Refuses the row itself when the field is bad, so the callers below only have to return. The
    // first bad field ends the rule, and a row gets one such finding at most.
    const auto read = [&](const wchar_t* label, const wchar_t* field) {
        const std::optional<std::int32_t> value = ReadVektonInt32(fields.text(field));
        if (!value)
        {
            VStationObjectFinding finding =
                OnWay(row, -7, label + fields.text(field) + L" Направление-путь: " + row.wayKey);
            finding.debugText = L"RS: " + row.rowstamp;
            Refuse(row, std::move(finding));
        }
        return value;
    };
    const std::optional<std::int32_t> km = read(L"Ошибочный километр: ", L"KM");
    if (!km)
        return row;
    const std::optional<std::int32_t> m = read(L"Ошибочный метр: ", L"M");
    if (!m)
        return row;
    row.point.km = *km;
    row.point.m = *m;
    return row;
}

VStationObjectRow StructureObjectRow(const VVektonRowFields& fields, const VParkMap& parks,
                                     const VStationObjectMode& mode)
{
    // Called by Opening once the id is set, because the name is built from both: TYPE 3 with id
    // 512 is named "Тоннель 512".
    const auto kindOf = [&](VStationObjectRow& row) {
        const std::wstring type = fields.text(L"TYPE");
        const std::optional<std::int32_t> kind = ReadVektonInt32(type);
        // A text that is no number gives -7, a number outside 0 to 6 gives -18. The upper bound
        // follows the size of STRUCTURE_NAMES, so the index below stays within the table.
        if (!kind || *kind < 0 || *kind >= static_cast<std::int32_t>(std::size(STRUCTURE_NAMES)))
        {
            Refuse(row, OnWay(row, kind ? -18 : -7,
                              L"Ошибочный тип ИССО: " + type + L" Направление-путь: " + row.wayKey + L" Rowstamp: " +
                                  row.rowstamp));
            return false;
        }
        row.object.name = STRUCTURE_NAMES[*kind] + std::wstring(L" ") + std::to_wstring(row.object.bpdId);
        return true;
    };
    VStationObjectRow row = Opening(fields, parks, mode, VStationObjectKind::STRUCTURE, L"ISSOEXTID", kindOf);
    if (row.outcome != VStationObjectRow::PLACED)
        return row;
    row.point.pointKind = STRUCTURE_POINT_KIND;
    struct VEnd
    {
        const wchar_t* field;
        const wchar_t* label;
    };
    // The order is fixed by the use below: places 0 and 1 make the start, 2 and 3 the end. It also
    // decides which bad field is told when several are bad.
    static const VEnd ENDS[] = {{L"BEGIN_KM", L"Ошибочный начальный километр: "},
                                {L"BEGIN_M", L"Ошибочный начальный метр: "},
                                {L"END_KM", L"Ошибочный конечный километр: "},
                                {L"END_M", L"Ошибочный конечный метр: "}};
    std::int32_t values[std::size(ENDS)] = {};
    for (std::size_t i = 0; i < std::size(ENDS); ++i)
    {
        const std::optional<std::int32_t> value = ReadVektonInt32(fields.text(ENDS[i].field));
        if (!value)
        {
            VStationObjectFinding finding = OnWay(row, -7,
                                                  ENDS[i].label + fields.text(ENDS[i].field) + L" Направление-путь: " +
                                                      row.wayKey + L" Rowstamp: " + row.rowstamp);
            // The text already names the rowstamp, so the journal's own rowstamp field is left
            // empty.
            finding.finding.withRowstamp = false;
            return Refuse(row, std::move(finding));
        }
        values[i] = *value;
    }
    row.start = VWayCoord(values[0], static_cast<float>(values[1]));
    row.end = VWayCoord(values[2], static_cast<float>(values[3]));
    return row;
}

namespace
{

// The log takes the finding's own log text where there is one and the journal text otherwise. A
// finding that is not journalled still reaches the log.
void Journal(VSrvReporter& journal, const VStationObjectRow& row, const VStationObjectFinding& placed)
{
    const VVektonFinding& finding = placed.finding;
    VLogStream(finding.logLevel) << (finding.logText.empty() ? finding.text : finding.logText);
    if (!placed.debugText.empty())
        VLogStream(LOG_LEVEL_DEBUG) << placed.debugText;
    if (finding.journalled)
        journal.Report(finding.type, finding.code, finding.text, placed.direction, placed.way, "",
                       finding.withRowstamp ? row.rowstamp : L"");
}

// A write the database refused.
void Refused(VSrvReporter& journal, const VStationObjectRow& row, const VException& failure, const std::string& sql)
{
    // Tells the failure only; the caller decides the outcome. The SQL goes to the debug log and
    // into the journal row.
    VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
    VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
    journal.Report('E', -32766, LoaderFailureReason(failure), row.park, row.way, sql, L"");
}

} // namespace

VParkRowOutcome ImportStationObjectRow(VStationObjectKind kind, VVektonImportContext& context,
                                       VStationWayObjects& objects, const VVektonRowFields& fields,
                                       const VParkMap& parks, VSrvReporter& journal, const VStationObjectMode& mode)
{
    VStationObjectRow row = kind == VStationObjectKind::SWITCH            ? SwitchObjectRow(fields, parks, mode)
                            : kind == VStationObjectKind::INSULATED_JOINT ? InsulatedJointObjectRow(fields, parks, mode)
                                                                          : StructureObjectRow(fields, parks, mode);
    // Done before the outcome is looked at, so a row the rule refused can simply return REFUSED
    // further down, already told.
    for (const VStationObjectFinding& finding : row.findings)
        Journal(journal, row, finding);
    VIBTransaction& transaction = *context.transaction;
    if (row.outcome == VStationObjectRow::DELETION)
    {
        try
        {
            objects.Delete(kind, row.object.bpdId);
        }
        catch (const VException& e)
        {
            // A failure that is no refusal of this row goes on to the caller; only a refused
            // deletion becomes a warning here.
            ThrowUnlessRowRefusal(e);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            journal.Report('W', -5, L"Ошибка удаления записи с ROWSTAMP = " + row.rowstamp, L"", L"", "", row.rowstamp);
            return VParkRowOutcome::REFUSED;
        }
        return VParkRowOutcome::PASSED;
    }
    // A skipped row counts as passed, like a finished deletion, not as refused.
    if (row.outcome == VStationObjectRow::SKIPPED)
        return VParkRowOutcome::PASSED;
    if (row.outcome != VStationObjectRow::PLACED)
        return VParkRowOutcome::REFUSED;

    // Only a structure comes with two ends instead of a point: its kilometre and metre are worked
    // out here and must be set before WritePoint.
    if (kind == VStationObjectKind::STRUCTURE)
    {
        // A failure of the axis passes the row over, the next rows may still be placed; a failure
        // of the database itself ends the import.
        std::wstring reason;
        try
        {
            std::int32_t length = 0;
            const VWayCoord middle =
                GetStructureAxis(context, transaction, length, row.direction, row.way, row.start, row.end);
            // Assigned only after GetStructureAxis has returned, so after a failure the length is
            // still unset, which the check below takes as the sign of it.
            row.object.length = length;
            row.point.km = static_cast<std::int32_t>(middle.km);
            // Rounded to the nearest whole metre, halves away from zero: 37.5 becomes 38.
            row.point.m = static_cast<std::int32_t>(std::lround(middle.m));
        }
        catch (const VException& e)
        {
            ThrowUnlessRowRefusal(e);
            reason = e.GetFullDescription();
        }
        catch (const std::exception& e)
        {
            reason = Utf8ToWString(e.what());
        }
        if (!row.object.length)
        {
            Journal(journal, row,
                    OnWay(row, -31,
                          L"Не удалось определить ось и длину ИССО. Направление-путь: " + row.wayKey + L" Rowstamp: " +
                              row.rowstamp));
            VLogStream(LOG_LEVEL_DEBUG) << reason;
            return VParkRowOutcome::REFUSED;
        }
    }

    std::optional<std::int64_t> way;
    std::wstring lookupFailure;
    // A lookup that throws is treated like a way that was not found: the row is refused with -30
    // and the next rows go on. Only the debug log keeps the reason of the failure.
    try
    {
        way = objects.FindWay(row.object.parkId, row.way);
    }
    catch (const std::exception& e)
    {
        lookupFailure = L"std::exception: " + Utf8ToWString(e.what());
    }
    if (!way)
    {
        const std::wstring text = L"Не удалось найти станционный путь " + row.wayKey;
        VLogStream(LOG_LEVEL_ERROR) << text;
        VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << row.rowstamp;
        if (!lookupFailure.empty())
            VLogStream(LOG_LEVEL_DEBUG) << lookupFailure;
        journal.Report('E', -30, text, row.park, row.way, "", row.rowstamp);
        return VParkRowOutcome::REFUSED;
    }
    // The way belongs to the point, not to the object, which knows only its park; it has to be set
    // before the point is written.
    row.point.wayId = *way;
    try
    {
        // The object is written first, because the id this returns is what ties the point to it.
        row.point.objectId = objects.WriteObject(row.object);
    }
    catch (const VException& e)
    {
        ThrowUnlessRowRefusal(e);
        Refused(journal, row, e, VStationWayObjects::SqlOf(row.object));
        return VParkRowOutcome::REFUSED;
    }
    // Has its own try so that the journal row of a refusal shows the SQL of the point and not that
    // of the object.
    try
    {
        objects.WritePoint(row.point);
    }
    catch (const VException& e)
    {
        ThrowUnlessRowRefusal(e);
        Refused(journal, row, e, VStationWayObjects::SqlOf(row.point));
        return VParkRowOutcome::REFUSED;
    }
    // Reached only when both the object and its point were accepted.
    return VParkRowOutcome::WRITTEN;
}
