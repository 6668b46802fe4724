/*
 * Feeds hand-built rows, one at a time, to the readers of administrative units and of their
 * boundaries, then compares what the model kept, what it counted and what entry the reader
 * returned. The model is the shared state: a reader either stores a record under its level,
 * refuses the row with an entry, or drops it silently, and the counters move independently of that
 * choice. The last tests build on this to check the texts that report the found units and
 * boundaries per kind. The case tables use a new model for each case, while the other tests let
 * rows accumulate in one model.
 */
#include "keeper/rmnk/admstructure.h"

#include "baselib/text/strlib.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace rmnkrows;

namespace
{

// The row has no parent_id, so a ПЧУ, ПД or ПДБ that should be accepted must get one through the
// changes.
VRow Unit(const std::wstring& type, const std::wstring& id, VRow changes = {})
{
    VRow row = {{"type", type}, {"num", L"12"}, {"climate", L"3"}, {"chief_name", L"Иванов"}, {"id", id}};
    // A change replaces a default or adds a column but cannot take one away; cases that need a
    // column to be absent wrap the row in Without.
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// The defaults describe way 1 of direction 90001 from 10 km 1 m to 12 km 600 m. Refused rows are
// expected to carry that direction and way in their entry, so changing these defaults means
// changing the expectations too.
VRow Boundary(const std::wstring& type, const std::wstring& id, VRow changes = {})
{
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"type", type},  {"begin_km", L"10"},
                {"begin_m", L"1"},    {"end_km", L"12"}, {"end_m", L"600"}, {"id", id}};
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// An entry that is also the row's error line.
VAdmRowEntry Refused(int code, const std::wstring& text, const std::wstring& direction = L"",
                     const std::wstring& way = L"")
{
    // The text is used twice, once inside the journal entry and once as the line beside it. Cases
    // where the two differ, such as the bad id, spell the entry out instead.
    return {{'E', code, text, direction, way}, text};
}

// In each case exactly one of the two optionals is set: a unit row is either kept without an entry
// or refused with one.
struct VUnitCase
{
    std::string what;
    VRow row;
    std::optional<VAdmRowEntry> entry;
    // The record kept in the kind's set when the row is read into an empty model.
    std::optional<AdmUnitRecord> kept;
};

std::vector<VUnitCase> UnitCases()
{
    // One character past the limit of 16; the accepted case above it in length uses exactly 16.
    const std::wstring tooLongCode(17, L'7');
    // The second number of a record is the parent's id for a ПЧУ or ПДБ. A distance has no parent
    // column, and there the number tells its kind: 2 for an ИЧ, 1 for a ПЧ.
    return {
        {"an ИЧ", Unit(L"ИЧ", L"4"), std::nullopt, AdmUnitRecord{4, 2, L"12", 3, L"Иванов"}},
        {"a ПЧ", Unit(L"ПЧ", L"4"), std::nullopt, AdmUnitRecord{4, 1, L"12", 3, L"Иванов"}},
        {"a ПЧУ under its distance", Unit(L"ПЧУ", L"5", {{"parent_id", L"4"}}), std::nullopt,
         AdmUnitRecord{5, 4, L"12", 3, L"Иванов"}},
        {"a ПДБ under its ПД", Unit(L"ПДБ", L"7", {{"parent_id", L"6"}}), std::nullopt,
         AdmUnitRecord{7, 6, L"12", 3, L"Иванов"}},
        // The climate column is a BIGINT: the number read is kept whole.
        {"climate 200", Unit(L"ПЧ", L"4", {{"climate", L"200"}}), std::nullopt, AdmUnitRecord{4, 1, L"12", 200, L"Иванов"}},
        {"climate -2147483648", Unit(L"ПЧ", L"4", {{"climate", L"-2147483648"}}), std::nullopt,
         AdmUnitRecord{4, 1, L"12", INT32_MIN, L"Иванов"}},
        {"no chief", Without(Unit(L"ИЧ", L"4"), "chief_name"), std::nullopt, AdmUnitRecord{4, 2, L"12", 3, L""}},
        {"a code of 16 characters", Unit(L"ИЧ", L"4", {{"num", std::wstring(16, L'7')}}), std::nullopt,
         AdmUnitRecord{4, 2, std::wstring(16, L'7'), 3, L"Иванов"}},
        {"a kind of another case", Unit(L"пч", L"4"),
         Refused(-18, L"Неизвестный тип единицы адм. структуры: пч"), std::nullopt},
        {"climate 4.0", Unit(L"ПЧ", L"4", {{"climate", L"4.0"}}), Refused(-7, L"Ошибочный номер климата: 4.0"),
         std::nullopt},
        {"no climate", Without(Unit(L"ПЧ", L"4"), "climate"), Refused(-7, L"Ошибочный номер климата: NULL"),
         std::nullopt},
        {"climate past 32 bits", Unit(L"ПЧ", L"4", {{"climate", L"2147483648"}}),
         Refused(-7, L"Ошибочный номер климата: 2147483648"), std::nullopt},
        {"an id of letters", Unit(L"ИЧ", L"x1"),
         VAdmRowEntry{{'E', -4, L"Ошибочный ID: x1", L"", L""}, L"Некорректный ID: x1"}, std::nullopt},
        {"a ПД without parent", Unit(L"ПД", L"6"), Refused(-7, L"У ПД некорректный PARENT_ID: NULL"), std::nullopt},
        {"a ПЧУ of a bad parent", Unit(L"ПЧУ", L"5", {{"parent_id", L"4,5"}}),
         Refused(-7, L"У ПЧУ некорректный PARENT_ID: 4,5"), std::nullopt},
        // The insert could not bind them: refused here in the frame's words.
        {"a code of 17 characters", Unit(L"ИЧ", L"4", {{"num", tooLongCode}}),
         Refused(-7, L"Значение поля NUM длиннее 16 символов"), std::nullopt},
        {"a chief's name of 256 characters", Unit(L"ПД", L"6", {{"parent_id", L"5"}, {"chief_name", std::wstring(256, L'Ж')}}),
         Refused(-7, L"Значение поля CHIEF_NAME длиннее 255 символов"), std::nullopt},
    };
}

TEST(AdmStructureTest, UnitRowsAreKeptOrJournalledInTheirOwnWords)
{
    for (const VUnitCase& c : UnitCases())
    {
        SCOPED_TRACE(c.what);
        VAdmStructure model;
        // An empty optional on both sides compares equal, so accepted rows are checked to raise no
        // entry by the same line.
        EXPECT_EQ(ReadAdmUnit(model, FieldsOf(c.row)), c.entry);
        std::size_t kept = 0;
        // The sizes are summed over the levels, so a unit stored under a wrong level still counts
        // here and is caught by the lookup below.
        for (const VAdmUnitSet& units : model.units)
            kept += units.size();
        ASSERT_EQ(kept, c.kept ? 1u : 0u);
        const std::optional<VAdmKind> kind = AdmKindOf(c.row.at("type"));
        if (c.kept)
        {
            // The kind can be dereferenced because the cases that expect a kept record name a
            // known kind.
            EXPECT_EQ(model.units[AdmLevelOf(*kind)].at(c.kept->id), *c.kept);
        }
        // A row of a known kind is counted before its fields are checked.
        std::int32_t read = 0;
        // Only the lower-case "пч" row leaves the sum at zero. A row refused for its climate, id
        // or parent still adds one.
        for (const AdmKindCounters& counters : model.counters)
            read += counters.read;
        EXPECT_EQ(read, kind ? 1 : 0);
    }
}

TEST(AdmStructureTest, ARepeatedIdKeepsItsFirstUnitAcrossBothKindsOfDistance)
{
    VAdmStructure model;
    // Id 4 comes as ПЧ, ПЧ, ИЧ and id 5 as ИЧ, ПЧ. A repeated id is not an error, so none of the
    // five rows returns an entry.
    for (const VRow& row : {Unit(L"ПЧ", L"4", {{"num", L"first"}}), Unit(L"ПЧ", L"4", {{"num", L"second"}}),
                            Unit(L"ИЧ", L"4", {{"num", L"third"}}), Unit(L"ИЧ", L"5", {{"num", L"fourth"}}),
                            Unit(L"ПЧ", L"5", {{"num", L"fifth"}})})
        EXPECT_EQ(ReadAdmUnit(model, FieldsOf(row)), std::nullopt);

    // ИЧ and ПЧ share one set keyed by id, which is why five rows leave two units: a later row is
    // ignored even when its kind differs.
    ASSERT_EQ(model.units[ADM_DISTANCES].size(), 2u);
    EXPECT_EQ(model.units[ADM_DISTANCES].at(4).num, L"first");
    EXPECT_EQ(model.units[ADM_DISTANCES].at(5).num, L"fourth");
    // The counters follow the rows, not the set: "first", "second" and "fifth" make three ПЧ,
    // "third" and "fourth" two ИЧ.
    EXPECT_EQ(model.Counters(VAdmKind::PCH).read, 3);
    EXPECT_EQ(model.Counters(VAdmKind::ICH).read, 2);
    // The kind of a distance comes from the row that was kept, so the later ИЧ row for id 4 does
    // not change it.
    EXPECT_EQ(model.DistanceKind(4), VAdmKind::PCH);
    EXPECT_EQ(model.DistanceKind(5), VAdmKind::ICH);
    // The set holds one distance of each kind, however many rows named them.
    EXPECT_EQ(AdmUnitsFound(model), L"В PODR.xml найдено: 1 ИЧ; 1 ПЧ; 0 ПЧУ; 0 ПД; 0 ПДБ.");
}

TEST(AdmStructureTest, TheUnitsFoundAreCountedPerKind)
{
    // Both batches go into this one model, so the second text must repeat the 3 ИЧ and 2 ПЧ of the
    // first.
    VAdmStructure model;
    for (const VRow& row : {Unit(L"ИЧ", L"1"), Unit(L"ИЧ", L"2"), Unit(L"ИЧ", L"3"), Unit(L"ПЧ", L"4"), Unit(L"ПЧ", L"5")})
        ReadAdmUnit(model, FieldsOf(row));
    EXPECT_EQ(AdmUnitsFound(model), L"В PODR.xml найдено: 3 ИЧ; 2 ПЧ; 0 ПЧУ; 0 ПД; 0 ПДБ.");

    // The entries returned are not looked at here; a refused row would show up as a lower number
    // in the text.
    for (const VRow& row : {Unit(L"ПЧУ", L"6", {{"parent_id", L"4"}}), Unit(L"ПД", L"7", {{"parent_id", L"6"}}),
                            Unit(L"ПД", L"8", {{"parent_id", L"6"}}), Unit(L"ПДБ", L"9", {{"parent_id", L"7"}})})
        ReadAdmUnit(model, FieldsOf(row));
    EXPECT_EQ(AdmUnitsFound(model), L"В PODR.xml найдено: 3 ИЧ; 2 ПЧ; 1 ПЧУ; 2 ПД; 1 ПДБ.");
}

// Three outcomes are told apart: kept (a level, counted), refused for a bad field (an entry,
// counted), and passed over (no level, not counted), the last with a warning only when the
// direction is unknown.
struct VBoundaryCase
{
    std::string what;
    VRow row;
    VRmnkWayMode mode;
    std::optional<VAdmRowEntry> entry;
    // The level whose list keeps the boundary, and whether the row counts as read of its kind.
    std::optional<std::size_t> level;
    // Counting happens after the direction and the way filter but before the fields are parsed, so
    // a bad metre is counted and a filtered way is not.
    bool counted;
};

std::vector<VBoundaryCase> BoundaryCases()
{
    // By the time a field is refused the direction and way are known, so the entry names them; the
    // unknown direction's warning below leaves both empty.
    const auto bad = [](const std::wstring& text) { return Refused(-7, text, L"90001", L"1"); };
    const std::wstring unknownDirection = L"Не удалось определить тип направления 77. Направление не загружено.";
    // The ПЧ row with both a bad end metre and the id "x" reports only the metre, which fixes the
    // order of the checks: the id comes after it. The STATION case with direction 77 still warns,
    // though a known main way is dropped silently in that mode, so the direction is looked up
    // before the mode filters.
    return {
        {"an ИЧ boundary", Boundary(L"ИЧ", L"4"), VRmnkWayMode::ALL, std::nullopt, ADM_DISTANCES, true},
        {"a ПЧ boundary", Boundary(L"ПЧ", L"4"), VRmnkWayMode::ALL, std::nullopt, ADM_DISTANCES, true},
        {"a ПД boundary", Boundary(L"ПД", L"6"), VRmnkWayMode::ALL, std::nullopt, 2, true},
        {"a ПДБ boundary of a main way in the main ways' import", Boundary(L"ПДБ", L"7"), VRmnkWayMode::MAIN,
         std::nullopt, 3, true},
        {"a ПЧ end metre 12,5", Boundary(L"ПЧ", L"4", {{"end_m", L"12,5"}, {"id", L"x"}}), VRmnkWayMode::ALL,
         bad(L"У ПЧ некорректный конечный метр: 12,5"), std::nullopt, true},
        {"a ПЧУ start kilometre", Boundary(L"ПЧУ", L"5", {{"begin_km", L"NULL"}}), VRmnkWayMode::ALL,
         bad(L"У ПЧУ некорректный начальный километр: NULL"), std::nullopt, true},
        {"an ИЧ start metre", Boundary(L"ИЧ", L"4", {{"begin_m", L"1a"}}), VRmnkWayMode::ALL,
         bad(L"У ИЧ некорректный начальный метр: 1a"), std::nullopt, true},
        {"a ПД end kilometre", Boundary(L"ПД", L"6", {{"end_km", L""}}), VRmnkWayMode::ALL,
         bad(L"У ПД некорректный конечный километр: "), std::nullopt, true},
        {"a ПДБ id", Boundary(L"ПДБ", L"7", {{"id", L"7.0"}}), VRmnkWayMode::ALL, bad(L"У ПДБ некорректный ID: 7.0"),
         std::nullopt, true},
        {"a kind of none, its fields not read", Boundary(L"НОД", L"x", {{"begin_km", L"x"}}), VRmnkWayMode::ALL,
         std::nullopt, std::nullopt, false},
        {"a direction the run lacks", Boundary(L"ПЧ", L"4", {{"up_nom", L"77"}}), VRmnkWayMode::ALL,
         VAdmRowEntry{{'W', -27, unknownDirection, L"", L""}, unknownDirection}, std::nullopt, false},
        {"a direction the run lacks, in every mode", Boundary(L"ПЧ", L"4", {{"up_nom", L"77"}}), VRmnkWayMode::STATION,
         VAdmRowEntry{{'W', -27, unknownDirection, L"", L""}, unknownDirection}, std::nullopt, false},
        // Filtered out: neither kept nor counted.
        {"a station's boundary in the main ways' import", Boundary(L"ПЧ", L"4", {{"up_nom", L"10"}}), VRmnkWayMode::MAIN,
         std::nullopt, std::nullopt, false},
        {"a main way in the station ways' import", Boundary(L"ПЧ", L"4"), VRmnkWayMode::STATION, std::nullopt,
         std::nullopt, false},
        {"a way not chosen", Boundary(L"ПЧ", L"4"), VRmnkWayMode::CHOSEN, std::nullopt, std::nullopt, false},
        {"the way chosen", Boundary(L"ПЧ", L"4", {{"put_nom", L"2"}}), VRmnkWayMode::CHOSEN, std::nullopt,
         ADM_DISTANCES, true},
    };
}

TEST(AdmStructureTest, BoundaryRowsAreKeptOrJournalledWithTheirWay)
{
    for (const VBoundaryCase& c : BoundaryCases())
    {
        SCOPED_TRACE(c.what);
        VAdmStructure model;
        // Settings receives this list by address, and it must still be empty after the row has
        // been read, whatever the mode.
        std::vector<std::wstring> asked;
        EXPECT_EQ(ReadAdmBoundary(model, Settings(c.mode, &asked), FieldsOf(c.row)), c.entry);
        EXPECT_TRUE(asked.empty());
        // An empty expected level equals no index, so for refused and dropped rows this demands
        // that the list of each level stays empty.
        for (std::size_t level = 0; level < ADM_LEVEL_COUNT; ++level)
            EXPECT_EQ(model.boundaries[level].size(), c.level == level ? 1u : 0u) << level;
        std::int32_t read = 0;
        for (const AdmKindCounters& counters : model.counters)
            read += counters.sectionsRead;
        EXPECT_EQ(read, c.counted ? 1 : 0);
    }
}

TEST(AdmStructureTest, BoundariesOfOneUnitKeepTheirOrderAndEveryDuplicate)
{
    VAdmStructure model;
    const VRmnkRowSettings settings = Settings(VRmnkWayMode::ALL);
    // The rows arrive for units 9, 4, 9, 9, and the last two are identical.
    for (const VRow& row : {Boundary(L"ПЧ", L"9", {{"begin_km", L"30"}}), Boundary(L"ИЧ", L"4", {{"begin_km", L"20"}}),
                            Boundary(L"ПЧ", L"9", {{"begin_km", L"10"}, {"put_nom", L"2"}}),
                            Boundary(L"ПЧ", L"9", {{"begin_km", L"10"}, {"put_nom", L"2"}})})
        ReadAdmBoundary(model, settings, FieldsOf(row));

    std::vector<AdmBoundaryRecord> kept;
    // Walking the list gives the units by ascending id and, within one unit, the order of reading:
    // unit 4 moves ahead of 9, but 30 km stays before 10 km.
    for (const auto& [unit, boundary] : model.boundaries[ADM_DISTANCES])
        kept.push_back(boundary);
    EXPECT_EQ(kept, (std::vector<AdmBoundaryRecord>{{4, 20, 1, 12, 600, L"90001", L"1"},
                                                    {9, 30, 1, 12, 600, L"90001", L"1"},
                                                    {9, 10, 1, 12, 600, L"90001", L"2"},
                                                    {9, 10, 1, 12, 600, L"90001", L"2"}}));
    // The duplicate counts as a row of its own, so ПЧ reaches three.
    EXPECT_EQ(model.Counters(VAdmKind::PCH).sectionsRead, 3);
    EXPECT_EQ(model.Counters(VAdmKind::ICH).sectionsRead, 1);
    EXPECT_EQ(AdmBoundariesFound(model),
              L"В PODRGR.xml найдено: 1 границ ИЧ; 3 границ ПЧ; 0 границ ПЧУ; 0 границ ПД; 0 границ ПДБ.");
}

TEST(AdmStructureTest, TheSummaryBlockGivesEachKindInOrder)
{
    VAdmStructure model;
    // The four numbers appear in the text in this order: 2 of 3 units, then 4 of 5 boundaries.
    model.Counters(VAdmKind::ICH) = {2, 3, 4, 5};
    model.Counters(VAdmKind::PDB) = {0, 1, 0, 7};
    // The sets are filled without touching the counters, so the block and the total can be seen to
    // draw on different data.
    model.units[ADM_DISTANCES] = {{1, {}}, {2, {}}};
    model.boundaries[3] = {{1, {}}, {1, {}}, {5, {}}};

    EXPECT_EQ(AdmSummaryBlock(model), L"Элементов адм. структуры:\n"
                                      L"     • ИЧ: 2 из 3 (границ 4 из 5)\n"
                                      L"     • ПЧ: 0 из 0 (границ 0 из 0)\n"
                                      L"     • ПЧУ: 0 из 0 (границ 0 из 0)\n"
                                      L"     • ПД: 0 из 0 (границ 0 из 0)\n"
                                      L"     • ПДБ: 0 из 1 (границ 0 из 7)");
    // Two units plus three boundaries, with both boundaries of unit 1 counted. The counters set
    // above play no part in the total.
    EXPECT_EQ(AdmRowsTotal(model), 5u);
}

} // namespace
