#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bytes as a script file that "Выполнить запрос из файла" runs, split into its
// statements as the runner splits them, without a database. Text that is not UTF-8 is refused by
// the file reader before splitting and is passed over. Properties: a refusal is the runner's own
// (a VException, never another failure); the statements, joined again with the terminator each
// stands under (SET TERM written where it changes), split into the same statements.
VFuzzOutcome FuzzSqlScript(const std::uint8_t* data, std::size_t size);

// The schema's scripts (the tables, the inserted rows, the routines under SET TERM) and the short
// scripts the runner's tests run: comments, strings, terminator changes, COMMIT and ROLLBACK, a
// failing statement and the refused texts.
std::vector<VFuzzSeed> MakeSqlScriptSeeds();
