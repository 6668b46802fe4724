#pragma once

// Two file tools of the main frame: the structure report of any trip data file, and the
// conversion of a measurement file (INM) into a new station-way trip file.

#include "calclib/inm/importstationtrailparams.h"
#include "calclib/trips/tripprogress.h"

#include <string>

class wxWindow;

// "Информация о файле T6F": the open dialog "Открыть" in the folder for trip files; with a file
// chosen, its report in the window of VStructureReportDialog, modal, or, when the file does not
// open, the box "Ошибка при открытии файла" with the reason. The file is only read.
void ShowFileStructure(wxWindow* parent, const std::wstring& folder);

// What a conversion left.
struct VInmConversion
{
    // Empty on success; else the reason, or the list of the stretches dropped.
    std::wstring message;
    // The new trip file exists: also after a conversion that dropped stretches.
    bool written = false;
};

// Converts the measurement file of the record into its new trip file with the car name, under the
// progress window "Импорт измерений" (one gauge, no Cancel).
VInmConversion ConvertFromInm(const VImportStationTrailParams& params, const std::wstring& carName,
                              const VTripProgressFactory& progress);
