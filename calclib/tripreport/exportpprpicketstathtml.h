#pragma once

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Статистические характеристики ППР на пикетах": one row per a-priori picket of the trip with
// the statistics of the rail-profile channels (GetPPRStatPickets): the mean and the maximum of the
// wear and gauge channels, the minimum, maximum, mean and deviation of the cant and inclination
// channels. The channels that did not load are named above the table and have no columns. Empty
// on success; otherwise why, and then nothing is written: the coordinate or the statistics fail,
// or the trip has no picket ("Нет данных").
std::wstring ExportPprPicketStatHtml(const boost::shared_ptr<VDataSet>& dataSet, const VFileName& output,
                                     const std::shared_ptr<VIBDatabase>& database);
