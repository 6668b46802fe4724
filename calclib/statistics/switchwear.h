#pragma once

#include "baselib/signal/point.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/switchrecord.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class VAprinfo;
class VOpMarkList;
class VParameter;
template <class T>
class VTemplateParameter;

// The side wear of the stock rail of one switch, gathered over the switch zone after the switch
// was moved to where the operator marked its points.
class VSwitchWear
{
public:
    explicit VSwitchWear(const VAprinfoSwitchRecord& record);

    // Samples every frame of the zone from its start frame up to (not including) its end frame,
    // corrupt ones too; only frames that are not corrupt count in the mean and the extremes. A zone
    // reaching outside the coordinates (or the channel) collects nothing.
    void AddWear(const VParameter& wear, const VTemplateParameter<double>& coordinates);

    const VAprinfoSwitchRecord& GetRecord() const { return record; }
    double GetCorrectedCoordinate() const { return correctedCoordinate; }
    void SetCorrectedCoordinate(double x) { correctedCoordinate = x; }
    // Frames counted (not corrupt), as a real number.
    double GetSampleCount() const { return static_cast<double>(count); }
    const std::deque<VPoint>& GetSamples() const { return samples; }
    double GetMeanWear() const { return count > 0 ? sum / static_cast<double>(count) : 0; }
    double GetMinWear() const { return min; }
    double GetMaxWear() const { return max; }
    const std::wstring& GetNumber() const { return record.num; }
    std::int32_t GetSide() const { return record.side; }
    // The zone moved with the point: the outer ends for a known orientation, else the record's
    // interval.
    double GetZoneStart() const;
    double GetZoneEnd() const;

    // The wear chart and the switch sketch of the report page, as canvases with their scripts;
    // `index` names the canvas. The chart is empty without samples.
    std::wstring GetWearCanvas(std::size_t index) const;
    std::wstring GetSchemeCanvas(std::size_t index) const;

private:
    double Shift() const { return correctedCoordinate - record.o; }

    VAprinfoSwitchRecord record;
    double correctedCoordinate = 0;
    std::deque<VPoint> samples;
    std::uint64_t count = 0;
    double sum = 0;
    double min;
    double max;
};

// The switches of the a-priori section with the side wear of their stock rails (RAIL_SWITCHES),
// and its report: an HTML page with a chart and a sketch per switch, or a text table.
class VSwitchWearList
{
public:
    VSwitchWearList() = default;
    VSwitchWearList(const VAprinfo& aprinfo, const std::wstring& car);

    // Appends one switch per section switch record, each at its point coordinate, and takes the
    // ride date, the direction text and the car's number.
    void Build(const VAprinfo& aprinfo, const std::wstring& car);
    // Moves the switches to the operator's point marks (flags 7, 8, 11, 12), in mark order.
    void CorrectByMarks(const VOpMarkList& marks, const VTemplateParameter<double>& coordinates);
    // Moves the switch nearest to x (the first of equal ones) to x when it lies closer than
    // MAX_SWITCH_CORRECTION_DISTANCE.
    void CorrectCoordinate(double x);
    // From an empty list: Build, CorrectByMarks, then the wear of the left (right) channel for
    // the switches of side -1 (+1). True.
    bool Load(const VAprinfo& aprinfo, const std::wstring& car, const VOpMarkList& marks,
              const VTemplateParameter<double>& coordinates, const VParameter& leftWear, const VParameter& rightWear);
    // Empties the list.
    void Unload();

    std::size_t GetCount() const { return switches.size(); }
    // Throws std::out_of_range beyond the count.
    const VSwitchWear& GetItem(std::size_t index) const { return switches.at(index); }

    // The report of the switches with counted wear, written whole or not at all. False (and a
    // warning in the log) when the file cannot be written. The table leaves the heading out.
    bool WriteHtml(const std::wstring& path, const VAprinfo& aprinfo, const std::wstring& heading) const;
    bool WriteTable(const std::wstring& path, const VAprinfo& aprinfo, const std::wstring& heading) const;

private:
    std::vector<VAprinfoSwitchRecord> records;
    std::deque<VSwitchWear> switches;
    VTime date;
    std::wstring direction;
    std::wstring car;
};
