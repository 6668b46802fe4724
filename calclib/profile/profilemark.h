#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

class VAprinfo;
class VIBDatabase;
struct VIBTransaction;
class VParameter;

// A mark of the designed longitudinal profile: its frame, absolute coordinate (m) and height
// (cm), and whether the element that begins there is a vertical curve.
struct VProfileMark
{
    std::uint64_t frameIndex = 0;
    double coordinate = 0;
    double height = 0;
    bool curve = false;
};

// The profile marks of a trip (PROF_MARKS, block 17). Written as 64-byte records of version 2
// (32-bit frame, 32-bit kind 1 plain or 2 curve, float height, zeros); read also in the older form
// of 16-byte records of version 0 or 1 (kilometre, metre, double height), placed by the a-priori
// information.
class VProfileMarkList : public VIndexList<VProfileMark>
{
public:
    // A loaded list answers true without reading; on failure the list stays empty and not loaded
    // with the reason. Needs the coordinates, and for the older form the a-priori information
    // ("Необходимый параметр не загружен"). A version-2 mark takes the coordinate of its frame; a
    // frame past the coordinates or a kind other than 1 or 2 rejects the block with "Некорректная
    // запись в файле". An older mark takes the absolute coordinate of its way coordinate and the
    // frame there, clamped to the trip. A block of another version or record size gives an empty
    // loaded list.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates,
              const VAprinfo& aprinfo);
    // Writes the loaded list as a version-2 block; an empty one removes the block. False, writing
    // nothing, without the coordinates.
    bool SaveBlock(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates);

    // The design marks of a repair project, in coordinate order, appended: each at the absolute
    // coordinate of its way coordinate on the project's way with its database height and frame 0.
    // Loaded when there was a mark. Database errors propagate.
    void LoadRepairMarks(VIBDatabase& database, VIBTransaction& transaction, std::int64_t projectId);
    // The same marks placed on the trip: a mark outside the coordinates is skipped, the others take
    // the frame of their coordinate and the trip's profile height there.
    void LoadRepairMarksOnTrip(VIBDatabase& database, VIBTransaction& transaction,
                               const VTemplateParameter<double>& coordinates, const VParameter& profile,
                               std::int64_t projectId);
};

// The height of a mark dropped on the profile chart: the profile height under it with
// DROP_MARKS_ON_PROFILE "Да", else the pointer's height kept within 20 cm of it.
double DropMarkOnProfile(double profileHeight, double pointerHeight);
