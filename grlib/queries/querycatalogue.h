#pragma once

#include <map>
#include <string>

class VOptions;

// The built-in SQL texts of the charts, found by name. A graph description names one of them
// (data sources "QUERY" and "TRAIL_QUERY") or carries its own SQL in place of the name. The texts
// hold the placeholders that the chart fills before running them (namedquery.h) and option macros
// (an option key between percent signs) that the lookup fills.
//
// Names are compared exactly, with case: "CROSSINGS" is an entry, "crossings" is not.
using VQueryCatalogue = std::map<std::wstring, std::wstring>;

// Fills the map with every built-in entry; a name already present keeps its text.
void BuildQueryCatalogue(VQueryCatalogue& catalogue);

// The process-wide catalogue: built on first use, once whichever threads ask first, and only
// read afterwards.
const VQueryCatalogue& GetQueryCatalogue();

// Replaces every option macro of the text by the option's current value, the calculation
// options first, then the detection options, each single quote of a value doubled: the values
// stand inside SQL string literals, and a quote of a value must not end its literal.
void ExpandQueryMacros(std::wstring& text, const VOptions& calcOptions, const VOptions& detectOptions);

// The text of the name with its option macros expanded from the process-wide option sets at
// this call, so that a changed option takes effect for the next chart; empty when the catalogue
// has no entry of that name.
std::wstring LookupCatalogueQuery(const std::wstring& name);
