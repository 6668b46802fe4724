#pragma once

#include <cstdint>
#include <memory>

// The number of the page being written, shared by a paged chart and the page-number element that
// prints it; 0 until a page is turned, then 1-based.
struct VPageInfo
{
    std::uint64_t pageNumber = 0;
};

// The page number as the page-number element reads it; it keeps the record alive.
inline std::shared_ptr<const std::uint64_t> SharePageNumber(const std::shared_ptr<VPageInfo>& info)
{
    return info ? std::shared_ptr<const std::uint64_t>(info, &info->pageNumber) : nullptr;
}
