/*
 * Reads each non-standard kilometre of the package into one row of kilometre, bounds, length and
 * rowstamp. NonStandardKmStep describes file and table to the frame and names NonStandardKmRow as
 * the rule; the rule ends at the first bad field through Refused, which words the log line.
 * ImportKm is the way in: it suspends the kilometres' trigger and only then runs the step.
 */
#include "keeper/vekton/nonstandardkmstep.h"

#include "keeper/imports/importperiods.h"
#include "keeper/vekton/vektonreadings.h"

#include <utility>

namespace
{

// The refusal of a kilometre whose field is no number: the journal keeps the field's text, the log
// line says which kilometre of which way is lost.
VVektonRowResult Refused(VVektonRowResult row, const VVektonRowFields& fields, const std::wstring& prefix,
                         const std::wstring& value)
{
    row.refused = true;
    row.values.clear();
    VVektonFinding finding = VektonFinding('E', -7, prefix + value, false);
    // The way is named from the row's own fields, so the rule needs no way key. The kilometre is
    // added only when row.km is set, that is when KM itself was readable and a later field was the
    // bad one.
    finding.logText = prefix + value + L". Путь " + fields.text(L"PUT_NOM") + L", направление " +
                      fields.text(L"UP_NOM") + (row.km ? L", километр №" + fields.text(L"KM") : L"") +
                      L". Данный километр не загружен.";
    row.findings.push_back(std::move(finding));
    return row;
}

} // namespace

const VVektonStep& NonStandardKmStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::KM;
        s.name = "ImportKm";
        s.file = L"KM";
        s.rowElement = L"km";
        s.entityName = "km";
        s.title = L"Нестандартные километры";
        s.noun = L"нестандартных километров";
        s.table = "TPL_NST_KM";
        s.idField = L"KMID";
        s.journalPosition = true;
        s.columns = {"km", "start_m", "end_m", "len", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период километров пути %1% направления %2%";
        s.lookupFailureEnd = L". Километры этого пути не загружены.";
        s.blankBeforeRs = true;
        s.bareRowFailures = true;
        s.rule = NonStandardKmRow;
        return s;
    }();
    return step;
}

VVektonRowResult NonStandardKmRow(const VVektonRowFields& fields, const std::wstring&)
{
    VVektonRowResult row;
    const std::wstring kmText = fields.text(L"KM");
    row.km = ReadVektonInt32(kmText);
    if (!row.km)
        return Refused(std::move(row), fields, L"Ошибочный номер километра: ", kmText);
    const std::wstring lengthText = fields.text(L"LENGTH");
    const std::optional<std::int32_t> length = ReadVektonInt32(lengthText);
    if (!length || *length == 0)
        return Refused(std::move(row), fields, L"Ошибочная длина километра: ", lengthText);
    const std::wstring startText = fields.text(L"BEGIN_M");
    row.m = ReadVektonInt32(startText);
    if (!row.m)
        return Refused(std::move(row), fields, L"Ошибочный начальный метр: ", startText);
    const std::wstring endText = fields.text(L"END_M");
    const std::optional<std::int32_t> end = ReadVektonInt32(endText);
    if (!end)
        return Refused(std::move(row), fields, L"Ошибочный конечный метр: ", endText);
    // The length is checked second but stored fourth, after the bounds, as the columns ask. KM 12,
    // LENGTH 1020, BEGIN_M 0 and END_M 1020 give 12, 0, 1020, 1020; nothing here compares the
    // length with the bounds.
    row.values = {VIBField::FromLong(*row.km), VIBField::FromLong(*row.m), VIBField::FromLong(*end),
                  VIBField::FromLong(*length)};
    row.values.push_back(VektonRowstamp(NonStandardKmStep(), fields, row.findings));
    return row;
}

// Needs an open transaction in the context, as it is dereferenced at once. The suspension has to
// come before the frame writes its first row.
VVektonStepResult ImportKm(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    // Also in an update: the run recomputes abs_start of every kilometre after this step, and the
    // variable lives no longer than the import transaction.
    SuspendNstKmTrigger(context.database, *context.transaction);
    return RunVektonStep(context, journalTransaction, NonStandardKmStep());
}
