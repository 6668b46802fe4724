#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the РМН-К package target: up to three parts of a package table, separated by lines
// "--part--" (a fourth piece and beyond are left out), written as the table of every import step
// ("UP.00.xml", "UP.01.xml" …, "WAY.00.xml" …, "CAT…", "NAKL…"); the table whose rows the parts
// name is read by the package reader and each row mapped by its step's row rule, without a
// database. Properties: a table ends, with at most one row per element of its parts, and one
// that ends not valid has logged why; every row of the step's kind gives its target row, with a
// value for each target column, or a journal entry with one of the step's codes, and a row is
// passed over only when it is not of the step's kind; read again after Rewind in another way mode
// and with a way that has no period, each row gives the same result or is left out, the
// direction's verdict kept; the same parts as "PODR" and "PODRGR" read into the model of the
// administrative structure, every row of a unit kind counted and kept or journalled, every
// boundary counted kept or refused; nothing escapes the reader or the rule.
VFuzzOutcome FuzzRmnkPackage(const std::uint8_t* data, std::size_t size);

// The tables of the packages the step and run tests write: the steps' tables with good and
// refused rows, three parts, one part beside a part 01, a missing or cut continuation, another
// root and a bad part number.
std::vector<VFuzzSeed> MakeRmnkPackageSeeds();
