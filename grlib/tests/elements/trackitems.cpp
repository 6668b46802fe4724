#include "grlib/tests/elements/trackitems.h"

std::shared_ptr<VDequeData> MakeTrackItems(const std::vector<VTrackItem>& items)
{
    auto data = std::make_shared<VDequeData>();
    for (const VTrackItem& item : items)
        data->AddPoint(item.x, item.length, 0, 0, item.label, item.flags);
    return data;
}

std::uint64_t KindAndSide(std::uint32_t kind, std::int32_t side)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(side)) << 32) | kind;
}
