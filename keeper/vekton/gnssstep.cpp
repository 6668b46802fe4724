/*
 * Turns each satellite point of the package into the six column values of one row. GnssStep hands
 * the frame a constant description whose rule is GnssRow, and GnssRow asks that description back
 * for the rowstamp. The values are pushed in the order of the step's columns, so the two lists
 * have to change together.
 */
#include "keeper/vekton/gnssstep.h"

#include "keeper/vekton/vektonreadings.h"
#include "baselib/text/decimalrounding.h"

#include <cmath>
#include <utility>

const VVektonStep& GnssStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::GNSS;
        s.name = "ImportGNSS";
        s.file = L"GNSS";
        s.rowElement = L"gnss";
        s.entityName = "gnss";
        s.title = L"ГНСС";
        s.noun = L"ГНСС";
        s.table = "APR_GNSS";
        s.idField = L"GNSSID";
        s.journalPosition = true;
        s.columns = {"km", "m", "latitude", "longitude", "altitude", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период ГНСС %1% направления %2%";
        // The log line runs on into its closing sentence.
        s.lookupFailureEnd = L"ГНСС этого пути не загружен.";
        s.rule = GnssRow;
        return s;
    }();
    return step;
}

VVektonRowResult GnssRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row;
    const std::wstring kmText = fields.text(L"KM");
    row.km = ReadVektonInt32(kmText);
    if (!row.km)
        return VektonRefused(std::move(row), L"Ошибочный километр: ", kmText, wayKey);
    row.values.push_back(VIBField::FromLong(*row.km));

    // The reading takes the number form of the field, while the refusal quotes the raw text as the
    // package has it. A metre of 12.345 is stored as 1235 hundredths and gives the journal the
    // metre 12.
    const std::wstring metre = fields.number(L"M");
    const std::optional<VIBField> hundredths = VektonHundredths(metre);
    if (!hundredths)
        return VektonRefused(std::move(row), L"Ошибочный метр: ", fields.text(L"M"), wayKey);
    row.values.push_back(*hundredths);
    // Within the column's range, so within the journal's too.
    row.m = static_cast<std::int32_t>(*RoundDecimalText(metre, 0));

    struct VCoordinate
    {
        const wchar_t* field;
        const wchar_t* prefix;
    };
    for (const VCoordinate& coordinate :
         {VCoordinate{L"LAT", L"Ошибочная широта: "}, VCoordinate{L"LON", L"Ошибочная долгота: "}})
    {
        const std::optional<double> degrees = ReadVektonDecimal(fields.number(coordinate.field));
        if (!degrees)
            return VektonRefused(std::move(row), coordinate.prefix, fields.text(coordinate.field), wayKey);
        row.values.push_back(VIBField::FromDouble(*degrees));
    }

    const std::optional<double> height = ReadVektonDecimal(fields.number(L"HGT"));
    if (!height)
        row.findings.push_back(
            VektonFinding('W', -7, L"Ошибочная высота: " + fields.text(L"HGT") + L" Направление-путь: " + wayKey, true));
    // The typed NULL holds the altitude's place: without it the rowstamp would slide into the
    // altitude column. The row stays accepted, its warning already in the findings.
    row.values.push_back(height ? VIBField::FromDouble(*height) : VIBField::Null(SQL_DOUBLE));
    row.values.push_back(VektonRowstamp(GnssStep(), fields, row.findings));
    return row;
}
