#pragma once

// The track of one trip as a GPX 1.1 document: the a-priori reference points of the section, the
// satellite and the inertial track of the ride, and waypoints at the switches and at every change
// of kilometre.

#include "t6flib/files/filename.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class VDataSet;
class VIBDatabase;
class wxWindow;

struct VGpxDocument
{
    std::string bytes;
    // Track points and waypoints left out for a latitude or longitude that is not a number or
    // lies outside ±90° / ±180°: a reader refuses the whole file for one of them.
    std::size_t skipped = 0;
};

// The document of an open data set. Loads what it needs (coordinates, GNSS channels, operator
// marks) and leaves out what the trip lacks; the a-priori information is taken as the data set
// holds it. The options GPX_COORDINATES_SOURCE and GPX_COORDINATES_STEP of the calculation
// options and MAX_SWITCH_CORRECTION_DISTANCE of the detection options apply.
VGpxDocument MakeGpxDocument(VDataSet& dataSet);

// Opens the trip file, takes its a-priori information from the database (the stored one when
// that fails) and writes the document to the target whole or not at all; the number of points
// left out goes to the log in one line. Empty on success, else the message naming the file.
std::wstring ExportGpx(const VFileName& trip, const std::wstring& target, const std::shared_ptr<VIBDatabase>& database);

// The command over the first file of the selection: the save dialog over the report folder,
// the export, and a box with the message when it fails.
void RunGpxExport(wxWindow* parent, const std::vector<VFileName>& selected, const std::shared_ptr<VIBDatabase>& database);
