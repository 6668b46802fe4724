#pragma once

#include "calclib/statistics/statdata.h"

#include <string>

class VAprinfo;
class VParameter;
class VPlanElemList;
class VSidewayList;
template <class T>
class VTemplateParameter;

// What the trip statistics are computed from: the trip's a-priori information, coordinates and
// channels (the rail-profile and ballast channels may be not loaded), its plan elements and side
// tracks.
struct VStatisticsInputs
{
    const VAprinfo& aprinfo;
    const VTemplateParameter<double>& coordinates;
    const VParameter& level;
    const VParameter& zeroLine;
    const VParameter& pitLeft;
    const VParameter& pitRight;
    const VParameter& gauge;
    const VParameter& alignmentLeft;
    const VParameter& alignmentRight;
    const VParameter& underslopeLeft;
    const VParameter& underslopeRight;
    const VParameter& tiltLeft;
    const VParameter& tiltRight;
    const VParameter& ballastLeft;
    const VParameter& ballastRight;
    const VPlanElemList& planElements;
    const VSidewayList& sideways;
};

// The debug settings the statistics read: the sigma takes the deviation of the mean level from
// the zero line instead of the level's (SSSP_LEVEL_EXPERIMENT), and the length of the mean-level
// window, metres (MEAN_PARAMETER_BASE).
struct VStatisticsOptions
{
    bool levelExperiment = false;
    double meanBase = 48;
};

// The statistics of a trip by pickets and by kilometres: 20-metre steps with 100-metre windows,
// their means and deviations, the track-quality sigma and its speed index.
class VStatistics
{
public:
    // Fills both lists once (true at once when both hold records). Fails with "Необходимый
    // параметр не загружен", the lists as they were, without the a-priori information, the
    // coordinates, the level, zero line, pits, gauge, alignments or the plan elements. Every
    // kilometre of the trip is listed; a picket only when a step of it was evaluated. A step
    // whose window touches a side-track element (kinds 4 and 5) counts as excluded and still
    // enters the means.
    bool Load(const VStatisticsInputs& inputs, const VStatisticsOptions& options);

    const VStatList& GetPickets() const { return pickets; }
    const VStatList& GetKilometres() const { return kilometres; }
    VStatList& GetPickets() { return pickets; }
    VStatList& GetKilometres() { return kilometres; }
    const std::wstring& GetStatus() const { return status; }

private:
    VStatList pickets;
    VStatList kilometres;
    std::wstring status;
};

// The track-quality sigma of one step from the deviations of its short level (B), level (A) and
// pits: (0.5 sB + sA / 3 + sPL / 2.1 + sPR / 2.1) / 4, with 0.5 sA under the level experiment.
double GetStepSigma(double sdShortLevel, double sdLevel, double sdPitLeft, double sdPitRight, bool levelExperiment);

// The underslope band (0 to 4) of a value in per cent of slope: edges 100/61, 100/31, 100/15,
// 100/11; the middle band holds both its edges.
std::size_t GetUnderslopeBand(double value);
