#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The modes of ExportStatisticsHtml.
inline constexpr int STATISTICS_BY_KM = 0;
inline constexpr int STATISTICS_BY_PICKET = 1;

// "Покилометровая статистика" (STATISTICS_BY_KM, any mode but the picket one) or "Попикетная
// статистика" (STATISTICS_BY_PICKET): one row per kilometre or picket of the trip statistics
// (STATISTICS) that has a calculated point, with the point counts and status, the means and mean
// deviations of the geometry channels, the zero-line extremes and lengths, the rail-profile
// underslope and inclination with the underslope classes ("-" in those 18 cells without
// rail-profile data), the ballast shoulders and the quality indexes. By pickets each kilometre is
// a table body of its own. Empty on success, else why nothing was written.
std::wstring ExportStatisticsHtml(int mode, VDataSet& dataSet, const VFileName& output,
                                  const std::shared_ptr<VIBDatabase>& database);
