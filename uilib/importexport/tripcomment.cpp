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
    // A file that did not open is not written: the reason it gave stands.
    if (!dataSet.IsOpen() && !dataSet.GetLastError().empty())
        return dataSet.GetLastError();
    dataSet.GetComment().SetText(text);
    dataSet.MarkChanged(COMMENT);
    if (dataSet.Save())
        return {};
    return dataSet.GetLastError();
}
