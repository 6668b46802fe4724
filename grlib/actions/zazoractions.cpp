/*
 * Shifts joint gap lists by whole frames and derives one set of channels from another, all in the
 * data set held in memory. The two shift actions share a path: get a frame count, stop if it is 0,
 * move the list, mark it changed and add a history record. They differ in where the count comes
 * from, a typed distance or a search by the data set. The copy loads its channels first, then
 * fills gaps, temperatures and pictures in turn, passing over a source that is not there.
 */
#include "grlib/actions/zazoractions.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiinputdialog.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/axes/axes.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

bool IsActive(const std::weak_ptr<VAxes>& axes)
{
    const auto locked = axes.lock();
    return locked && locked->IsActive();
}

// The typed distance: one decimal number, the whole text; "nan" and "inf" are no distance.
double ParseDistance(const std::wstring& text)
{
    const double value = WStringToDouble(text);
    // An infinite or NaN distance has no frame count that llround could return, so it is refused
    // with an exception before any arithmetic.
    if (!std::isfinite(value))
        throw boost::bad_lexical_cast(typeid(std::wstring), typeid(double));
    return value;
}

bool IsShiftableList(std::int32_t code)
{
    // The range takes in every code between its two ends, so a new code numbered there would
    // become shiftable as well; the rail lengths lie outside it and are named one by one.
    return (code >= ZAZOR_LEFT && code <= MAG_ZAZOR_RIGHT) || code == RAIL_LEN_LEFT || code == RAIL_LEN_RIGHT;
}

bool IsPprGapList(std::int32_t code)
{
    return code == PPR_ZAZOR_LEFT || code == PPR_ZAZOR_RIGHT;
}

} // namespace

VShiftZazorAction::VShiftZazorAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                                     std::int32_t code, const std::wstring& name,
                                     const std::shared_ptr<VAUIInputDialog>& dialog)
    : axes(axes), dataSet(dataSet), code(code), dialog(dialog)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VShiftZazorAction::IsEnabled() const
{
    return IsActive(axes) && dataSet->IsLoaded(code);
}

void VShiftZazorAction::Execute()
{
    if (!dialog || !dialog->Ask(GetName(), L"0"))
        return;
    // Parsed before the step and the list code are looked at, so a bad text throws even for a trip
    // that has no step.
    const double distance = ParseDistance(dialog->GetValue());
    const double step = dataSet->GetAbsCoord().GetMeanStep();
    // Dividing by a zero step would give an infinite or NaN quotient.
    if (step == 0)
        return;
    if (!IsShiftableList(code))
        throw RUNTIME_ERROR("Операция сдвига не поддерживается для такого типа данных.");
    // Rounds to the nearest frame, halves away from zero: 0.5 m at a mean step of 0.2 m is 2.5 and
    // becomes 3 frames, -0.5 m becomes -3. The history record below quotes the typed distance,
    // here 0.50.
    shift = std::llround(distance / step);
    // The member is already set, so GetShift reports 0 after a distance too small to move
    // anything.
    if (shift == 0)
        return;
    dataSet->GetZazorList(code).Shift(shift, dataSet->GetFrameCount());
    dataSet->MarkChanged(code);
    dataSet->AddHistoryRecord(
        (ClassicFormat(L"Сдвиг параметра \"%s\" на %.2f м") % GetParameterTitle(code) % distance).str());
}

VSyncZazorPPRAction::VSyncZazorPPRAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                                         std::int32_t code, const std::wstring& name)
    : axes(axes), dataSet(dataSet), code(code)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VSyncZazorPPRAction::IsEnabled() const
{
    return IsActive(axes) && IsPprGapList(code) && dataSet->IsLoaded(OP_MARKS) && dataSet->IsLoaded(code);
}

void VSyncZazorPPRAction::Execute()
{
    // Another list code ends the run silently here, where VShiftZazorAction throws.
    if (!IsPprGapList(code) || !dataSet->IsLoaded(code))
        return;
    const int shift = dataSet->FindPprZazorShift(code, SEARCH_RANGE);
    // Composed before the test for 0 because a search that finds no shift is logged too; the three
    // word forms are the Russian ones for counts such as 1, 2 and 5.
    const std::wstring text = (ClassicFormat(L"Фазировка зазоров ППР и накладок (%1%). Сдвиг на %2%.") %
                               GetParameterTitle(code) % CountText(shift, {L"кадр", L"кадра", L"кадров"}))
                                  .str();
    VLogStream(LOG_LEVEL_DEBUG) << text;
    if (shift == 0)
        return;
    dataSet->GetZazorList(code).Shift(shift, dataSet->GetFrameCount());
    dataSet->MarkChanged(code);
    dataSet->AddHistoryRecord(text);
}

VCopyZazorAction::VCopyZazorAction(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
                                   const std::wstring& name)
    : axes(axes), dataSet(dataSet)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VCopyZazorAction::IsEnabled() const
{
    return IsActive(axes);
}

void VCopyZazorAction::Execute()
{
    // Sources and targets are loaded up front, so the IsLoaded tests below do not depend on which
    // channels happened to be in use before.
    for (const std::int32_t code : {ZAZOR_LEFT, ZAZOR_RIGHT, RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT, TEMP_LEFT, TEMP_RIGHT,
                                    RA_TEMP_LEFT, RA_TEMP_RIGHT, PICTURES, RA_PICTURES})
        dataSet->Load(code);
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::uint64_t frames = dataSet->GetFrameCount();

    struct VPair
    {
        std::int32_t standard;
        std::int32_t target;
    };
    for (const VPair& gaps : {VPair{ZAZOR_LEFT, RA_ZAZOR_LEFT}, VPair{ZAZOR_RIGHT, RA_ZAZOR_RIGHT}})
    {
        if (!dataSet->IsLoaded(gaps.standard))
            continue;
        VZazorList& target = dataSet->GetZazorList(gaps.target);
        // Source and target belong to the same trip, so the same coordinates are given for both
        // sides and the gaps keep their frames.
        target.Translate(dataSet->GetZazorList(gaps.standard), coordinates, coordinates);
        // Takes 1 off and stops at -1: 12 becomes 11, 0 becomes -1, and -1 stays -1 instead of
        // turning into -2.
        for (std::size_t i = 0; i < target.GetCount(); ++i)
            target.GetItem(i).value = std::max(target.GetItem(i).value - 1.0f, -1.0f);
        dataSet->SetLoaded(gaps.target);
        dataSet->MarkChanged(gaps.target);
    }
    for (const VPair& temperatures : {VPair{TEMP_LEFT, RA_TEMP_LEFT}, VPair{TEMP_RIGHT, RA_TEMP_RIGHT}})
    {
        if (!dataSet->IsLoaded(temperatures.standard))
            continue;
        const VParameter& standard = dataSet->GetParameter(temperatures.standard);
        VParameter& target = dataSet->GetParameter(temperatures.target);
        // A target that is absent or of another length is created anew, so that each index the
        // loop writes has an item; one of the right length is overwritten in place.
        if (!dataSet->IsLoaded(temperatures.target) || target.GetCount() != standard.GetCount())
            target.Create(standard.GetCount(), 1, 0.0f);
        // Unlike the gaps, temperatures have no lower bound: -5 becomes -6.
        for (std::size_t i = 0; i < standard.GetCount(); ++i)
            target.GetItem(i) = standard.GetItem(i) - 1;
        // Whatever was cached from the former values no longer holds once the loop has overwritten
        // them.
        target.ResetCaches();
        dataSet->SetLoaded(temperatures.target);
        dataSet->MarkChanged(temperatures.target);
    }
    const VPictureList& pictures = dataSet->GetPictureList(PICTURES);
    // The frame count is unsigned, so for a trip of 0 frames the subtraction below would wrap
    // round to a huge number. With 1000 frames the last frame passed is 999.
    if (pictures.GetCount() != 0 && frames != 0)
    {
        dataSet->GetPictureList(RA_PICTURES).CopyFrameRange(pictures, 0, static_cast<std::int32_t>(frames - 1));
        dataSet->SetLoaded(RA_PICTURES);
        dataSet->MarkChanged(RA_PICTURES);
    }
}
