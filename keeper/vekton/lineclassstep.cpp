#include "keeper/vekton/lineclassstep.h"

#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"
#include "baselib/log/log.h"

#include <locale>
#include <utility>

namespace
{

// ENU_SPECIAL_LINES of the group letters. Only the Latin C is group 2: its Cyrillic look-alike С
// is no group.
struct VLineGroup
{
    wchar_t letter;
    std::int32_t id;
};
const VLineGroup GROUPS[] = {{L'В', 1}, {L'C', 2}, {L'П', 3}, {L'Г', 4}, {L'О', 5}, {L'Т', 6}, {L'М', 7}};

// A finding whose log line names the row's ROWSTAMP, logged as a warning.
VVektonFinding Noted(char type, int code, const std::wstring& text, const VVektonRowFields& fields)
{
    VVektonFinding finding = VektonFinding(type, code, text, true);
    finding.logText = text + L" у записи с ROWSTAMP " + fields.text(L"ROWSTAMP");
    finding.logLevel = LOG_LEVEL_WARN;
    return finding;
}

// An absent class field is an empty one: only the group reads the absent field's "NULL".
std::wstring ClassText(const VVektonRowFields& fields, const wchar_t* field)
{
    std::wstring text = fields.text(field);
    return text == L"NULL" ? std::wstring() : text;
}

} // namespace

const VVektonStep& LineClassStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::LINE_CLASS;
        s.name = "ImportLineClass";
        s.file = L"CLASS_LINE";
        s.rowElement = L"class_line";
        s.entityName = "class_line";
        s.title = L"Класс линии";
        s.noun = L"классов линий";
        s.table = "APR_LINECLASS";
        s.lookup = VVektonLookup::WAY;
        s.roadChecked = true;
        s.idField = L"CLASS_LINEID";
        s.journalPosition = true;
        s.columns = {"start_km", "start_m", "end_km", "end_m", "enu_lineclass_id", "enu_special_lines_id", "rowstamp"};
        s.lookupFailure = L"Не удалось определить ID пути %1% направления %2%";
        s.lookupFailureCode = -17;
        s.lookupFailureLog = L"Не удалось определить ID пути. Классы линии этого пути не загружены. Направление-путь: ";
        s.titledNotLoaded = true;
        s.blankBeforeRs = true;
        s.rule = LineClassRow;
        return s;
    }();
    return step;
}

std::optional<std::int32_t> LineGroupOf(const std::wstring& code)
{
    if (code.size() != 1)
        return std::nullopt;
    // The package's lower-case letters too, Cyrillic as Latin, whatever the user's locale.
    static const std::locale letters("C.UTF-8");
    const wchar_t letter = std::toupper(code[0], letters);
    for (const VLineGroup& group : GROUPS)
        if (group.letter == letter)
            return group.id;
    return std::nullopt;
}

VVektonRowResult LineClassRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;

    std::wstring classText = ClassText(fields, L"CLASS");
    if (classText.empty())
        classText = ClassText(fields, L"CLASS_NOM");
    std::int32_t lineClass = 0;
    if (classText.empty())
        row.findings.push_back(Noted('W', -22, L"Пустой класс линии", fields));
    else
    {
        const std::wstring text = L"Ошибочный класс линии: " + classText + L" Направление-путь: " + wayKey;
        const std::optional<std::int32_t> value = ReadVektonInt32(classText);
        if (!value)
            row.findings.push_back(VektonFinding('E', -7, text, true));
        // A class that is no number is the class 0, which is out of range too.
        if (value && *value >= 1 && *value <= 5)
            lineClass = *value;
        else
            row.findings.push_back(VektonFinding('E', -18, text, true));
    }
    row.values.push_back(VIBField::FromLong(lineClass));

    const std::wstring groupCode = fields.text(L"GROUP_CODE");
    const std::optional<std::int32_t> group = LineGroupOf(groupCode);
    if (groupCode.empty())
        row.findings.push_back(Noted('W', -22, L"Пустая группа линии", fields));
    else if (!group)
        row.findings.push_back(Noted('E', -18, L"Ошибочная группа линии", fields));
    row.values.push_back(VIBField::FromLong(group.value_or(0)));

    row.values.push_back(VektonRowstamp(LineClassStep(), fields, row.findings));
    return row;
}
