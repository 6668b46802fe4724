#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the report-template target: the bytes verified as a marked report document, then as a
// report template loaded and, when they load, built without a database and marked. The check of
// the mark gives a verdict or the reader's error. The load is refused with the project's error,
// or the getters answer and the build either returns a document that parses as XML again, has
// its "db_id" mark before the root, holds no comment and, when marked, verifies once read back,
// or is refused with the project's error (the first query or chart finds no database). A built
// document is then transformed as its own stylesheet, which gives a text that is not empty or is
// refused with the project's error. Any other exception, and an input that takes more than two
// seconds of processor time, break it.
VFuzzOutcome FuzzReportTemplate(const std::uint8_t* data, std::size_t size);

// Templates as the tests write them: parameters, switches, substitution lists, placeholders in
// both forms, a stylesheet with attribute value templates, a report form that reads a file
// outside its folders, remove_empty and service, entities, a query and a chart that need the
// database, and a document with a mark.
std::vector<VFuzzSeed> MakeReportTemplateSeeds();
