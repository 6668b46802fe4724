#include "calclib/dataset/dataset.h"

#include "calclib/derived/constparamchecker.h"

void VDataSet::FillFloatSample(VConstParamChecker<float>& field, std::uint32_t& status, VDataSet& dataSet,
                               std::size_t frame, std::int32_t code, std::uint32_t bit)
{
    if (dataSet.IsLoaded(code))
    {
        const VParameter& values = dataSet.GetParameter(code);
        field.Set(values.GetItem(frame), values.IsCorrupt(frame));
    }
    if (bit != 0 && field.IsCorrupt())
        status |= bit;
}
