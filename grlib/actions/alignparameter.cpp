/*
 * Shifts a whole parameter by one delta so that its mean meets a wanted level: a constant, the
 * mean of another parameter, or the values of the check sections. The constructors load the
 * parameters, IsEnabled tests that they are there, and Execute computes the delta as wanted minus
 * present. The delta then goes with a note for the history to one shared helper, the last step of
 * each Execute, so that a failure while computing leaves the values as they were.
 */
#include "grlib/actions/alignparameter.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/processing/windowfunctions.h"
#include "grlib/actions/selectedframes.h"
#include "grlib/elements/selectioninfo.h"

#include <boost/format.hpp>

#include <algorithm>
#include <utility>

namespace {

// Frames counted in check sections up to this many are too few to correct by.
constexpr std::size_t MIN_CHECK_SECTION_FRAMES = 100;

// An empty result from GetSelectedFrames is reported as the coordinate not being loaded, so
// callers can unpack the pair without a test of their own.
std::pair<std::size_t, std::size_t> SelectedFramesOf(const VSelectionInfo& selection, VDataSet& dataSet)
{
    const auto frames = GetSelectedFrames(selection, dataSet.GetAbsCoord());
    if (!frames)
        throw VSimpleException(NotLoadedMessage(ABS_COORD), L"", V_SOURCE);
    return *frames;
}

// Turns a refusal, which the data set signals by returning false, into an exception, so that the
// actions need not check a result. The delta is added: a positive one raises the values.
void CorrectZero(VDataSet& dataSet, std::int32_t code, double delta, const std::wstring& note)
{
    if (!dataSet.CorrectZero(code, delta, note))
        throw VSimpleException(dataSet.GetLastError(), L"", V_SOURCE);
}

// The form needs exactly one argument, %1%; boost::wformat throws when the number of arguments
// does not match.
std::wstring ReferenceNote(const wchar_t* form, std::int32_t reference)
{
    return (boost::wformat(form) % GetParameterTitle(reference)).str();
}

} // namespace

VAlignParameter::VAlignParameter(const std::shared_ptr<VSelectionInfo>& selection,
                                 const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code, double constant,
                                 const std::wstring& name)
    : code(code), constant(constant)
{
    SetName(name);
    // If either pointer is missing, both members stay empty. IsEnabled relies on this: it tests
    // the selection alone before it dereferences the data set.
    if (!selection || !dataSet)
        return;
    this->selection = selection;
    this->dataSet = dataSet;
    dataSet->Load(code);
}

bool VAlignParameter::IsEnabled() const
{
    return selection && selection->HasSelection() && dataSet->IsLoaded(code);
}

void VAlignParameter::Execute()
{
    // Repeated for a call made without asking IsEnabled first, since the lines below dereference
    // both pointers.
    if (!IsEnabled())
        return;
    const auto [first, last] = SelectedFramesOf(*selection, *dataSet);
    const double mean = dataSet->GetParameter(code).GetMean(first, last);
    // With a constant of 10 and a mean of 12.5 the delta is -2.5. The mean comes from the
    // selection, but the shift applies to the whole trip.
    CorrectZero(*dataSet, code, constant - mean,
                (boost::wformat(L"(по константе %1% на выделенном участке)") % constant).str());
}

VAlignParameterMean::VAlignParameterMean(const std::shared_ptr<VSelectionInfo>& selection,
                                         const boost::shared_ptr<VDataSet>& dataSet, std::int32_t reference,
                                         std::int32_t target, const std::wstring& name)
    : reference(reference), target(target)
{
    SetName(name);
    // As in VAlignParameter, both members are set together or not at all.
    if (!selection || !dataSet)
        return;
    this->selection = selection;
    this->dataSet = dataSet;
    dataSet->Load(reference);
    dataSet->Load(target);
}

bool VAlignParameterMean::IsEnabled() const
{
    return selection && selection->HasSelection() && dataSet->IsLoaded(reference) && dataSet->IsLoaded(target);
}

void VAlignParameterMean::Execute()
{
    if (!IsEnabled())
        return;
    const auto [first, last] = SelectedFramesOf(*selection, *dataSet);
    // A reference mean of 4 and a target mean of 1.5 give 2.5, which lifts the target to 4. With
    // the operands swapped, the gap would double instead of closing.
    const double delta =
        dataSet->GetParameter(reference).GetMean(first, last) - dataSet->GetParameter(target).GetMean(first, last);
    CorrectZero(*dataSet, target, delta, ReferenceNote(L"(по параметру \"%1%\" на выделенном участке)", reference));
}

VAlignParameterMeanOnLines::VAlignParameterMeanOnLines(const boost::shared_ptr<VDataSet>& dataSet,
                                                       std::int32_t reference, std::int32_t target,
                                                       const std::wstring& name)
    : reference(reference), target(target)
{
    SetName(name);
    if (!dataSet)
        return;
    this->dataSet = dataSet;
    // The curve marks are loaded as well, because they decide which frames count as straight.
    dataSet->Load(CURVE_MARKS);
    dataSet->Load(reference);
    dataSet->Load(target);
}

bool VAlignParameterMeanOnLines::IsEnabled() const
{
    return dataSet && dataSet->IsLoaded(CURVE_MARKS) && dataSet->IsLoaded(reference) && dataSet->IsLoaded(target);
}

void VAlignParameterMeanOnLines::Execute()
{
    if (!IsEnabled())
        return;
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    // The lambda holds references to the locals above and must not outlive this call. Both means
    // use the same function and coordinates, so they are split into straights and curves by the
    // same rule.
    const VFrameRadius radiusAt = [&](std::size_t frame) { return curves.GetModelRadiusAt(frame, coordinates); };
    const double delta = CalcMeanOnStraights(dataSet->GetParameter(reference), coordinates, radiusAt) -
                         CalcMeanOnStraights(dataSet->GetParameter(target), coordinates, radiusAt);
    CorrectZero(*dataSet, target, delta, ReferenceNote(L"(по параметру \"%1%\" на прямых участках)", reference));
}

VAlignParameterMeanOnCheckSections::VAlignParameterMeanOnCheckSections(const boost::shared_ptr<VDataSet>& dataSet,
                                                                       std::int32_t code, const std::wstring& name)
    : code(code)
{
    SetName(name);
    if (!dataSet)
        return;
    this->dataSet = dataSet;
    dataSet->Load(code);
}

bool VAlignParameterMeanOnCheckSections::IsEnabled() const
{
    return dataSet && dataSet->IsLoaded(code);
}

void VAlignParameterMeanOnCheckSections::Execute()
{
    if (!dataSet)
        return;
    // The other actions return quietly when something is not loaded; this one throws, so the
    // caller gets a reason.
    if (!dataSet->IsLoaded(code))
        throw VSimpleException(NotLoadedMessage(code), L"", V_SOURCE);
    const std::int32_t kind = VAprinfo::GetCheckSectionType(code);
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const VParameter& parameter = dataSet->GetParameter(code);
    // The two series may differ in length; the shorter one bounds the loop and keeps both GetItem
    // calls in range.
    const std::size_t frames = std::min(parameter.GetCount(), coordinates.GetCount());
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t k = 0; k < frames; ++k)
    {
        const double x = coordinates.GetItem(k);
        if (aprinfo.IsCheckSection(kind, x))
        {
            // Wanted minus present, frame by frame: a section value of 5 against readings of 4 and
            // 5 adds 1 and 0, which over 2 frames gives a delta of 0.5. Longer sections therefore
            // weigh more.
            sum += aprinfo.GetCheckSectionMo(kind, x) - parameter.GetItem(k);
            ++count;
        }
    }
    // Exactly 100 frames are still refused and 101 are enough. The test also keeps the division
    // below from dividing by zero.
    if (count <= MIN_CHECK_SECTION_FRAMES)
        throw VSimpleException(L"Недостаточно данных для расчета. На участке проезда нет контрольных участков.", L"",
                               V_SOURCE);
    CorrectZero(*dataSet, code, sum / static_cast<double>(count), L"(по контрольным участкам)");
}
