/*
 * Table-driven checks of the instruction codes with their names and database ids, of the kilometre
 * grade thresholds and of the groups of type codes. The tests walk rows of literal expectations
 * and call free functions, so a row can be added without touching its neighbours. The option test
 * differs: it writes a name into an option object and reads the code back through that object, so
 * its steps depend on order.
 */
#include "baselib/tables/overstepcodes.h"
#include "calclib/oversteps/normdocuments.h"

#include <gtest/gtest.h>

#include <string>

TEST(NormDocuments, CodesNamesAndDatabaseIds)
{
    struct VCase
    {
        int code;
        int checked;
        std::wstring name;
        int dbId;
        int toDbId;
    };
    // The two id columns differ on purpose: codes 1 and 3 share id 1 under InstructionDbId, while
    // InstructionToDbId keeps 3 apart. Codes outside 1 to 3 fall back to 0.
    const VCase cases[] = {
        {1, 1, L"ГН-515", 1, 1},
        {2, 2, L"УТН-436/р", 2, 2},
        {3, 3, L"ГН-617", 1, 3},
        {0, 0, L"Неизвестно", 0, 0},
        {4, 0, L"Неизвестно", 0, 0},
        {-1, 0, L"Неизвестно", 0, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CheckInstructionCode(c.code), c.checked);
        EXPECT_EQ(GetInstructionName(c.code), c.name);
        EXPECT_EQ(InstructionDbId(c.code), c.dbId);
        EXPECT_EQ(InstructionToDbId(c.code), c.toDbId);
    }
}

TEST(NormDocuments, InstructionCodeOfAnOptionValue)
{
    VOptions options;
    options.AddOption(VOption(OPTION_KIND_TEXT, L"DOCUMENT", L"", L"", L""));
    struct VCase
    {
        std::wstring value;
        int code;
    };
    // The name must match exactly: one trailing space or a lower-case first letter already gives
    // 0.
    const VCase cases[] = {
        {L"ГН-515", 1}, {L"ГН-617", 3}, {L"УТН-436/р", 2}, {L"", 0}, {L"ГН-515 ", 0}, {L"гн-617", 0},
    };
    for (const VCase& c : cases)
    {
        options.GetOption(L"DOCUMENT").SetValue(c.value);
        EXPECT_EQ(GetInstructionCode(L"DOCUMENT", options), c.code) << c.code;
    }

    VDetectOptions detect;
    // This reads the default of a new VDetectOptions, so it has to come before SetValue replaces
    // it.
    EXPECT_EQ(GetInstructionCode(L"INSTRUCTION", detect), INSTRUCTION_436);
    detect.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    EXPECT_EQ(GetInstructionCode(L"INSTRUCTION", detect), INSTRUCTION_GN617);
    EXPECT_THROW(GetInstructionCode(L"NO_SUCH_OPTION", detect), std::runtime_error);
}

TEST(NormDocuments, KmGradeThresholds)
{
    struct VCase
    {
        int instruction;
        bool fast;
        int grade5, grade4, grade3;
    };
    // Only instruction 2 reacts to the fast flag: its grade 4 threshold drops from 40 to 25. Codes
    // 0 and 4 have no thresholds and give 0.
    const VCase cases[] = {
        {1, false, 39, 149, 499}, {1, true, 39, 149, 499}, {3, false, 39, 149, 499},
        {3, true, 39, 149, 499},  {2, false, 10, 40, 200}, {2, true, 5, 25, 100},
        {0, false, 0, 0, 0},      {4, true, 0, 0, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.instruction << (c.fast ? " fast" : " slow"));
        EXPECT_EQ(GetKmGradeThreshold(c.instruction, 5, c.fast), c.grade5);
        EXPECT_EQ(GetKmGradeThreshold(c.instruction, 4, c.fast), c.grade4);
        EXPECT_EQ(GetKmGradeThreshold(c.instruction, 3, c.fast), c.grade3);
        // Any other grade reads the grade-5 column.
        EXPECT_EQ(GetKmGradeThreshold(c.instruction, 2, c.fast), c.grade5);
        EXPECT_EQ(GetKmGradeThreshold(c.instruction, 0, c.fast), c.grade5);
    }
}

TEST(NormDocuments, ScoreCodeGroups)
{
    struct VCase
    {
        std::uint32_t type;
        bool restricting, second, third, thirdSecond;
    };
    const std::uint32_t variantM = OVERSTEP_VARIANT_M;
    // The groups overlap: type 5 is in the first three, type 1 skips the third-degree group but is
    // in its second one.
    const VCase cases[] = {
        {0, false, true, true, false},  {1, true, true, false, true},   {2, true, true, false, true},
        {3, true, false, false, false}, {5, true, true, true, false},    {7, true, false, false, false},
        {12, false, false, false, false}, {92, true, true, true, false}, {94, true, false, false, false},
        {75, true, false, false, false}, {4, false, false, false, false},
        // Groups hold whole types: a variant is not its base type.
        {variantM | 5, false, false, false, false}, {variantM | 1, false, false, false, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(IsRestrictingGroupCode(c.type), c.restricting);
        EXPECT_EQ(IsSecondDegreeGroupCode(c.type), c.second);
        EXPECT_EQ(IsThirdDegreeGroupCode(c.type), c.third);
        EXPECT_EQ(IsThirdDegreeSecondGroupCode(c.type), c.thirdSecond);
    }
}
