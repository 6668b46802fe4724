/*
 * Translates the flags of operator marks into texts, type codes and two packed words. The bit
 * positions belong to VOpMarkFlags, and the helpers here copy flags to and from it index by index.
 * Texts and codes come from one table walked in one fixed order, so they agree on which object
 * comes first. The list's load and save pass through the file word.
 */
#include "calclib/lists/opmark.h"

#include "baselib/helpers/opmarkflags.h"

namespace {

constexpr std::size_t RECORD_SIZE = 8;

// What each flag stands for: its object name, short name and type code. The bits of both stored
// words are those of VOpMarkFlags.
struct VOpMarkFlag
{
    const wchar_t* name;
    const wchar_t* shortName;
    int kind;
};

// Rows are indexed by flag number, so their order must follow the flags. Row 0 has null names and
// must stay out of TEXT_ORDER, since the text methods append names without a null test. The kind
// is not the index: flag 5 has kind 6 and flag 6 has kind 5.
constexpr VOpMarkFlag FLAGS[VOpMark::FLAG_COUNT] = {
    {nullptr, nullptr, 0},
    {L"мост", L"м", 1},
    {L"радар", L"р", 2},
    {L"разд. пункт", L"в", 3},
    {L"стрелка", L"с", 4},
    {L"пикет", L"п", 6},
    {L"км столб", L"к", 5},
    {L"остряк левый", L"о лв.", 7},
    {L"остряк правый", L"о пр.", 8},
    {L"крестовина левая (ппр)", L"х лв.", 9},
    {L"крестовина правая (ппр)", L"х пр.", 10},
    {L"остряк левый (ппр)", L"оп лв.", 12},
    {L"остряк правый (ппр)", L"оп пр.", 13},
    {L"накладка левая (ппр)", L"н лв.", 14},
    {L"накладка правая (ппр)", L"н пр.", 15},
};

// The flags in the order of texts and kinds: the km post comes before the picket.
constexpr std::size_t TEXT_ORDER[] = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14};

// This code appears in no table row, where the kinds pass from 10 to 12, so it cannot be confused
// with a marked object.
constexpr int NO_OBJECT_KIND = 11;

VOpMarkFlags ToFlags(const std::array<bool, VOpMark::FLAG_COUNT>& flags)
{
    VOpMarkFlags packed;
    for (std::size_t i = 0; i < VOpMark::FLAG_COUNT; ++i)
        packed.Set(i, flags[i]);
    return packed;
}

void FromFlags(std::array<bool, VOpMark::FLAG_COUNT>& flags, const VOpMarkFlags& packed)
{
    for (std::size_t i = 0; i < VOpMark::FLAG_COUNT; ++i)
        flags[i] = packed.Get(i);
}

} // namespace

std::uint32_t VOpMark::GetFileWord() const
{
    return ToFlags(flags).ToFileWord();
}

void VOpMark::SetFileWord(std::uint32_t word)
{
    // Starting from an empty set means no earlier flag of the mark carries over, unlike in
    // FromMarkCode.
    VOpMarkFlags packed;
    packed.FromFileWord(static_cast<std::uint16_t>(word));
    FromFlags(flags, packed);
}

std::wstring VOpMark::GetObjectText() const
{
    std::wstring text;
    // Flags 5 and 6 together give "км столб,пикет", although 5 is the lower index.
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

std::wstring VOpMark::GetShortText() const
{
    std::wstring text;
    for (std::size_t i : TEXT_ORDER)
    {
        if (flags[i])
            text += FLAGS[i].shortName;
    }
    return text;
}

int VOpMark::GetKindCode() const
{
    // With flags 5 and 6 set, flag 6 is met first and the answer is 5. Flag 0 is not visited, so a
    // mark with that flag alone gives 11.
    for (std::size_t i : TEXT_ORDER)
    {
        if (flags[i])
            return FLAGS[i].kind;
    }
    return NO_OBJECT_KIND;
}

std::vector<int> VOpMark::GetKindCodes() const
{
    std::vector<int> kinds;
    for (std::size_t i : TEXT_ORDER)
    {
        if (flags[i])
            kinds.push_back(FLAGS[i].kind);
    }
    // The fallback keeps the result from being empty and its first element equal to what
    // GetKindCode returns.
    if (kinds.empty())
        kinds.push_back(NO_OBJECT_KIND);
    return kinds;
}

std::uint16_t VOpMark::GetMarkCode() const
{
    return ToFlags(flags).ToMarkCode();
}

bool VOpMark::FromMarkCode(std::uint16_t code, std::uint64_t frame)
{
    frameIndex = frame;
    // The current flags are packed first because the mark word has no bit for flag 0; starting
    // from an empty set would clear it.
    VOpMarkFlags packed = ToFlags(flags);
    packed.FromMarkCode(code);
    FromFlags(flags, packed);
    return packed.Any();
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
