/*
 * Answers questions about norm documents from one constant table, a row per document: its name,
 * its two database ids and its kilometre grade thresholds. Each lookup goes through
 * FindInstruction or walks the same rows, and a code or name without a row ends in 0,
 * INSTRUCTION_UNKNOWN or "Неизвестно". The group tests look a whole overstep type up in shared
 * code sets.
 */
#include "calclib/oversteps/normdocuments.h"

#include "baselib/tables/overstepgroups.h"

#include <array>

namespace {

struct VInstructionRow
{
    int code;
    const wchar_t* name;
    int dbId;
    // Equal to code in each row. VOverstepAnalysis relies on that: it stores this id and passes it
    // to CheckInstructionCode on reading.
    int toDbId;
    // Grade 5, 4 and 3 thresholds below 60 km/h and at 60 km/h or more.
    std::array<int, 3> slowThresholds;
    std::array<int, 3> fastThresholds;
};

// Names are matched in this order.
const std::array<VInstructionRow, 3> INSTRUCTIONS = {{
    {INSTRUCTION_GN515, L"ГН-515", 1, 1, {39, 149, 499}, {39, 149, 499}},
    {INSTRUCTION_GN617, L"ГН-617", 1, 3, {39, 149, 499}, {39, 149, 499}},
    {INSTRUCTION_436, L"УТН-436/р", 2, 2, {10, 40, 200}, {5, 25, 100}},
}};

const VInstructionRow* FindInstruction(int code)
{
    for (const VInstructionRow& row : INSTRUCTIONS)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The sets hold signed codes, so a type with its top bit set is looked up as a negative number.
bool IsMember(const std::unordered_set<std::int32_t>& group, std::uint32_t type)
{
    return group.contains(static_cast<std::int32_t>(type));
}

} // namespace

int CheckInstructionCode(int code)
{
    return FindInstruction(code) ? code : INSTRUCTION_UNKNOWN;
}

std::wstring GetInstructionName(int code)
{
    const VInstructionRow* row = FindInstruction(code);
    return row ? row->name : L"Неизвестно";
}

int GetInstructionCode(const std::wstring& optionKey, const VOptions& options)
{
    const VOption& option = options.GetOption(optionKey);
    for (const VInstructionRow& row : INSTRUCTIONS)
        if (option.IsValue(row.name))
            return row.code;
    return INSTRUCTION_UNKNOWN;
}

int InstructionDbId(int code)
{
    const VInstructionRow* row = FindInstruction(code);
    return row ? row->dbId : 0;
}

int InstructionToDbId(int code)
{
    const VInstructionRow* row = FindInstruction(code);
    return row ? row->toDbId : 0;
}

// For INSTRUCTION_436 and grade 4 the result is 25 when speedAtLeast60 is true and 40 when it is
// false, so a score of 30 earns that grade at the lower speed alone.
int GetKmGradeThreshold(int instruction, int grade, bool speedAtLeast60)
{
    const VInstructionRow* row = FindInstruction(instruction);
    if (!row)
        return 0;
    const std::array<int, 3>& thresholds = speedAtLeast60 ? row->fastThresholds : row->slowThresholds;
    switch (grade)
    {
    case 4:
        return thresholds[1];
    case 3:
        return thresholds[2];
    default:
        return thresholds[0];
    }
}

bool IsRestrictingGroupCode(std::uint32_t type)
{
    return IsMember(RESTRICTING_CODES, type);
}

bool IsSecondDegreeGroupCode(std::uint32_t type)
{
    return IsMember(DEGREE2_SUM_CODES, type);
}

bool IsThirdDegreeGroupCode(std::uint32_t type)
{
    return IsMember(DEGREE3_SUM_CODES, type);
}

bool IsThirdDegreeSecondGroupCode(std::uint32_t type)
{
    return IsMember(DEGREE3_SECOND_SUM_CODES, type);
}
