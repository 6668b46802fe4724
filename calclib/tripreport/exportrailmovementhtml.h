#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Угон плетей бесстыкового пути": one row per creep position of the trip (RAIL_MOVEMENT, in list
// order) with its km, its metres rounded, the creep coefficient to hundredths and the passport
// radius ("-" outside curves). Empty on success, else why nothing was written.
std::wstring ExportRailMovementToHtml(VDataSet& dataSet, const VFileName& output,
                                      const std::shared_ptr<VIBDatabase>& database);
