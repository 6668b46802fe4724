#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// The defects an operator records for a joint on one rail. The eleven codes lie in the order of
// the stored record and of the defect columns of the trip report.
struct VJointDefects
{
    // The frame index a missing one (-1) becomes after the 32-bit round trip through the file.
    static constexpr std::int64_t STORED_NO_FRAME = 4294967295;

    std::int64_t frameIndex = -1;
    // -1 the left rail, 1 the right one, 0 not set.
    std::int32_t side = 0;
    // Joint bars: 0 none, 1 tear or crack of one bar, 2 of both, 3 at least one broken.
    std::int32_t brokenBootstraps = 0;
    // Joint bolts: 1 all present, 2 to 5 the missing-bolt cases of four- and six-hole bars.
    std::int32_t lostBolts = 1;
    // Ballast splash: 0 none, 1 shorter than 10 m, -1 10 m or longer.
    std::int32_t ballastSplash = 0;
    // Counts of missing or bad fastening elements, rail pads and sleepers of the joint zone.
    std::int32_t lostBond = 0;
    std::int32_t lostLining = 0;
    std::int32_t badJoints = 0;
    // Flags (0 or 1): turned sleepers at the joint.
    std::int32_t rotatedJoints = 0;
    // Ballast quantity: 1 within the norm, 2 too little, 3 too much.
    std::int32_t insuffExcessBallast = 1;
    // Flags (0 or 1): not cleared of snow, crushed rail head, uneven elasticity of the base.
    std::int32_t snowJoint = 0;
    std::int32_t deformedHead = 0;
    std::int32_t diffElasticity = 0;

    // A record of a rail that has a frame: the side is set and the frame is neither missing nor
    // the stored form of a missing one.
    bool IsValid() const { return side != 0 && frameIndex >= 0 && frameIndex != STORED_NO_FRAME; }

    bool operator==(const VJointDefects&) const = default;
};

// The joint defects of a trip (JOINT_DEFECTS), stored as one block of 76-byte records: a
// signature, the frame index (its low 32 bits), the side, the eleven codes and 20 zero bytes.
class VJointDefectsList : public VIndexList<VJointDefects>
{
public:
    static constexpr std::uint64_t RECORD_SIZE = 76;
    static constexpr std::uint32_t SIGNATURE = 0xABECAE09;

    // Reads every stored record in the stored order; the frame index reads back unsigned (a
    // stored -1 as 4294967295). A loaded list answers true without reading. A missing block gives
    // the file layer's text, a block of another record size or one shorter than its count
    // "Некорректная версия или размер записи", a record without the signature "Некорректная
    // запись в файле"; on failure the list stays empty and not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // Writes every record in place of the first block of the type; an empty loaded list removes
    // the block, a list never loaded writes nothing.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
