/*
 * Builds the selection that stands for each kind of tree item, from the whole database down to one
 * distance section. Each Select function fills the same three parts: statements, a display text
 * and a way selection. Both section kinds share SectionSelection and differ only in the statements
 * passed to it.
 */
#include "uilib/trees/directionselection.h"

#include <cstdio>

namespace
{

// The direction code comes from the parent item, since the section values do not hold it.
VWaySectionEntry EntryOf(const std::wstring& directionCode, const VWaySectionValues& values)
{
    VWaySectionEntry entry;
    entry.dirCode = directionCode;
    entry.wayCode = values.wayCode;
    entry.section = values.section;
    return entry;
}

// The caller supplies the statements; text, kind and the single entry are derived here, so they
// always describe the same section.
VTreeSelection SectionSelection(const VDirectionValues& direction, const VWaySectionValues& values,
                                const VSelectionStatements& statements)
{
    VTreeSelection result;
    result.statements = statements;
    result.text = WaySectionSelectionText(direction.code, values.wayCode, values.section);
    result.selection.SetKind(direction.type);
    result.selection.Add(EntryOf(direction.code, values));
    return result;
}

} // namespace

VDirectionCondition DirectionConditionOf(std::int32_t directionType)
{
    return directionType == 1 || directionType == 2 ? VDirectionCondition::StationDirection
                                                    : VDirectionCondition::MainWays;
}

std::wstring WaySectionSelectionText(const std::wstring& directionCode, const std::wstring& wayCode,
                                     const VWaySection& section)
{
    wchar_t range[128];
    // The format rounds metres without carrying into kilometres: 12 km 999.6 m prints as "12 км
    // 1000 м".
    std::swprintf(range, std::size(range), L" %d км %0.0f м - %d км %0.0f м", section.start.km,
                  static_cast<double>(section.start.m), section.end.km, static_cast<double>(section.end.m));
    return directionCode + L"-" + wayCode + range;
}

VTreeSelection SelectWholeDatabase()
{
    // The kind is left at its default here; the other selections set it.
    VTreeSelection result;
    result.statements = WholeDatabaseStatements();
    result.text = L"Вся БД";
    return result;
}

VTreeSelection SelectDirectionType(std::int32_t type)
{
    // Only type 1 is the station group here, whereas DirectionConditionOf also takes 2 as a
    // station direction.
    const bool station = type == 1;
    VTreeSelection result;
    result.statements =
        DirectionTypeStatements(station ? VDirectionCondition::StationGroup : VDirectionCondition::MainWays);
    result.text = station ? L"Станционные пути" : L"Главные пути";
    result.selection.SetKind(type);
    return result;
}

VTreeSelection SelectDirection(const VDirectionValues& direction, const std::vector<VWaySectionValues>& waySections)
{
    VTreeSelection result;
    result.statements = DirectionStatements(direction.code, DirectionConditionOf(direction.type));
    result.text = direction.code;
    result.selection.SetKind(direction.type);
    // With no sections loaded the selection has no entries, but the statements still cover the
    // direction.
    for (const auto& waySection : waySections)
        result.selection.Add(EntryOf(direction.code, waySection));
    return result;
}

VTreeSelection SelectWaySection(const VDirectionValues& direction, const VWaySectionValues& waySection)
{
    // Only the section's start goes into the statements; its end appears in the text and the
    // entry.
    return SectionSelection(direction, waySection,
                            WaySectionStatements(direction.code, waySection.wayCode,
                                                 DirectionConditionOf(direction.type), waySection.section.start));
}

VTreeSelection SelectDistanceSection(const VDirectionValues& direction, const VWaySectionValues& distanceSection)
{
    return SectionSelection(direction, distanceSection,
                            DistanceSectionStatements(direction.code, distanceSection.wayCode,
                                                      DirectionConditionOf(direction.type),
                                                      distanceSection.section.start));
}
