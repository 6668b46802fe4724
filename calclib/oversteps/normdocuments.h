#pragma once

// The norm documents (instructions) a trip is assessed by: their codes, names and database ids,
// the kilometre grade thresholds of each, and the overstep-code groups the kilometre score sums.

#include "baselib/core/singleton.h"
#include "calclib/options/detectoptions.h"

#include <cstdint>
#include <string>

enum VInstruction : int
{
    INSTRUCTION_UNKNOWN = 0,
    INSTRUCTION_GN515 = 1,
    INSTRUCTION_436 = 2,
    INSTRUCTION_GN617 = 3,
};

// The code itself when it names an instruction, else INSTRUCTION_UNKNOWN.
int CheckInstructionCode(int code);
// "ГН-515", "УТН-436/р", "ГН-617"; "Неизвестно" for any other code.
std::wstring GetInstructionName(int code);
// The instruction whose name is the current value of the option; INSTRUCTION_UNKNOWN when none is.
int GetInstructionCode(const std::wstring& optionKey,
                       const VOptions& options = VSingleton<VDetectOptions>::Instance());
// The instruction id stored with curve results: both "ГН" documents share id 1; 0 for another code.
int InstructionDbId(int code);
// The instruction id stored with oversteps and trip headers; 0 for another code.
int InstructionToDbId(int code);

// The highest kilometre score that still earns the grade: grade 3 and grade 4 have their own
// thresholds, any other grade takes that of grade 5. Under "УТН-436/р" the thresholds depend on
// whether the kilometre's highest speed is at least 60 km/h. 0 for another instruction.
int GetKmGradeThreshold(int instruction, int grade, bool speedAtLeast60);

// Membership of a whole overstep type (its variant bits included) in the groups of the score.
bool IsRestrictingGroupCode(std::uint32_t type);
bool IsSecondDegreeGroupCode(std::uint32_t type);
bool IsThirdDegreeGroupCode(std::uint32_t type);
bool IsThirdDegreeSecondGroupCode(std::uint32_t type);
