#pragma once

// The rails of one thread between their joints: each length the car reports is placed on the
// trip's coordinates between the two joints of the thread's gap list that bound it, with both
// joints described, the way coordinates of its ends, the wear along it and whether the joints
// found agree with the reported length. Computed, never stored.

#include "calclib/parameters/parameter.h"
#include "calclib/parameters/zazorlist.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <deque>
#include <string>

class VAprinfo;

// One joint at a rail's end, described from one gap of the thread's gap list.
struct VRailEndJoint
{
    VZazor gap;
    bool corrupt = false;
    std::uint32_t dpp = 0;
    double coordinate = 0;
    bool hasTemperature = false;
    // Rail temperature at the joint, °C; 0 when none is measured.
    double temperature = 0;
    VWayCoord wayCoord;
    // 1 at an insulated joint of the a-priori information, else the mark given.
    std::int32_t insulated = -1;
    std::int32_t gapId = -1;
    std::int32_t kind = 3;
    double extraA = -1.0;
    double extraB = -1.0;
};

// The gap rounded to a whole mm and the temperature to a whole degree, halves up.
double GetJointGap(const VRailEndJoint& joint);
double GetJointTemperature(const VRailEndJoint& joint);
inline bool HasJointTemperature(const VRailEndJoint& joint) { return joint.hasTemperature; }

// The joint of the gap with the corrupt flag, gap id, mark and kind given. The DPP count, the
// coordinate, the temperature (when the parameter is given) and the way coordinate are those of
// the gap's frame; the mark becomes 1 when the a-priori information has an insulated joint within
// the debug distance JOINT_DETECTION_RANGE. A gap beyond the coordinates keeps only the gap, the
// flag, the id, the mark and the kind.
VRailEndJoint MakeRailEndJoint(const VZazor& gap, const VTemplateParameter<unsigned int>& dpp,
                               const VTemplateParameter<double>& coordinate, const VAprinfo& aprinfo,
                               const VParameter* temperature, bool corrupt, std::int32_t gapId,
                               std::int32_t mark, std::int32_t kind);

// One rail: its joints, the reported length and where it lies.
class VRailLength
{
public:
    VRailLength(const VRailEndJoint& startJoint, const VRailEndJoint& endJoint, const VZazor& measured,
                const VWayCoord& startWayCoord, const VWayCoord& endWayCoord, double scale, double startCoord,
                double meanWear, double maxWear);

    // The reported length times the scale, to centimetres, m.
    double GetLength() const;
    double GetStartCoord() const { return startCoord; }
    const VWayCoord& GetStartWayCoord() const { return startWayCoord; }
    const VWayCoord& GetEndWayCoord() const { return endWayCoord; }
    const VRailEndJoint& GetStartJoint() const { return startJoint; }
    const VRailEndJoint& GetEndJoint() const { return endJoint; }
    const VZazor& GetMeasured() const { return measured; }
    double GetScale() const { return scale; }
    double GetMeanWear() const { return meanWear; }
    double GetMaxWear() const { return maxWear; }
    // Both wear values above 0.
    bool HasWear() const;

    // The start lies within 1 m of the start joint.
    bool IsStartConsistent() const;
    // The scaled length from the start reaches within 1 m of the end joint.
    bool IsConsistent() const;
    // Both of the above, and the two joints are different joints.
    bool IsValid() const;

private:
    VRailEndJoint startJoint;
    VRailEndJoint endJoint;
    VZazor measured;
    VWayCoord startWayCoord;
    VWayCoord endWayCoord;
    double scale = 1;
    double startCoord = 0;
    double meanWear = 0;
    double maxWear = 0;
};

// The rails of one thread, in the order of the reported lengths.
class VRailLengthList
{
public:
    // Fills the list anew from the thread's gaps and reported lengths (value in metres). A rail
    // whose span reaches past either end of the trip is left out, and so is every rail while the
    // gap list is empty. The direction is the header's movement direction: below 0 a length is
    // measured from its frame towards larger coordinates, otherwise (0 included) it ends at its
    // frame. With the debug option RAIL_LENGTH_SCALE the lengths are stretched so that the rails
    // and the gaps between them (mm) cover the distance of the reports. The wear and the
    // temperature may be parameters that are not loaded (empty). Always true.
    bool Load(const VZazorList& gaps, const VZazorList& lengths, const VTemplateParameter<unsigned int>& dpp,
              const VTemplateParameter<double>& coordinate, const VAprinfo& aprinfo, const VParameter& temperature,
              const VParameter& wear, int direction);
    // Sets the status text to "Ошибка при загрузке длин рельсов" and returns it.
    const std::wstring& GetLoadErrorText();
    const std::wstring& GetStatus() const { return status; }

    std::size_t GetCount() const { return rails.size(); }
    const VRailLength& GetItem(std::size_t index) const { return rails.at(index); }
    // A rail placed by the caller after those of the last load.
    void Add(const VRailLength& rail) { rails.push_back(rail); }
    void Unload();

private:
    std::deque<VRailLength> rails;
    std::wstring status;
};
