#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Inputs of the source-table targets: the bytes of a table given to the reader of one source
// (ТВЕМА, ИНФОТРАНС, the trolley's log, НИЛТЕХ). Every line after the header gives a record or
// counts as skipped; each record is 512 bytes zero outside the fields of its source; the
// records of the three table formats are numbered without gaps along their path (ТВЕМА: the
// path is the coordinate; ИНФОТРАНС and НИЛТЕХ: the frame step times the record number), the
// trolley's path starts at 0 and never falls. A reading over memory never fails. Any exception,
// and an input that takes more than a second of processor time, break it.
VFuzzOutcome FuzzTvemaTable(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzInfotransTable(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzTrolleyTable(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzInstituteTable(const std::uint8_t* data, std::size_t size);

// Tables of each source: whole, with CR LF line ends, short and empty lines, fields that are no
// number, doubled separators, huge values, only a header and empty; the tab of ИНФОТРАНС and
// НИЛТЕХ, the object words of the trolley.
std::vector<VFuzzSeed> MakeTvemaTableSeeds();
std::vector<VFuzzSeed> MakeInfotransTableSeeds();
std::vector<VFuzzSeed> MakeTrolleyTableSeeds();
std::vector<VFuzzSeed> MakeInstituteTableSeeds();
