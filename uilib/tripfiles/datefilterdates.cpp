#include "uilib/tripfiles/datefilterdates.h"

#include <cstdint>

namespace {

VTime CalendarDate(const wxDateTime& date)
{
    VTime time;
    if (!date.IsValid())
        return time;
    time.year = static_cast<std::uint16_t>(date.GetYear());
    time.month = static_cast<std::uint16_t>(date.GetMonth() + 1);
    time.day = static_cast<std::uint16_t>(date.GetDay());
    return time;
}

} // namespace

VDateFilter ReadDateFilter(bool use, const wxDateTime& from, const wxDateTime& to)
{
    return VDateFilter{use, CalendarDate(from), CalendarDate(to)};
}
