#include "calclib/dataset/corruptdata.h"

#include "calclib/parameters/parametercodes.h"

namespace {

struct VCorruptBitRow
{
    std::int32_t code;
    std::uint32_t bit;
};

// Bits of the automatic corrupt word, as the measuring car writes them.
constexpr VCorruptBitRow CORRUPT_WORD_BITS[] = {
    {ABS_COORD, 1u << 0}, {WIDTH, 1u << 1},      {LEVEL, 1u << 2},       {GRADIENT, 1u << 5}, {PIT_LEFT, 1u << 6},
    {PIT_RIGHT, 1u << 7}, {RICH_LEFT, 1u << 10}, {RICH_RIGHT, 1u << 11}, {CURV, 1u << 12},    {KURS, 1u << 13}};

} // namespace

std::uint32_t VCorruptData::GetCorruptBit(std::int32_t code)
{
    for (const VCorruptBitRow& row : CORRUPT_WORD_BITS)
    {
        if (row.code == code)
            return row.bit;
    }
    return 0;
}

bool VCorruptData::Load(VBaseDataFile& file)
{
    if (loaded)
        return true;
    Clear();
    if (!words.Load(file, CORRUPT_WORD_BLOCK))
    {
        status = words.GetStatus();
        return false;
    }
    frameCount = words.GetCount();
    for (const VCorruptBitRow& row : CORRUPT_WORD_BITS)
    {
        auto set = std::make_shared<VParameterCorrupt>();
        set->Resize(frameCount);
        for (std::size_t i = 0; i < frameCount; ++i)
        {
            if ((words.GetItem(i) & row.bit) != 0)
                set->Set(i, true);
        }
        flags[row.code] = std::move(set);
    }
    loaded = true;
    status.clear();
    return true;
}

void VCorruptData::Clear()
{
    loaded = false;
    status = parameterNotLoadedStatus;
    frameCount = 0;
    words = VTemplateParameter<unsigned int>();
    flags.clear();
}

const std::shared_ptr<VParameterCorrupt>& VCorruptData::GetCorrupt(std::int32_t code)
{
    auto found = flags.find(code);
    if (found == flags.end())
    {
        auto set = std::make_shared<VParameterCorrupt>();
        set->Resize(frameCount);
        found = flags.emplace(code, std::move(set)).first;
    }
    return found->second;
}
