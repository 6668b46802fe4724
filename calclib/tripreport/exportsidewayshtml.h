#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Боковые пути": the trip's side-track sections (SIDEWAYS), each with its start and end as way
// coordinates of the a-priori information in use (from the database as of the trip date, else
// the trip file's copy) and its kind. Empty on success, else why nothing was written.
std::wstring ExportSidewaysHtml(VDataSet& dataSet, const VFileName& output, const std::shared_ptr<VIBDatabase>& database);
