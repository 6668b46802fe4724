#pragma once

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Сплошной износ": one row per a-priori picket of the trip with its rail wear
// (GetPicketWearTable): the thread wear of the rails of curves (on pickets in curves), the
// vertical wear with the lengths above 4, 10 and 13 mm, and the reduced wear split into curves and
// straights (with the plan elements). The head names the wear source (WEAR_SOURCE); the channels
// that did not load are named above the table and have no columns. Empty on success; otherwise
// why, and then nothing is written: the coordinate or the wear table fail, or the trip has no
// picket ("Нет данных").
std::wstring ExportContinuousWearHtml(const boost::shared_ptr<VDataSet>& dataSet, const VFileName& output,
                                      const std::shared_ptr<VIBDatabase>& database);
