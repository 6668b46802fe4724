#pragma once

#include "calclib/joints/rarailgap.h"
#include "calclib/parameters/indexlist.h"

#include <string>

// The joints of the Радиоавионика joint system of a trip, in the order read or added. Stored as
// one key/value block: the entries of joint i under "i.key", its frame under "i.index", and the
// number of joints under "recCount".
class VRaRailgapList : public VIndexList<VRaRailgap>
{
public:
    // Reads the first block of the type, keeping the joints below the trip's frame count in the
    // stored order. A loaded list answers true without reading. A missing block gives the file
    // layer's text, a block that is not a key/value block "Некорректная версия или размер
    // записи", one that does not read to its end or counts more joints than it has entries
    // "Некорректная запись в файле"; on failure the list stays empty and not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // The same from a block already read (of this or another trip file), loaded or not.
    bool Read(VDataBlock& block, std::uint64_t frames);
    // Writes every joint, each with its frame over any "index" entry it carries, in place of the
    // first block of the type; an empty loaded list writes a block of no joints.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
    // Replaces the joints by those of another trip's list whose frames lie on this trip, each
    // with the frame of this trip at the same coordinate; loaded against this trip's frames.
    bool CopyFrom(const VRaRailgapList& other, const VTemplateParameter<double>& ownCoordinates,
                  const VTemplateParameter<double>& otherCoordinates);

    const std::wstring& GetText() const { return text; }
    void SetText(const std::wstring& value) { text = value; }

private:
    std::wstring text;
};
