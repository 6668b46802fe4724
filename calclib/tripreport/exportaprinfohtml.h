#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The a-priori information report of the trip ("Информация об априорных данных"), a whole page
// without the lists that hold only defaults, by the source of the information:
// 2 the copy stored in the trip file (the newer block when it has one, else the older), 0 the
// database as of the trip date, 1 the station-way tables; without a connection, or when the
// database has nothing for the trip, modes 0 and 1 log why and write the trip file's copy.
// Empty on success, else why nothing was written.
std::wstring ExportAprinfoHtml(int mode, VDataSet& dataSet, const VFileName& output,
                               const std::shared_ptr<VIBDatabase>& database);
