#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Величины отвода уклона на участках пути": the debug statement of the places where the gradient
// changes too quickly over a short base, each with its way coordinate, base, threshold, length
// and value. Empty on success, else why nothing was written.
std::wstring ExportUklonHtml(VDataSet& dataSet, const VFileName& output, const std::shared_ptr<VIBDatabase>& database);
