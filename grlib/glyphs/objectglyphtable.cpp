/*
 * Maps type codes to functions that construct glyph classes. Small templates adapt constructors of
 * different shapes to the single function-pointer signature of the table, passing on the arguments
 * a class takes and dropping the rest. The table is constant, its order is checked at compile
 * time, and it is handed out as a span in which a caller finds an entry by bisection and then
 * calls its maker.
 */
#include "grlib/glyphs/objectglyphtable.h"

#include "grlib/glyphs/buildingglyphs.h"
#include "grlib/glyphs/signglyphs.h"
#include "grlib/glyphs/stationglyphs.h"
#include "grlib/glyphs/structureglyphs.h"
#include "grlib/glyphs/switchglyphs.h"
#include "grlib/glyphs/wayglyphs.h"

#include <algorithm>

namespace {

// What each class takes of the object, as its constructor says.
template <class Glyph> std::shared_ptr<VObjectGlyph> Plain(int, double)
{
    // The ignored parameters stay in the signature, unnamed, because the instance must match the
    // type of VObjectGlyphType::make exactly.
    return std::make_shared<Glyph>();
}

template <class Glyph> std::shared_ptr<VObjectGlyph> WithSide(int side, double)
{
    return std::make_shared<Glyph>(side);
}

template <class Glyph> std::shared_ptr<VObjectGlyph> WithLength(int, double length)
{
    return std::make_shared<Glyph>(length);
}

template <class Glyph> std::shared_ptr<VObjectGlyph> WithSideAndLength(int side, double length)
{
    return std::make_shared<Glyph>(side, length);
}

// Signs of the codes from 1017 face the other way.
template <class Glyph, bool reversed> std::shared_ptr<VObjectGlyph> Sign(int side, double)
{
    // The direction is a template argument because a plain function pointer carries no data: codes
    // 17 and 1017 both make a VSign1 and differ only in this flag.
    return std::make_shared<Glyph>(side, reversed);
}

// The point-object type numbers of the station-way queries and their glyph classes.
constexpr VObjectGlyphType TYPES[] = {
    {1, WithSideAndLength<VStation0>},
    {2, WithSideAndLength<VStation1>},
    {3, WithSideAndLength<VStation2>},
    {4, WithSideAndLength<VStation3>},
    {5, WithSideAndLength<VStation4>},
    {6, WithSideAndLength<VStation5>},
    {7, WithSideAndLength<VStation6>},
    {8, WithSideAndLength<VStation7>},
    {9, WithSide<VSwitch1>},
    {10, WithSide<VSwitch2>},
    {11, WithSide<VSwitch3>},
    {12, WithSide<VSwitch4>},
    {13, WithSide<VSwitch5>},
    {14, WithSide<VSwitch6>},
    {15, WithSide<VSwitch7>},
    {16, WithSide<VSwitch8>},
    {17, Sign<VSign1, false>},
    {18, Sign<VSign2, false>},
    {19, Sign<VSign3, false>},
    {20, Sign<VSign4, false>},
    {21, Sign<VSign5, false>},
    {22, WithSideAndLength<VBuilding1>},
    {23, WithSideAndLength<VBuilding2>},
    {24, WithSideAndLength<VBuilding3>},
    {25, WithSideAndLength<VBuilding4>},
    {26, Plain<VIzostyk1>},
    {27, Plain<VIzostyk2>},
    {28, WithSide<VStolbik1>},
    {29, WithSide<VStolbik2>},
    {30, Plain<VDeadEnd1>},
    {31, Plain<VDeadEnd2>},
    {32, Plain<VDeadEnd3>},
    {33, WithLength<VBridge1>},
    {34, WithLength<VBridge2>},
    {35, WithLength<VBridge3>},
    {36, WithLength<VBridge4>},
    {37, Plain<VBrake>},
    {38, Plain<VCrossing1>},
    {39, WithSide<VCrossing2>},
    {40, Plain<VCrossing3>},
    {41, WithSide<VCrossing4>},
    {42, Plain<VTubing>},
    {43, Plain<VFootBridge>},
    {44, Plain<VOverpass>},
    {45, Plain<VUnderpass>},
    {46, Plain<VTube1>},
    {47, Plain<VTube2>},
    {48, Plain<VTube3>},
    {49, Plain<VTube4>},
    {50, WithLength<VCraneWay>},
    {51, WithLength<VViaduct>},
    {52, WithSide<VPowerLine>},
    {53, Plain<VCommunicationLine>},
    {54, Plain<VConcourse>},
    {55, Plain<VGallery>},
    {56, WithSideAndLength<VPlatform1>},
    {57, WithSideAndLength<VPlatform2>},
    {58, Plain<VStopBlock1>},
    {59, Plain<VStopBlock2>},
    {60, Plain<VHump1>},
    {61, Plain<VHump2>},
    {62, Plain<VGate>},
    {63, Plain<VBorder1>},
    {64, Plain<VWeightBridge1>},
    {65, Plain<VWeightBridge2>},
    {66, Plain<VRailBrake>},
    {67, WithSide<VInstrumentColumn>},
    {68, WithSide<VGuide1>},
    {69, Plain<VBorder2>},
    {70, WithSide<VGuide2>},
    {71, Plain<VWheelCounter>},
    {72, WithSide<VPier1>},
    {73, WithSide<VPier2>},
    {74, WithSide<VPier3>},
    {1011, WithSide<VKicker1>},
    {1012, WithSide<VKicker2>},
    {1013, WithSide<VKicker3>},
    {1014, WithSide<VKicker4>},
    {1017, Sign<VSign1, true>},
    {1018, Sign<VSign2, true>},
    {1019, Sign<VSign3, true>},
    {1020, Sign<VSign4, true>},
    {1021, Sign<VSign5, true>},
};

// A new entry belongs at its place by code, otherwise the build stops here. Equal neighbours pass
// this check, and the lookup would then reach only the first of them, so each code should stand
// once.
static_assert(std::ranges::is_sorted(TYPES, {}, &VObjectGlyphType::code), "the lookup bisects the codes");

} // namespace

std::span<const VObjectGlyphType> ObjectGlyphTypes()
{
    // TYPES has static storage, so the span stays valid for the whole run and the caller owns
    // nothing.
    return TYPES;
}
