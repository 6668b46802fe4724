/*
 * Sends the draw calls of the track equipment classes to free painter functions and returns the
 * boxes those produce. Many classes share a plain stem on the profile and differ only on the plan.
 * For the symbols that need positioning on the plan, the method first builds a VPlanPlacement from
 * the context, the axes, a kind and a side, and keeps it alive while the painter runs. Whether
 * joints and clearance posts show their names on the profile is looked up in the calculation
 * options at each call.
 */
#include "grlib/glyphs/wayglyphs.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "grlib/axes/axes.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/profilesignalpainters.h"

namespace {

// Looks the key up in the shared VCalcOptions instance every time and keeps no copy, so a changed
// option takes effect at the next call. The function sits in an unnamed namespace and is therefore
// visible in this source file only.
bool IsOptionYes(const wchar_t* key)
{
    // The expected value is a Cyrillic wide literal. The compiler has to read this file in the
    // encoding it is saved in; otherwise the literal turns into other characters and the
    // comparison no longer matches the option's text.
    return VSingleton<VCalcOptions>::Instance().GetOption(key).IsValue(L"Да");
}

} // namespace

VGlyphBox VIzostyk1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawIzostyk1Profile(cr, axes);
}

VGlyphBox VIzostyk1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawIzostyk1Plan(cr, axes);
}

bool VIzostyk1::ShowNameOnProfile() const
{
    // Both joint variants use this key, so one setting governs both names. Renaming the option
    // means changing the two methods together.
    return IsOptionYes(L"STATION_PROFILE_SHOW_IZOSTYK_NAME");
}

VGlyphBox VIzostyk2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawIzostyk2Profile(cr, axes);
}

VGlyphBox VIzostyk2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawIzostyk2Plan(cr, axes);
}

bool VIzostyk2::ShowNameOnProfile() const
{
    return IsOptionYes(L"STATION_PROFILE_SHOW_IZOSTYK_NAME");
}

VGlyphBox VStolbik1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Variant 1 has a profile painter of its own, while variant 2 makes do with the common stem.
    return DrawStolbik1Profile(cr, axes);
}

VGlyphBox VStolbik1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The placement has to be a named local. It then lives until the function ends, and its
    // destructor runs after the painter has returned its box; an unnamed temporary would be
    // destroyed at the semicolon, before anything is drawn. It takes the axes by dereferencing the
    // pointer, so axes must not be null here.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawStolbik1Plan(cr, axes);
}

bool VStolbik1::ShowNameOnProfile() const
{
    // One option covers both clearance post variants, separate from the one for the joints.
    return IsOptionYes(L"STATION_PROFILE_SHOW_STOLBIK_NAME");
}

VGlyphBox VStolbik2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VStolbik2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Uses the same kind as variant 1, so the two variants are placed by the same rule and differ
    // in the painter called next.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawStolbik2Plan(cr, axes);
}

bool VStolbik2::ShowNameOnProfile() const
{
    return IsOptionYes(L"STATION_PROFILE_SHOW_STOLBIK_NAME");
}

VGlyphBox VDeadEnd1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // DrawStemDown is the profile picture of eighteen classes in this file, from this dead end to
    // the piers. Changing it changes them all; a class that needs another look should get its own
    // painter.
    return DrawStemDown(cr, axes);
}

VGlyphBox VDeadEnd1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // No placement is built for the dead ends, so the painter works with the context just as the
    // caller handed it over.
    return DrawDeadEnd1Plan(cr, axes);
}

VGlyphBox VDeadEnd2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VDeadEnd2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawDeadEnd2Plan(cr, axes);
}

VGlyphBox VDeadEnd3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VDeadEnd3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawDeadEnd3Plan(cr, axes);
}

VGlyphBox VBrake::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VBrake::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The brake is likewise drawn without a placement; only its plan painter sets it apart from
    // the other stem symbols.
    return DrawBrakePlan(cr, axes);
}

VGlyphBox VStopBlock1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VStopBlock1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStopBlock1Plan(cr, axes);
}

VGlyphBox VStopBlock2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VStopBlock2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStopBlock2Plan(cr, axes);
}

VGlyphBox VHump1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VHump1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawHump1Plan(cr, axes);
}

VGlyphBox VHump2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VHump2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawHump2Plan(cr, axes);
}

VGlyphBox VGate::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The gate has its own painter in both views and shares neither with another class here.
    return DrawGateProfile(cr, axes);
}

VGlyphBox VGate::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawGatePlan(cr, axes);
}

VGlyphBox VBorder1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The two borders are the only classes here whose stem goes up instead of down.
    return DrawStemUp(cr, axes);
}

VGlyphBox VBorder1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBorder1Plan(cr, axes);
}

VGlyphBox VBorder2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemUp(cr, axes);
}

VGlyphBox VBorder2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBorder2Plan(cr, axes);
}

VGlyphBox VWeightBridge1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VWeightBridge1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The class has no side, so a constant 0 fills that argument. The kind, not the side, is what
    // distinguishes this placement from those of the posts and piers.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::WeightBridge, 0);
    return DrawWeightBridge1Plan(cr, axes);
}

VGlyphBox VWeightBridge2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VWeightBridge2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::WeightBridge, 0);
    return DrawWeightBridge2Plan(cr, axes);
}

VGlyphBox VRailBrake::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VRailBrake::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawRailBrakePlan(cr, axes);
}

VGlyphBox VInstrumentColumn::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VInstrumentColumn::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The column is placed with the Guide1 kind, which it shares with VGuide1. A change to how
    // that kind is placed moves both symbols.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Guide1, side);
    return DrawInstrumentColumnPlan(cr, axes);
}

VGlyphBox VGuide1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VGuide1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Guide1, side);
    return DrawGuide1Plan(cr, axes);
}

VGlyphBox VGuide2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Unlike VGuide1, this guide has its own profile painter instead of the common stem.
    return DrawGuide2Profile(cr, axes);
}

VGlyphBox VGuide2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Guide2 is a kind of its own, so the two guide variants can be positioned differently on the
    // plan.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Guide2, side);
    return DrawGuide2Plan(cr, axes);
}

VGlyphBox VWheelCounter::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VWheelCounter::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawWheelCounterPlan(cr, axes);
}

VGlyphBox VPier1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VPier1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The three pier variants share the Pier kind and pass their own side, so they differ on the
    // plan only in the painter called after the placement.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Pier, side);
    return DrawPier1Plan(cr, axes);
}

VGlyphBox VPier2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VPier2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Pier, side);
    return DrawPier2Plan(cr, axes);
}

VGlyphBox VPier3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VPier3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Pier, side);
    return DrawPier3Plan(cr, axes);
}
