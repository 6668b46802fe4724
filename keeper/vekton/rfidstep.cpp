/*
 * Gives the frame the step's literal description and the rule that turns one row into the values
 * of the insert. The rule runs no SQL itself: it returns the values in the order of the step's
 * columns, and a bad field ends it early with a refusal.
 */
#include "keeper/vekton/rfidstep.h"

#include "keeper/vekton/vektonreadings.h"
#include "baselib/text/decimalrounding.h"

#include <cmath>
#include <utility>

const VVektonStep& RfidStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::RFID;
        s.name = "ImportRFID";
        s.file = L"RFID";
        s.rowElement = L"rfid";
        s.entityName = "rfid";
        s.title = L"RFID";
        s.noun = L"RFID-меток";
        s.table = "APR_RFID";
        s.idField = L"RFIDID";
        s.journalPosition = true;
        s.columns = {"km", "m", "name", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период RFID-меток %1% направления %2%";
        s.lookupFailureEnd = L". RFID-метки этого пути не загружены.";
        s.rule = RfidRow;
        return s;
    }();
    return step;
}

VVektonRowResult RfidRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row;
    const std::wstring kmText = fields.text(L"KM");
    row.km = ReadVektonInt32(kmText);
    if (!row.km)
        return VektonRefused(std::move(row), L"Ошибочный километр: ", kmText, wayKey);
    // The metre is read as decimal text, so 12.5 keeps its fraction in the stored value while the
    // journal gets 13.
    const std::wstring metre = fields.number(L"M");
    const std::optional<VIBField> m = VektonHundredths(metre);
    if (!m)
        return VektonRefused(std::move(row), L"Ошибочный метр: ", fields.text(L"M"), wayKey);
    // Within the column's range, so within the journal's too.
    row.m = static_cast<std::int32_t>(*RoundDecimalText(metre, 0));
    // Same order as s.columns: km, m, then name and rowstamp further down. A column added there
    // needs its value at the same place here.
    row.values = {VIBField::FromLong(*row.km), *m};
    // The column keeps 255 characters.
    const std::optional<VIBField> name = VektonTextValue(L"ID", fields.text(L"ID"), 255, row);
    if (!name)
        return row;
    row.values.push_back(*name);
    row.values.push_back(VektonRowstamp(RfidStep(), fields, row.findings));
    return row;
}
