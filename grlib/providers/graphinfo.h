#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class VDataSet;

// What the header and trip-list elements of a chart write: the title, the direction line, the
// header made of the two, one line per trip of the drawing and which of them is current.
// Built once by the chart builder.
class VGraphInfo
{
public:
    // One trip line " name date [n]" per data set in order (the file name without folders, the
    // trip's date and time day first to the second, n from 1). The current trip is the last data
    // set whose file is the current one's (the same path), -1 without a current data set or
    // when none is. A null data set in the list raises the null-pointer error.
    VGraphInfo(const std::wstring& title, const std::vector<boost::shared_ptr<VDataSet>>& dataSets,
               const boost::shared_ptr<VDataSet>& current, const std::wstring& directionName,
               const std::wstring& wayName, const std::wstring& dateText);

    // "title. direction line".
    const std::wstring& GetHeader() const { return header; }
    const std::wstring& GetTitle() const { return title; }
    const std::vector<std::wstring>& GetTripLines() const { return tripLines; }
    std::int64_t GetCurrentIndex() const { return currentIndex; }
    // "Направление: direction путь: way [на date]".
    const std::wstring& GetDirectionLine() const { return directionLine; }

private:
    std::wstring header;
    std::wstring title;
    std::vector<std::wstring> tripLines;
    std::int64_t currentIndex = -1;
    std::wstring directionLine;
};
