#pragma once

#include <string>

class VDataSet;
class VFileName;

// "Стыки (Радиоавионика)": the joint records of the flaw detector (RA_RAILGAP, in list order), one
// row per record and one column per key of the maker's record, headed by the key; a key the
// record lacks, or a record bound to no frame, gives an empty cell, a value stored as another kind
// the getter's default. Texts are escaped. Takes no a-priori step. Empty on success, else why
// nothing was written.
std::wstring ExportRaRailgapsToHtml(VDataSet& dataSet, const VFileName& output);
