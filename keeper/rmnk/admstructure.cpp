/*
 * Turns the rows of two package tables into the in-memory model and words the reports on it.
 * ReadAdmUnit and ReadAdmBoundary each take one row, resolve its kind first or after the way
 * filter, and file the record under the kind's level, which the two kinds of distance share. Both
 * give a journal entry for a refused row and nothing for a row that was kept or passed over. The
 * reporting functions then count from the model's sets, lists and counters, so they are meaningful
 * once both tables have been read.
 */
#include "keeper/rmnk/admstructure.h"

#include "baselib/text/classicformat.h"

#include <utility>

namespace
{

// Indexed by the value of VAdmKind, so the order must follow the enumeration: PD is 3 and finds
// the fourth word. The same words are matched against the rows and put into the messages.
const std::array<std::wstring, ADM_KIND_COUNT> KIND_NAMES = {L"ИЧ", L"ПЧ", L"ПЧУ", L"ПД", L"ПДБ"};

// Uses one text for both the journal and the log and leaves direction and way empty, which suits a
// unit row because it has neither.
VAdmRowEntry Refused(int code, const std::wstring& text)
{
    return {{'E', code, text, L"", L""}, text};
}

// The boundaries ask for the direction and the way filter as the frame's section steps do.
const VRmnkStep& BoundaryStep()
{
    // Built on the first call and shared by the later ones, so a row does not pay for it again.
    static const VRmnkStep step = [] {
        VRmnkStep boundaries;
        boundaries.name = "RMNK_ImportAdm";
        boundaries.table = L"podrgr";
        boundaries.wayField = "put_nom";
        return boundaries;
    }();
    return step;
}

} // namespace

const std::wstring& AdmKindName(VAdmKind kind)
{
    // at() throws for a value outside the enumeration instead of reading past the table.
    return KIND_NAMES.at(static_cast<std::size_t>(kind));
}

std::optional<VAdmKind> AdmKindOf(const std::wstring& type)
{
    for (std::size_t k = 0; k < ADM_KIND_COUNT; ++k)
        if (type == KIND_NAMES[k])
            return static_cast<VAdmKind>(k);
    return std::nullopt;
}

std::size_t AdmLevelOf(VAdmKind kind)
{
    // PCHU (2), PD (3) and PDB (4) give levels 1, 2 and 3, and PCH (1) gives 0. ICH needs its own
    // case, because 0 - 1 would wrap round in an unsigned type.
    return kind == VAdmKind::ICH ? ADM_DISTANCES : static_cast<std::size_t>(kind) - 1;
}

VAdmKind VAdmStructure::DistanceKind(std::int32_t id) const
{
    // An id that is not in the set also answers PCH, so a caller that must tell the two apart has
    // to look the id up itself.
    const auto found = units[ADM_DISTANCES].find(id);
    return found != units[ADM_DISTANCES].end() && found->second.kindOrParent == ADM_ICH_NAME_ID ? VAdmKind::ICH
                                                                                                : VAdmKind::PCH;
}

std::optional<VAdmRowEntry> ReadAdmUnit(VAdmStructure& model, const VRmnkFields& fields)
{
    const std::wstring type = fields("type");
    const std::optional<VAdmKind> kind = AdmKindOf(type);
    if (!kind)
        return Refused(-18, L"Неизвестный тип единицы адм. структуры: " + type);
    // Counted before the other fields are checked, so a row refused below still shows in the
    // summary as read but not inserted.
    ++model.Counters(*kind).read;

    AdmUnitRecord unit;
    unit.num = fields("num");
    const std::wstring climate = fields("climate");
    const std::optional<std::int32_t> climateNumber = ParseRmnkNumber(climate);
    if (!climateNumber)
        return Refused(-7, L"Ошибочный номер климата: " + climate);
    unit.climate = *climateNumber;
    // The one optional attribute: a row without it has no chief.
    unit.chiefName = fields("chief_name");
    // The word NULL stands for no chief as well, and is cleared before the length is checked.
    if (unit.chiefName == L"NULL")
        unit.chiefName.clear();
    const std::wstring id = fields("id");
    const std::optional<std::int32_t> idNumber = ParseRmnkNumber(id);
    // This refusal has its own code, and its journal text differs from its log text, so it is
    // built without Refused.
    if (!idNumber)
        return VAdmRowEntry{{'E', -4, L"Ошибочный ID: " + id, L"", L""}, L"Некорректный ID: " + id};
    unit.id = *idNumber;
    // The insert could not bind them; a unit not written leaves its children without a parent.
    if (unit.num.size() > ADM_CODE_LENGTH)
        return Refused(-7, RmnkTooLongText("num", ADM_CODE_LENGTH));
    if (unit.chiefName.size() > ADM_CHIEF_LENGTH)
        return Refused(-7, RmnkTooLongText("chief_name", ADM_CHIEF_LENGTH));

    // kindOrParent changes its meaning with the level. Whether the parent exists is not checked
    // here, so a child's row may come before its parent's.
    switch (*kind)
    {
    case VAdmKind::ICH:
        unit.kindOrParent = ADM_ICH_NAME_ID;
        break;
    case VAdmKind::PCH:
        unit.kindOrParent = ADM_PCH_NAME_ID;
        break;
    case VAdmKind::PCHU:
    case VAdmKind::PD:
    case VAdmKind::PDB:
    {
        const std::wstring parent = fields("parent_id");
        const std::optional<std::int32_t> parentNumber = ParseRmnkNumber(parent);
        if (!parentNumber)
            return Refused(-7, L"У " + AdmKindName(*kind) + L" некорректный PARENT_ID: " + parent);
        unit.kindOrParent = *parentNumber;
        break;
    }
    }
    // A repeated id keeps the first row, across the two kinds of distance too.
    model.units[AdmLevelOf(*kind)].emplace(unit.id, std::move(unit));
    // A row dropped for its repeated id ends here too: it gives no entry and shows only in the
    // read counter.
    return std::nullopt;
}

std::optional<VAdmRowEntry> ReadAdmBoundary(VAdmStructure& model, const VRmnkRowSettings& settings,
                                            const VRmnkFields& fields)
{
    // The period is cleared in a copy, so the caller's settings keep theirs.
    VRmnkRowSettings withoutPeriods = settings;
    withoutPeriods.period = nullptr;
    VRmnkRowResult start;
    if (!StartRmnkRow(BoundaryStep(), withoutPeriods, fields, start))
    {
        // A row that was stopped without being journalled, such as one the filter passes over,
        // leaves no entry.
        if (start.action == VRmnkRowResult::VAction::JOURNALLED)
            return VAdmRowEntry{start.entry, start.logText};
        return std::nullopt;
    }
    const std::optional<VAdmKind> kind = AdmKindOf(fields("type"));
    if (!kind)
        return std::nullopt;
    // Counted before the numbers are parsed, so a boundary refused for a bad kilometre is still
    // one that was read.
    ++model.Counters(*kind).sectionsRead;

    // The order is both the order of checking, where the first bad field gives the message, and
    // the index into numbers: 0 to 3 are the two ends and 4 is the unit's id.
    static const std::array<std::pair<const char*, const wchar_t*>, 5> NUMBERS = {{
        {"begin_km", L" некорректный начальный километр: "},
        {"begin_m", L" некорректный начальный метр: "},
        {"end_km", L" некорректный конечный километр: "},
        {"end_m", L" некорректный конечный метр: "},
        {"id", L" некорректный ID: "},
    }};
    std::array<std::int32_t, NUMBERS.size()> numbers{};
    for (std::size_t n = 0; n < NUMBERS.size(); ++n)
    {
        const std::wstring text = fields(NUMBERS[n].first);
        const std::optional<std::int32_t> number = ParseRmnkNumber(text);
        if (!number)
        {
            const std::wstring message = L"У " + AdmKindName(*kind) + NUMBERS[n].second + text;
            // Unlike a unit's entry, this one carries the direction and way that StartRmnkRow left
            // in start.
            return VAdmRowEntry{{'E', -7, message, start.direction, start.way}, message};
        }
        numbers[n] = *number;
    }
    model.boundaries[AdmLevelOf(*kind)].emplace(
        numbers[4], AdmBoundaryRecord{numbers[4], numbers[0], numbers[1], numbers[2], numbers[3], start.direction,
                                      start.way});
    // A boundary record does not hold its kind, so the ИЧ ones have to be counted as they are
    // added.
    if (*kind == VAdmKind::ICH)
        ++model.ichBoundaries;
    return std::nullopt;
}

std::wstring AdmUnitsFound(const VAdmStructure& model)
{
    // Counted in the set: a repeated id is one distance, of the kind of its first row.
    std::size_t ich = 0;
    for (const auto& [id, unit] : model.units[ADM_DISTANCES])
        ich += unit.kindOrParent == ADM_ICH_NAME_ID ? 1 : 0;
    // The ПЧ are the remainder of the shared set: 5 distances of which 2 are ИЧ leave 3.
    return (ClassicFormat(L"В PODR.xml найдено: %1% ИЧ; %2% ПЧ; %3% ПЧУ; %4% ПД; %5% ПДБ.") % ich %
            (model.units[ADM_DISTANCES].size() - ich) % model.units[1].size() % model.units[2].size() %
            model.units[3].size())
        .str();
}

std::wstring AdmBoundariesFound(const VAdmStructure& model)
{
    // The subtraction cannot wrap, as ichBoundaries rises only together with an addition to the
    // same list, and a multimap refuses no duplicate.
    return (ClassicFormat(L"В PODRGR.xml найдено: %1% границ ИЧ; %2% границ ПЧ; %3% границ ПЧУ; %4% границ ПД; "
                          L"%5% границ ПДБ.") %
            model.ichBoundaries % (model.boundaries[ADM_DISTANCES].size() - model.ichBoundaries) %
            model.boundaries[1].size() % model.boundaries[2].size() % model.boundaries[3].size())
        .str();
}

std::uint32_t AdmRowsTotal(const VAdmStructure& model)
{
    // Sums what was kept, so repeated ids and refused rows make this smaller than the sum of the
    // read counters.
    std::size_t total = 0;
    for (std::size_t level = 0; level < ADM_LEVEL_COUNT; ++level)
        total += model.units[level].size() + model.boundaries[level].size();
    return static_cast<std::uint32_t>(total);
}

std::wstring AdmSummaryLine(const VAdmStructure& model, VAdmKind kind)
{
    const AdmKindCounters& counters = model.counters[static_cast<std::size_t>(kind)];
    return (ClassicFormat(L"%1%: %2% из %3% (границ %4% из %5%)") % AdmKindName(kind) % counters.inserted %
            counters.read % counters.sectionsInserted % counters.sectionsRead)
        .str();
}

std::wstring AdmSummaryBlock(const VAdmStructure& model)
{
    std::wstring block = L"Элементов адм. структуры:";
    for (std::size_t k = 0; k < ADM_KIND_COUNT; ++k)
        block += L"\n     • " + AdmSummaryLine(model, static_cast<VAdmKind>(k));
    return block;
}
