#pragma once

#include "calclib/trips/tripprogress.h"
#include "grlib/paramdrawing/waysectionentry.h"
#include "uilib/tripfiles/infotree.h"

#include <string>

class VDataSet;
class VFileName;

// What a trip file's data set loads that decides which commands of the file information dialog
// can work on it.
struct VFileContents
{
    bool oversteps = false;   // OVRS3 loads
    bool gaps = false;        // a gap list of some source loads and is not empty
    bool railLengths = false; // a rail-length list loads and is not empty
    bool sideFiles = false;   // the frame index of one side's rail-profile files with the other side's code
    bool sysCoord = false;    // RA_SYSCOORD loads
    bool dppAndPprDpp = false; // DPP and PPR_DPP load

    bool operator==(const VFileContents&) const = default;
};

// The dialog's commands that depend on the contents: enabled or not.
struct VFileCommandStates
{
    bool importMeasurements = false; // "Загрузка измерений ППР/Радиоавионика"
    bool avikonImages = false;       // "Загрузка изображений РА (Авикон)"
    bool complexJoints = false;      // "Комплексная оценка стыка"
    bool correctGaps = false;        // "Корректировка зазоров и длин рельсов"
    bool correctOversteps = false;   // "Корректировка отступлений"
    bool cameras = false;            // "Подвагонные камеры"

    bool operator==(const VFileCommandStates&) const = default;
};

VFileCommandStates GetFileCommandStates(const VFileContents& contents);

// Loads what the commands depend on into the open data set.
VFileContents FindFileContents(VDataSet& dataSet);

// The value text of a key of the trip's options, "Опция недоступна" for a key they do not know.
std::wstring GetTrailInfoText(VDataSet& dataSet, const std::wstring& key);

// The description of a trip file as the information dialog shows it.
struct VFileTree
{
    VInfoRows rows;
    bool isStationTrail = false;
    VWaySectionEntry trailWay;
    VFileContents contents;
};

// Builds the description of the file into tree, the data set opened on it in read mode (kept
// open when it is open already) and its file closed at the end; what it loaded stays. Failures
// of the file and of the data set leave as exceptions, the rows built so far kept in tree and
// the progress window closed.
void ReadFileTree(const VFileName& file, VDataSet& dataSet, const VTripProgressFactory& newProgress, VFileTree& tree);
