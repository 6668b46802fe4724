/*
 * Reads one channel of a data set at one frame into a checked field, and ORs the caller's bit into
 * a status mask when that field is corrupt. The overloads that take a data set turn the code into
 * a pointer, null when the code is not loaded, and the pointer overloads do the reading.
 */
#include "calclib/dataset/dataset.h"

#include "calclib/derived/constparamchecker.h"

namespace {

// The frame's corrupt bit; an empty flag set flags nothing, a frame beyond a non-empty one is a
// range error.
bool FrameCorrupt(const VParameterCorrupt& flags, std::size_t frame)
{
    return !flags.IsEmpty() && flags.Get(frame);
}

template <class T>
void RaiseStatus(const VConstParamChecker<T>& field, std::uint32_t& status, std::uint32_t bit)
{
    // Bits are set here and not cleared, so one status word can gather several fields; a bit of 0
    // reports nothing.
    if (bit != 0 && field.IsCorrupt())
        status |= bit;
}

} // namespace

void VDataSet::FillFloatSample(VConstParamChecker<float>& field, std::uint32_t& status, VDataSet& dataSet,
                               std::size_t frame, std::int32_t code, std::uint32_t bit)
{
    FillFloatSample(field, status, dataSet.IsLoaded(code) ? &dataSet.GetParameter(code) : nullptr, frame, bit);
}

void VDataSet::FillDoubleSample(VConstParamChecker<double>& field, std::uint32_t& status, VDataSet& dataSet,
                                std::size_t frame, std::int32_t code, std::uint32_t bit)
{
    FillDoubleSample(field, status, dataSet.IsLoaded(code) ? &dataSet.GetDoubleParameter(code) : nullptr, frame,
                     bit);
}

void VDataSet::FillGapSample(VConstParamChecker<float>& field, std::uint32_t& status, VDataSet& dataSet,
                             std::size_t frame, std::int32_t code, std::uint32_t bit)
{
    FillGapSample(field, status, dataSet.IsLoaded(code) ? &dataSet.GetZazorList(code) : nullptr, frame, bit);
}

void VDataSet::FillFloatSample(VConstParamChecker<float>& field, std::uint32_t& status, const VParameter* values,
                               std::size_t frame, std::uint32_t bit)
{
    // With no channel the field keeps what it held, and that earlier state decides the status bit.
    if (values)
        field.Set(values->GetItem(frame), FrameCorrupt(*values->GetCorrupt(), frame));
    RaiseStatus(field, status, bit);
}

void VDataSet::FillDoubleSample(VConstParamChecker<double>& field, std::uint32_t& status,
                                const VTemplateParameter<double>* values, std::size_t frame, std::uint32_t bit)
{
    if (values)
        field.Set(values->GetItem(frame), FrameCorrupt(*values->GetCorrupt(), frame));
    RaiseStatus(field, status, bit);
}

void VDataSet::FillGapSample(VConstParamChecker<float>& field, std::uint32_t& status, const VZazorList* gaps,
                             std::size_t frame, std::uint32_t bit, std::size_t* hint)
{
    // Written before the search, so that a missing list and a frame without a gap both read as
    // NO_GAP_VALUE, not corrupt.
    field.Set(NO_GAP_VALUE, false);
    if (gaps)
    {
        // Index 0 is a valid gap; a negative result means none was found.
        if (const std::int64_t found = hint ? gaps->FindByIndex(frame, *hint) : gaps->FindByIndex(frame); found >= 0)
        {
            const VZazor& gap = gaps->GetItem(static_cast<std::size_t>(found));
            field.Set(gap.value, gap.corrupt);
        }
    }
    RaiseStatus(field, status, bit);
}
