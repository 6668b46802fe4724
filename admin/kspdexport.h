#pragma once

// The document of one trip for the operator's corporate data network: the registration data of
// the ride, the track axis as satellite positions and the oversteps of the exchanged kinds as
// incidents with their start and end.

#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <string>
#include <vector>

class VDataSet;
class VTime;
class wxWindow;

struct VKspdDocument
{
    std::string bytes;
    // Why there is no document; empty when there is one.
    std::wstring error;
};

// The document of an open data set, created at `now`. Loads the coordinates, the GNSS channels,
// the stored oversteps and the stored a-priori information. A trip whose GNSS channels do not
// cover every frame gets no document but the error naming its file.
VKspdDocument MakeKspdDocument(VDataSet& dataSet, const VTime& now, VProgressInterface& progress);

// Opens the trip file and writes its document to the target whole or not at all. Empty on
// success, else the message naming the file.
std::wstring ExportKspd(const VFileName& trip, const std::wstring& target, VProgressInterface& progress);

// The command over the first file of the selection: the save dialog over the report folder, the
// export under a progress window without a cancel button, and a box with the message when it
// fails.
void RunKspdExport(wxWindow* parent, const std::vector<VFileName>& selected, const VTripProgressFactory& progress);
