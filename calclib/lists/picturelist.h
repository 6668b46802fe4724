#pragma once

#include "calclib/parameters/indexlist.h"
#include "t6flib/datafile/picture.h"

#include <cstdint>

// The images of a trip bound to frames (camera pictures, rail cross-section diagrams, tape pages),
// stored as a block of tagged picture records one after another.
class VPictureList : public VIndexList<VPicture>
{
public:
    // A loaded list answers true without reading. A block whose records do not read to their
    // count leaves the list empty and not loaded with "Некорректная запись в файле"; it and a
    // block that is there but cannot be read mark the stored pictures damaged.
    bool Load(VBaseDataFile& file, std::int32_t blockType);
    // Writes the pictures that hold image bytes, in list order; a list with none removes the block.
    // While the stored pictures are damaged the block is kept and Save answers false with
    // "Некорректная запись в файле": a rewrite would drop every picture the load could not read.
    bool Save(VBaseDataFile& file, std::int32_t blockType);

    // The last load stopped at a damaged record.
    bool IsDamaged() const { return damaged; }
    // The user has been told that the damaged pictures are lost: the next Save may replace them.
    void AcceptDamage() { damaged = false; }

    // The bytes of the stored records of all pictures.
    std::uint64_t GetDataSize() const;

    // The position of the first picture of the type at this frame (or DPP), -1 when none.
    std::int64_t FindByFrame(std::int32_t frame, std::int32_t type) const;
    std::int64_t FindByDpp(std::int32_t dpp, std::int32_t type) const;
    std::size_t CountType(std::int32_t type) const;
    // Both keep the order of the pictures that stay.
    void RemoveType(std::int32_t type);
    void RemoveEmpty();

    // Replaces the pictures by the source's pictures with bytes at frames first..last, each moved
    // back by first frames into the numbering of a trip that starts at first.
    void CopyFrameRange(const VPictureList& source, std::int32_t first, std::int32_t last);
    // Replaces the pictures by the source's pictures with bytes whose DPP lies in first..last.
    // Their frame indexes stay those of the source trip: the DPP alone does not give the frame
    // of the new trip, so the caller moves them when it knows that numbering.
    void CopyDppRange(const VPictureList& source, std::int32_t first, std::int32_t last);

private:
    template <class Keep>
    void CopyWhere(const VPictureList& source, Keep keep, std::int32_t frameShift);
    template <class Match>
    std::int64_t FindFirst(Match match) const;

    bool damaged = false;
};
