#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the key-tree targets: the text of a settings file or a control message, as UTF-8. It is
// imported twice into a store that held another entry (INI both as UTF-8 text and as a settings
// file's bytes decoded by ReadTextFile's detection; JSON; XML both as bytes by its declaration and
// as the decoded text). Properties: a text that parses leaves "<formatImported>" and no "<errorMessage>"; one
// that does not leaves exactly the format and the error message; nothing of the old store stays;
// the second import gives what the first gave.
VFuzzOutcome FuzzKeyTreeIni(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzKeyTreeJson(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzKeyTreeXml(const std::uint8_t* data, std::size_t size);

// The texts of the key-tree tests: sections and keys before the first section, arrays of one and
// two objects, repeated elements with attributes, blanks, a byte order mark, CR LF line ends,
// names of the control entries, typed values, broken texts, a document type, CP1251 by its
// declaration and as a settings file's bytes, a zero byte inside.
std::vector<VFuzzSeed> MakeKeyTreeIniSeeds();
std::vector<VFuzzSeed> MakeKeyTreeJsonSeeds();
std::vector<VFuzzSeed> MakeKeyTreeXmlSeeds();
