/*
 * Pins down the parameter table and the lookups built on it. The tests go from the raw rows,
 * through a registry built from them, to the free lookup functions by code, name, title and block
 * type, and finally to the title lookup of the trip file library. Code 0 is the unknown parameter,
 * so it doubles as the answer to a failed lookup and is exempt from several checks. Tests that
 * need a registry build their own, so erasing entries in one cannot disturb another.
 */
#include "calclib/parameters/parameterregistry.h"
#include "calclib/parameters/parameterrow.h"
#include "t6flib/datafile/parametertitles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// The text of the registry check's error, or "" when the check passes.
std::string CheckError(const VParameterRegistry& registry)
{
    // Only std::runtime_error becomes text; an exception of another type leaves the helper and
    // fails the calling test. The message is copied into the returned string before the exception
    // object is destroyed.
    try
    {
        CheckParameterRegistry(registry);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return std::string();
}

VParameterRegistry FullRegistry()
{
    VParameterRegistry registry;
    BuildParameterRegistry(registry);
    return registry;
}

} // namespace

TEST(ParameterRegistryTest, TableHoldsEveryCodeOnce)
{
    const auto& rows = ParameterRows();
    // Fatal on purpose: the set is dereferenced at both ends below, which is undefined for an
    // empty table.
    ASSERT_EQ(rows.size(), 267u);
    std::set<std::int32_t> codes;
    for (const auto& row : rows)
        EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " twice";
    // 267 distinct codes with 0 as the smallest and 266 as the largest leave no room for a gap, so
    // the codes are exactly 0 to 266.
    EXPECT_EQ(*codes.begin(), 0);
    EXPECT_EQ(*codes.rbegin(), 266);

    const VParameterRegistry registry = FullRegistry();
    ASSERT_EQ(registry.size(), 267u);
    for (const auto& [code, description] : registry)
        EXPECT_EQ(description.code, code);
}

TEST(ParameterRegistryTest, NamesAreUniqueUpperCaseIdentifiers)
{
    std::map<std::wstring, std::int32_t> names;
    for (const auto& [code, description] : FullRegistry())
    {
        if (code == 0)
        {
            EXPECT_TRUE(description.name.empty());
            continue;
        }
        // An empty name would pass the character loop below without a single comparison, so it has
        // to be caught here.
        ASSERT_FALSE(description.name.empty()) << code;
        for (const wchar_t c : description.name)
            EXPECT_TRUE((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_')
                << code << " has a name with a character outside A-Z, 0-9 and _";
        // emplace leaves an existing entry alone, so on a clash "at" points to the earlier code
        // and the message can name both.
        const auto [at, inserted] = names.emplace(description.name, code);
        EXPECT_TRUE(inserted) << "codes " << at->second << " and " << code << " share a name";
    }
}

TEST(ParameterRegistryTest, BlockTypesAndTitlesRepeatOnlyWhereTheTableSays)
{
    std::map<std::int32_t, std::set<std::int32_t>> byBlockType;
    std::map<std::wstring, std::set<std::int32_t>> byTitle;
    for (const auto& [code, description] : FullRegistry())
    {
        // The trip file reader knows block types 10 to 300 only.
        if (description.blockType != 0)
        {
            EXPECT_GE(description.blockType, 10) << code;
            EXPECT_LE(description.blockType, 300) << code;
            byBlockType[description.blockType].insert(code);
        }
        byTitle[description.title].insert(code);
    }
    for (const auto& [blockType, codes] : byBlockType)
    {
        if (blockType != 20)
        {
            EXPECT_EQ(codes.size(), 1u) << "block type " << blockType;
        }
    }
    // operator[] creates an empty set for a missing key, so losing block type 20 shows up as a
    // failed comparison. The loop above skips 20, which makes this the only check of its codes.
    EXPECT_EQ(byBlockType[20], (std::set<std::int32_t>{16, 17}));
    for (const auto& [title, codes] : byTitle)
    {
        if (title != L"Контрольные участки")
        {
            EXPECT_EQ(codes.size(), 1u) << "title shared by codes " << *codes.begin() << " and "
                                        << *codes.rbegin();
        }
    }
    EXPECT_EQ(byTitle[L"Контрольные участки"], (std::set<std::int32_t>{25, 155}));
}

TEST(ParameterRegistryTest, SampleRowsExactly)
{
    struct VCase
    {
        std::int32_t code;
        const wchar_t* name;
        std::int32_t blockType;
        const wchar_t* unit;
        const wchar_t* title;
    };
    const VCase cases[] = {
        {0, L"", 0, L"", L"Неизвестный параметр"},
        {4, L"ABS_COORD", 11, L"м", L"Абсолютная координата"},
        {5, L"WAY_COORD", 12, L"км+м", L"Путевая координата"},
        {17, L"UGON_RIGHT", 20, L"мм", L"Угон правого рельса"},
        {28, L"GRADIENT", 102, L"\u2030", L"Уклон"},
        // Latin "C" after the degree sign.
        {40, L"TEMP_LEFT", 112, L"\u00B0C", L"Температура левого рельса"},
        // Latin "c" in code 49, Cyrillic "с" in code 51.
        {49, L"USK_VERT", 129, L"м/c2", L"Ускорение вертикальное"},
        {51, L"USK_LINEAR", 220, L"м/\u04412", L"Ускорение продольное"},
        {66, L"PPR_NAK_LEFT", 162, L"рад*100", L"ППР: Наклон левый"},
        {155, L"CONTROL_SECTION_OVERSTEP", 0, L"", L"Контрольные участки"},
        {159, L"HAND_CORRUPT_EXT_BLOCK", 217, L"", L"Дополнительный блок ручных отбраковок"},
        {167, L"PPR_GRAPH", 285, L"", L"Диаграммы поперечных сечений рельса"},
        {179, L"TIMESTAMP", 0, L"с", L"Отметки времени"},
        {181, L"USK_SUMMARY", 0, L"м/c2", L"Модуль суммарного ускорения кузова"},
        {259, L"RA_TEMP_LEFT", 297, L"\u00B0C", L"Температура Радиоавионика, левая нить"},
        {264, L"RA_RAILGAP", 300, L"", L"Стыки (Радиоавионика)"},
        {266, L"ZAZOR_RIGHT_FROM_CONFIG", 0, L"мм", L"Зазор правый, по настройкам комплекса"},
    };
    for (const VCase& c : cases)
    {
        // Adds the code to each failure message below, since the four expectations do not print it
        // themselves.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetParameterName(c.code), c.name);
        EXPECT_EQ(GetParameterBlockType(c.code), c.blockType);
        EXPECT_EQ(GetParameterUnit(c.code), c.unit);
        EXPECT_EQ(GetParameterTitle(c.code), c.title);
    }
}

TEST(ParameterRegistryTest, LookupsTakeTheSmallestCodeAndFallBackToCodeZero)
{
    EXPECT_EQ(GetParameterTitle(999), L"Неизвестный параметр");
    EXPECT_EQ(GetParameterTitle(-1), L"Неизвестный параметр");
    EXPECT_EQ(GetParameterTitle(267), L"Неизвестный параметр");
    EXPECT_EQ(GetParameterName(999), L"");
    EXPECT_EQ(GetParameterUnit(999), L"");
    EXPECT_EQ(GetParameterBlockType(999), 0);

    // Codes 16 and 17 share block type 20, and the smaller one wins.
    EXPECT_EQ(GetParameterCodeByBlockType(20), 16);
    EXPECT_EQ(GetParameterCodeByBlockType(0), 0);
    EXPECT_EQ(GetParameterCodeByBlockType(221), 9);
    EXPECT_EQ(GetParameterCodeByBlockType(300), 264);
    // 14 lies within 10 to 300 but belongs to no code. A result of 0 therefore means "not found",
    // even for a block type in the valid range.
    EXPECT_EQ(GetParameterCodeByBlockType(14), 0);
    EXPECT_EQ(GetParameterCodeByBlockType(301), 0);

    EXPECT_EQ(GetParameterCodeByTitle(L"Контрольные участки"), 25);
    EXPECT_EQ(GetParameterCodeByTitle(L"Уклон"), 28);
    // Matching is exact: a trailing space or a different case of the first letter already misses.
    EXPECT_EQ(GetParameterCodeByTitle(L"Уклон "), 0);
    EXPECT_EQ(GetParameterCodeByTitle(L"уклон"), 0);
    // This is the title of code 0 itself, so a hit and a miss give the same answer.
    EXPECT_EQ(GetParameterCodeByTitle(L"Неизвестный параметр"), 0);

    EXPECT_EQ(GetParameterCodeByName(L"ABS_COORD"), 4);
    EXPECT_EQ(GetParameterCodeByName(L"abs_coord"), 0);
    EXPECT_EQ(GetParameterCodeByName(L" ABS_COORD"), 0);
    EXPECT_EQ(GetParameterCodeByName(L""), 0);
    EXPECT_EQ(GetParameterCodeByName(L"ZAZOR_RIGHT_FROM_CONFIG"), 266);

    // Every name and every block type of its own leads back to its code.
    for (const auto& [code, description] : FullRegistry())
    {
        EXPECT_EQ(GetParameterCodeByName(description.name), code);
        // Code 17 is left out because its block type 20 leads back to 16. The name check above
        // needs no exception: the empty name of code 0 gives 0.
        if (description.blockType != 0 && code != 17)
        {
            EXPECT_EQ(GetParameterCodeByBlockType(description.blockType), code);
        }
    }
}

TEST(ParameterRegistryTest, AddKeepsTheFirstDescriptionOfACode)
{
    VParameterRegistry registry;
    AddParameterDescription(registry, 4, 11, L"ABS_COORD", L"Абсолютная координата", L"м");
    // Each field after the code differs from the first call, so even a partial overwrite would be
    // noticed below.
    AddParameterDescription(registry, 4, 12, L"OTHER", L"Другой", L"см");
    ASSERT_EQ(registry.size(), 1u);
    const VParameterDescription& kept = registry.at(4);
    EXPECT_EQ(kept.code, 4);
    EXPECT_EQ(kept.blockType, 11);
    EXPECT_EQ(kept.name, L"ABS_COORD");
    EXPECT_EQ(kept.title, L"Абсолютная координата");
    EXPECT_EQ(kept.unit, L"м");
}

TEST(ParameterRegistryTest, CheckNamesTheFirstMissingCode)
{
    CheckParameterRegistry();
    EXPECT_EQ(CheckError(FullRegistry()), "");

    VParameterRegistry registry = FullRegistry();
    registry.erase(0);
    EXPECT_EQ(CheckError(registry), "") << "code 0 is not checked";

    registry.erase(60);
    // rfind with position 0 tests for a prefix. The text after the colon is left open, so the
    // expectation does not depend on it.
    EXPECT_EQ(CheckError(registry).rfind("Параметр 60 не имеет описания [parameterregistry.cpp:", 0), 0u)
        << CheckError(registry);
    // 57 is erased after 60 yet reported first: the check goes by ascending code, not by the order
    // of removal.
    registry.erase(57);
    const std::string error = CheckError(registry);
    EXPECT_EQ(error.rfind("Параметр 57 не имеет описания [parameterregistry.cpp:", 0), 0u) << error;
    EXPECT_EQ(error.back(), ']');

    VParameterRegistry last = FullRegistry();
    // Removing the highest code shows that the upper end of the checked range is included.
    last.erase(266);
    EXPECT_EQ(CheckError(last).rfind("Параметр 266 не имеет описания [", 0), 0u);
    // With nothing registered the first complaint is about 1, because the check does not require
    // code 0.
    EXPECT_EQ(CheckError(VParameterRegistry()).rfind("Параметр 1 не имеет описания [", 0), 0u);
}

TEST(ParameterRegistryTest, TripFileLibraryTakesItsTitlesFromTheRegistry)
{
    // The expected texts are those SampleRowsExactly requires for codes 4 and 159, plus the code 0
    // title for an unknown code, so both lookups must agree.
    EXPECT_EQ(LookUpParameterTitle(4), L"Абсолютная координата");
    EXPECT_EQ(LookUpParameterTitle(159), L"Дополнительный блок ручных отбраковок");
    EXPECT_EQ(LookUpParameterTitle(999), L"Неизвестный параметр");
}
