#pragma once

// The tables of the a-priori information report that other reports write too.

#include <cstdint>
#include <string>

class VAprinfo;
class VAprinfoCurves;
class VUtf8Stream;

// Writes the selected tables of a curve set in the order plan curves, level curves, gauge and
// wear norms, each under a heading anchored by its anchor; `passport` chooses the words of the
// headings, `aprinfo` turns absolute coordinates into way coordinates. A plan curve with fewer
// radius elements than its marks call for gets empty cells for the missing ones.
void WriteAprinfoCurveTable(const VAprinfoCurves& curves, VUtf8Stream& writer, bool showPlan,
                            const std::wstring& planAnchor, bool showLevel, const std::wstring& levelAnchor,
                            bool showNorm, const std::wstring& normAnchor, bool passport,
                            const VAprinfo& aprinfo);

// Writes the heading and the table of the present control sections of one kind; a kind without
// a list gives an empty table.
void WriteControlAreaTable(const VAprinfo& aprinfo, VUtf8Stream& writer, std::int32_t kind,
                           const std::wstring& anchor, const std::wstring& title);
