#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Длины рельсов": a table for the left rail (RAILS_LEFT) and one for the right rail
// (RAILS_RIGHT), one row per rail between two joints: the coordinate, gap, temperature and joint
// type at its start and at its end ("-" for a joint that does not fit the rail), its mean and
// maximum wear, its length and "сбой" for a rail whose joints do not fit it. Empty on success,
// else why nothing was written.
std::wstring ExportRailLengthsToHtml(VDataSet& dataSet, const VFileName& output,
                                     const std::shared_ptr<VIBDatabase>& database);
