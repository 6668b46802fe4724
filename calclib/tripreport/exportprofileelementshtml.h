#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// "Элементы профиля": the debug statement of the trip's profile marks, each with the profile
// element from the mark before it: its kind, length, the profile at both ends and the largest
// irregularity and deviation from the designed profile over it. Empty on success, else why
// nothing was written.
std::wstring ExportProfileElementsHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database);
