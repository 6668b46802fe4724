#pragma once

#include "calclib/joints/rarailgap.h"
#include "calclib/parameters/indexlist.h"

#include <string>

// The joints of the Радиоавионика joint system of a trip, in the order read or added.
class VRaRailgapList : public VIndexList<VRaRailgap>
{
public:
    // Back to the state before any load: no records, not loaded, frame count 0 and the status
    // "Загрузка не производилась". The list is emptied this way before it is filled again.
    void Unload();

    const std::wstring& GetText() const { return text; }
    void SetText(const std::wstring& value) { text = value; }

private:
    std::wstring text;
};
