#pragma once

#include "calclib/joints/rarailgap.h"
#include "calclib/parameters/indexlist.h"

#include <string>

// The joints of the Радиоавионика joint system of a trip, in the order read or added.
class VRaRailgapList : public VIndexList<VRaRailgap>
{
public:
    const std::wstring& GetText() const { return text; }
    void SetText(const std::wstring& value) { text = value; }

private:
    std::wstring text;
};
