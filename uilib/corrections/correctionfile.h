#pragma once

// The steps of an overstep correction session on a trip file that need no window: reading what
// the correction list and its editor use, and writing the corrections back with one history
// record each.

#include <string>
#include <vector>

class VDataSet;

// Opens the file for reading unless the data set holds it already, and loads the stored
// oversteps, the stored a-priori information and, where the file has them, the coordinate, DPP,
// GPS and history channels (a missing one stays empty). Empty on success, else the message.
std::wstring LoadCorrectionData(VDataSet& dataSet, const std::wstring& fileName);

// Marks the oversteps changed, adds "Коррекция отступления: " and each line of the change log as
// a history record, in order, and saves the data set into its own file. Empty on success, else
// the data set's last error; a failed save leaves the file as it was.
std::wstring SaveCorrections(VDataSet& dataSet, const std::vector<std::wstring>& changeLog);
