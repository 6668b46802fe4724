#include "uilib/importexport/tripcomment.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

std::wstring ReadTripComment(VDataSet& dataSet, const std::wstring& path)
{
    dataSet.Open(VFileName(path), 1);
    if (!dataSet.IsOpen() || !dataSet.Load(COMMENT))
        return {};
    return dataSet.GetComment().GetText();
}

std::wstring SaveTripComment(VDataSet& dataSet, const std::wstring& text)
{
    dataSet.GetComment().SetText(text);
    dataSet.MarkChanged(COMMENT);
    if (dataSet.Save())
        return {};
    return dataSet.GetLastError();
}
