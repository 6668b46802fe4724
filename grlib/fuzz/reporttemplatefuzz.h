#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the report-template target: the bytes of a report template, loaded and, when they
// load, built without a database. The load is refused with the project's error, or the getters
// answer and the build either returns a document that parses as XML again, has its "db_id" mark
// before the root and holds no comment, or is refused with the project's error (the first query
// finds no database). A built document is then transformed as its own stylesheet, which gives a
// text that is not empty or is refused with the project's error. Any other exception, and an
// input that takes longer than two seconds, break it.
VFuzzOutcome FuzzReportTemplate(const std::uint8_t* data, std::size_t size);

// Templates as the tests write them: parameters, switches, substitution lists, placeholders in
// both forms, a stylesheet with attribute value templates, a report form that reads a file
// outside its folders, remove_empty and service, entities, and a query that needs the database.
std::vector<VFuzzSeed> MakeReportTemplateSeeds();
