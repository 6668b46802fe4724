#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the РМН-К table-export target: the bytes of a file read in the recordset layout and
// in the objects layout with the rows "STR". Properties: a file either opens or throws the parse
// failure of the table readers ("Ошибка разбора XML", "Ошибка разбора файла <path>"); an opened
// one gives at most one row per element, "NULL" for a missing field and after the last row, and
// after Rewind the same rows again; every recordset row mapped by the row rule of every converter
// of the table conversion gives a value for each target column or a skip with its reason (a gauge
// norm one of the enumeration's; a station section, with the file as its directory and
// switches too, forwards between whole numbers), and by the unit rule of the administrative
// structure conversion a unit or a skip with its reason; a structure stored as a centre gives its
// section, never one that ends before it starts; a nonexistent kilometre is always refused with
// its reason.
VFuzzOutcome FuzzRmnkTable(const std::uint8_t* data, std::size_t size);

// Exports of the kinds the tests write: a recordset with its schema, one without "rs:data", an
// objects file with its road code, one that does not parse, and the conversion tests' sleeper,
// check-section, norm, speed, station, structure, kilometre and curve exports.
std::vector<VFuzzSeed> MakeRmnkTableSeeds();
