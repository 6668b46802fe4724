#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The ballast and sleeper pages. A list the data set holds already is taken as it is. Each gives
// an empty text on success, else why nothing was written.

// "Плечо балластной призмы": the narrow shoulder oversteps of both sides in coordinate order; it
// needs the lists of both sides.
std::wstring ExportBallastArmHtml(VDataSet& dataSet, const VFileName& output,
                                  const std::shared_ptr<VIBDatabase>& database);

// "Глубина заполнения шпальных ящиков": the underfilled sleeper boxes in the list's order.
std::wstring ExportBallastDepthHtml(VDataSet& dataSet, const VFileName& output,
                                    const std::shared_ptr<VIBDatabase>& database);

// "Шпалы и балласт": one row per marked sleeper with the box filling, shoulders and gap.
std::wstring ExportSleepersHtml(VDataSet& dataSet, const VFileName& output,
                                const std::shared_ptr<VIBDatabase>& database);
