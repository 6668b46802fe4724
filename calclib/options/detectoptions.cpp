/*
 * Answers typed questions about the detection options by looking up an option by key and comparing
 * its value with a fixed text, or converting it to a number. Most queries read the option set on
 * every call; the instruction queries go through a cached flag word that is renewed when the
 * option change count moves. Width and wear queries combine a channel switch with the chosen
 * source, and both have to agree.
 */
#include "calclib/options/detectoptions.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"

namespace {

// Keys and values are hashed once here, so the queries that use them need not hash a text on each
// call.
const uint64_t instructionKey = HashWString(L"INSTRUCTION");
const uint64_t instruction436 = HashWString(L"УТН-436/р");
const uint64_t instruction617 = HashWString(L"ГН-617");
const uint64_t expressWidenKey = HashWString(L"EXPRESS_WIDEN_THRESHOLD");
const uint64_t expressNarrowKey = HashWString(L"EXPRESS_NARROW_THRESHOLD");
const uint64_t expressWearKey = HashWString(L"EXPRESS_WEAR_THRESHOLD");
const uint64_t expressZazorKey = HashWString(L"EXPRESS_ZAZOR_THRESHOLD");

// The table registered once: a data set holds a registry of its own for every trip it opens, and
// a copy takes a part of the allocations of registering the table anew.
class VRegisteredDetectOptions : public VOptionSet
{
public:
    VRegisteredDetectOptions() : VOptionSet(DetectOptionRows()) {}
};

const VOptionSet& RegisteredDetectOptions()
{
    // Built on the first call and then kept; the language makes that first construction happen
    // once even when threads race for it.
    static const VRegisteredDetectOptions registered;
    return registered;
}

} // namespace

// Copies the registered table, whereas the constructor with a path registers the rows anew.
VDetectOptions::VDetectOptions() : VOptionSet(RegisteredDetectOptions())
{
}

VDetectOptions::VDetectOptions(const std::wstring& path) : VOptionSet(DetectOptionRows(), path)
{
}

bool VDetectOptions::Is(const wchar_t* key, const wchar_t* value) const
{
    return GetOption(key).IsValue(value);
}

bool VDetectOptions::IsYes(const wchar_t* key) const
{
    return GetOption(key).IsYes();
}

// The cached word holds the change count plus 1 above its two lowest bits, and the flags in those
// two bits. With a count of 4, taken is 5 and the stored word is 20 plus the flags; once the count
// is 5, taken is 6 and no longer equals 20 >> 2, so the option is read again. The added 1 keeps a
// word of 0 from passing as current.
std::uint64_t VDetectOptions::InstructionFlags() const
{
    // The count is read before the value, so a flag word is never older than its count.
    const std::uint64_t taken = VOption::GetChangeCount() + 1;
    const std::uint64_t word = instruction.word.load(std::memory_order_acquire);
    if (word >> 2 == taken) [[likely]]
        return word & 3;
    const std::uint64_t value = GetOptionByHash(instructionKey).GetValueHash();
    const std::uint64_t flags = (value == instruction436 ? INSTRUCTION_436_FLAG : 0) | (value == instruction617 ? INSTRUCTION_617_FLAG : 0);
    // Count and flags go out in one atomic store, so a reader cannot pair the flags with another
    // count. Threads that miss together each compute and store a word of their own.
    instruction.word.store(taken << 2 | flags, std::memory_order_release);
    return flags;
}

bool VDetectOptions::IsInstruction436() const
{
    return (InstructionFlags() & INSTRUCTION_436_FLAG) != 0;
}

bool VDetectOptions::IsInstruction617() const
{
    return (InstructionFlags() & INSTRUCTION_617_FLAG) != 0;
}

bool VDetectOptions::UsePassport() const
{
    // Any other PASSPORT value means that no passport is used.
    return IsPassportOwn() || IsPassportOI() || IsPassportVekton() || IsPassportAuto();
}

bool VDetectOptions::IsPassportAuto() const { return Is(L"PASSPORT", L"автоматический выбор"); }
bool VDetectOptions::IsPassportOwn() const { return Is(L"PASSPORT", L"кривые ТОРВ-6"); }
bool VDetectOptions::IsPassportVekton() const { return Is(L"PASSPORT", L"кривые ВЕКТОН"); }
bool VDetectOptions::IsPassportOI() const { return Is(L"PASSPORT", L"кривые ОИ"); }
float VDetectOptions::GetFloat(std::uint64_t keyHash) const
{
    return static_cast<float>(GetOptionByHash(keyHash).GetDouble());
}

float VDetectOptions::GetExpressWidenThreshold() const { return GetFloat(expressWidenKey); }
float VDetectOptions::GetExpressNarrowThreshold() const { return GetFloat(expressNarrowKey); }
float VDetectOptions::GetExpressWearThreshold() const { return GetFloat(expressWearKey); }
float VDetectOptions::GetExpressZazorThreshold() const { return GetFloat(expressZazorKey); }

// Only an explicit no turns these two corrections off, unlike the USE_ switches below, which need
// an explicit yes.
bool VDetectOptions::UseGpsCorrection() const { return !GetOption(L"COORDINATES_CORRECTION_GPS").IsNo(); }
bool VDetectOptions::UseRfidCorrection() const { return !GetOption(L"COORDINATES_CORRECTION_RFID").IsNo(); }

bool VDetectOptions::UseCurv() const { return IsYes(L"USE_CURV"); }
bool VDetectOptions::UseLevel() const { return IsYes(L"USE_LEVEL"); }
bool VDetectOptions::UsePitLeft() const { return IsYes(L"USE_PIT_LEFT"); }
bool VDetectOptions::UsePitRight() const { return IsYes(L"USE_PIT_RIGHT"); }
bool VDetectOptions::UseRichLeft() const { return IsYes(L"USE_RICH_LEFT"); }
bool VDetectOptions::UseRichRight() const { return IsYes(L"USE_RICH_RIGHT"); }
bool VDetectOptions::UseZazorLeft() const { return IsYes(L"USE_ZAZOR_LEFT"); }
bool VDetectOptions::UseZazorRight() const { return IsYes(L"USE_ZAZOR_RIGHT"); }
bool VDetectOptions::UseMagZazorLeft() const { return IsYes(L"USE_MAG_ZAZOR_LEFT"); }
bool VDetectOptions::UseMagZazorRight() const { return IsYes(L"USE_MAG_ZAZOR_RIGHT"); }
bool VDetectOptions::UseTempLeft() const { return IsYes(L"USE_TEMP_LEFT"); }
bool VDetectOptions::UseTempRight() const { return IsYes(L"USE_TEMP_RIGHT"); }
bool VDetectOptions::UseButtStrapLeft() const { return IsYes(L"USE_BUTT_STRAP_LEFT"); }
bool VDetectOptions::UseButtStrapRight() const { return IsYes(L"USE_BUTT_STRAP_RIGHT"); }

// A switch counts only while its own source is selected: USE_WIDTH_FRONT alone is enough for
// "спереди", but "авто" needs front and back both on. An unlisted source gives false.
bool VDetectOptions::UseWidth() const
{
    return (IsYes(L"USE_WIDTH") && Is(L"WIDTH_SOURCE", L"стандарт")) ||
           (IsYes(L"USE_WIDTH_FRONT") && Is(L"WIDTH_SOURCE", L"спереди")) ||
           (IsYes(L"USE_WIDTH_BACK") && Is(L"WIDTH_SOURCE", L"сзади")) ||
           (IsYes(L"USE_WIDTH_PPR") && Is(L"WIDTH_SOURCE", L"ППР")) ||
           (IsYes(L"USE_WIDTH_FRONT") && IsYes(L"USE_WIDTH_BACK") && Is(L"WIDTH_SOURCE", L"авто"));
}

// The inner key counts only for the working-face source and the wear key only for plain "ППР", so
// the side left out by the source has no effect.
bool VDetectOptions::UseWear(const wchar_t* innerKey, const wchar_t* wearKey) const
{
    return (IsYes(innerKey) && Is(L"WEAR_SOURCE", L"ППР по рабочей грани")) ||
           (IsYes(wearKey) && Is(L"WEAR_SOURCE", L"ППР"));
}

bool VDetectOptions::UseWearLeft() const
{
    return UseWear(L"USE_WEAR_INT_LEFT_PPR", L"USE_WEAR_LEFT_PPR");
}

bool VDetectOptions::UseWearRight() const
{
    return UseWear(L"USE_WEAR_INT_RIGHT_PPR", L"USE_WEAR_RIGHT_PPR");
}

// The column must be 0 to 2, as it indexes the row directly. Any SCALE value other than the two
// additional ones falls back to row 0. For "дополнительный 2", column 1 gives scales[2][1], which
// is 10.
double VDetectOptions::GetTapeScale(int column) const
{
    // Columns A, B, C for "основной", "дополнительный 1", "дополнительный 2".
    static const double scales[3][3] = {{40, 20, 40}, {20, 10, 20}, {40, 10, 20}};
    const VOption& scale = GetOption(L"SCALE");
    int row = 0;
    if (scale.IsValue(L"дополнительный 1"))
        row = 1;
    else if (scale.IsValue(L"дополнительный 2"))
        row = 2;
    return scales[row][column];
}

double VDetectOptions::GetTapeScaleA() const { return GetTapeScale(0); }
double VDetectOptions::GetTapeScaleB() const { return GetTapeScale(1); }
double VDetectOptions::GetTapeScaleC() const { return GetTapeScale(2); }

const VDetectOptions& DetectOptions()
{
    // All callers get the same instance by const reference, separate from any set constructed
    // directly.
    return VSingleton<VDetectOptions>::Instance();
}
