#include "calclib/lists/opmark.h"

namespace {

constexpr std::size_t RECORD_SIZE = 8;

// What each flag stands for: its bit in the stored word, its object name and its type code.
struct VOpMarkFlag
{
    unsigned fileBit;
    const wchar_t* name;
    int kind;
};

constexpr VOpMarkFlag FLAGS[VOpMark::FLAG_COUNT] = {
    {0, nullptr, 0},
    {2, L"мост", 1},
    {3, L"радар", 2},
    {4, L"разд. пункт", 3},
    {5, L"стрелка", 4},
    {7, L"пикет", 6},
    {6, L"км столб", 5},
    {8, L"остряк левый", 7},
    {9, L"остряк правый", 8},
    {10, L"крестовина левая (ппр)", 9},
    {11, L"крестовина правая (ппр)", 10},
    {12, L"остряк левый (ппр)", 12},
    {13, L"остряк правый (ппр)", 13},
    {14, L"накладка левая (ппр)", 14},
    {15, L"накладка правая (ппр)", 15},
};

// The flags in the order of texts and kinds: the km post comes before the picket.
constexpr std::size_t TEXT_ORDER[] = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14};

constexpr int NO_OBJECT_KIND = 11;

} // namespace

std::uint32_t VOpMark::GetFileWord() const
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < FLAG_COUNT; ++i)
    {
        if (flags[i])
            word |= 1u << FLAGS[i].fileBit;
    }
    return word;
}

void VOpMark::SetFileWord(std::uint32_t word)
{
    for (std::size_t i = 0; i < FLAG_COUNT; ++i)
        flags[i] = (word >> FLAGS[i].fileBit & 1u) != 0;
}

std::wstring VOpMark::GetObjectText() const
{
    std::wstring text;
    for (std::size_t i : TEXT_ORDER)
    {
        if (!flags[i])
            continue;
        if (!text.empty())
            text += L',';
        text += FLAGS[i].name;
    }
    return text;
}

int VOpMark::GetKindCode() const
{
    for (std::size_t i : TEXT_ORDER)
    {
        if (flags[i])
            return FLAGS[i].kind;
    }
    return NO_OBJECT_KIND;
}

bool VOpMarkList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    return ReadRecords(file, blockType, RECORD_SIZE, frames, [frames](const std::uint8_t* record, VOpMark& mark) {
        mark.frameIndex = ReadField<std::uint32_t>(record, 0);
        mark.SetFileWord(ReadField<std::uint32_t>(record, 4));
        return mark.frameIndex < frames;
    });
}

bool VOpMarkList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VOpMark& mark, std::uint8_t* record) {
        WriteField(record, 0, static_cast<std::uint32_t>(mark.frameIndex));
        WriteField(record, 4, mark.GetFileWord());
    });
}
