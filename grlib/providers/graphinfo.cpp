/*
 * Formats every text once in the constructor, so the getters only hand out stored strings and keep
 * no hold on the data sets.
 */
#include "grlib/providers/graphinfo.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"

VGraphInfo::VGraphInfo(const std::wstring& title, const std::vector<boost::shared_ptr<VDataSet>>& dataSets,
                       const boost::shared_ptr<VDataSet>& current, const std::wstring& directionName,
                       const std::wstring& wayName, const std::wstring& dateText)
    : title(title)
{
    for (std::size_t i = 0; i < dataSets.size(); ++i)
    {
        const boost::shared_ptr<VDataSet>& dataSet = dataSets[i];
        if (!dataSet)
            throw NULL_POINTER_ERROR;
        tripLines.push_back((ClassicFormat(L" %s %s [%d]") % dataSet->GetFileName().GetName() %
                             dataSet->GetHeader().GetTripDate().ToWStringRu() % (i + 1))
                                .str());
        // The loop goes on after a match, so with the same path at positions 0 and 2 the index
        // ends as 2. It counts from 0, while that trip's line shows [3].
        if (current && current->GetFileName().GetPath() == dataSet->GetFileName().GetPath())
            currentIndex = static_cast<std::int64_t>(i);
    }
    directionLine =
        (ClassicFormat(L"Направление: %s путь: %s [на %s]") % directionName % wayName % dateText).str();
    // Needs directionLine already built, so these two statements must keep their order.
    header = (ClassicFormat(L"%s. %s") % title % directionLine).str();
}
