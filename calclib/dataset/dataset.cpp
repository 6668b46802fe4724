/*
 * Loads, computes, edits and saves the parameters of one trip file, each addressed by an integer
 * code. Open reads the header, the car orientation and the stored a-priori information; Load then
 * sends a code to its own block or to a derived row, whose inputs go through the same Load first.
 * Values stay in members reached through the typed getters, while loadState, loadFailures,
 * sourcesOf and changed keep the state by code. ABS_COORD is loaded ahead of other codes, because
 * its count is the frame count that per-frame values are checked against. Save writes the codes
 * marked as changed in a fixed order and reopens the file.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/datasetcodes.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/stats/correlationaccumulator.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/derivedtable.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

const wchar_t UNKNOWN_PARAMETER[] = L"Неизвестный параметр";

// The measured float parameters, in the order of unloading.
constexpr std::int32_t GENERIC_CODES[] = {
    KURS, KURS_BACKUP, GRADIENT, LEVEL, KREN, TANGAGE, WIDTH, WIDTH_FRONT, WIDTH_BACK, PIT_LEFT, PIT_RIGHT, CURV,
    DIST_SHORT, DIST_LONG, RICH_LEFT, RICH_RIGHT, TEMP_LEFT, TEMP_RIGHT, WEAR_LEFT, WEAR_RIGHT, UNI_WEAR_SENSOR,
    USK_VERT, USK_HOR, USK_LINEAR, LATITUDE, LONGITUDE, PPR_WIDTH, PPR_NAK_LEFT, PPR_NAK_RIGHT, PPR_POD_LEFT,
    PPR_POD_RIGHT, PPR_IZN_LEFT, PPR_IZN_RIGHT, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, PPR_IZN_EXT_LEFT,
    PPR_IZN_EXT_RIGHT, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT, PPR_TEMP_LEFT, PPR_TEMP_RIGHT, RA_TEMP_LEFT,
    RA_TEMP_RIGHT, SHNL02, SHNR02, SHNL07, SHNR07, SHNL15, SHNR15, USK_BUKS_X_LEFT, USK_BUKS_Y_LEFT,
    USK_BUKS_Z_LEFT, USK_BUKS_X_RIGHT, USK_BUKS_Y_RIGHT, USK_BUKS_Z_RIGHT, STEP_VERTICAL_LEFT, STEP_VERTICAL_RIGHT,
    STEP_HORIZONTAL_LEFT, STEP_HORIZONTAL_RIGHT, NER_SHORT_LEFT, NER_SHORT_RIGHT, NER_MID_LEFT, NER_MID_RIGHT,
    NER_LONG_LEFT, NER_LONG_RIGHT, BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT, SLEEPER_BOX_DEPTH_LEFT,
    SLEEPER_BOX_DEPTH_RIGHT, RKV_LEFT, RKV_RIGHT, BK_LEFT, BK_RIGHT, EQUIVALENT_CONICITY, AXIOM_AX, AXIOM_AY,
    AXIOM_AZ, AXIOM_SDAX, AXIOM_SDAY, AXIOM_SDAZ, AXIOM_SPEED, TEST_4, TEST_7, TEST_8};

// The computed float parameters with a member of their own, in the order of unloading (PSI_REAL
// stands twice, as the unloading walks it).
constexpr std::int32_t FIXED_FLOAT_CODES[] = {
    SPEED, MID_WIDTH, MID_RICH_LEFT, MID_RICH_RIGHT, MID_LEVEL, MID_CURV, UNI_WEAR, UNI_WEAR_UNLOADED, SUM_WEAR,
    EXT_WEAR, WIDTH_CORRECTION_WEAR, REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT, PROFILE, DIFF_PROFILE, APROX_PROFILE,
    JAGGY_PROFILE, PLAN_OFFSET, MODEL_PLAN_OFFSET, CLIMBING_SPEED, ANP_REAL, JAGGY_PLAN, PSI_REAL,
    JAGGY_ACCELERATION_HORIZONTAL, JAGGY_ACCELERATION_VERTICAL, PSI_REAL, LEVEL_ZLINE, COURSE, COURSE_LEFT,
    COURSE_RIGHT, IDEAL_COURSE, CURV_FROM_KURS, MID_CURV_FROM_KURS, AWMA_CURV, AWMA_LEVEL, AWMA_CURV_LOW,
    AWMA_LEVEL_LOW, DIFF_LEVEL, DIFF_LEVEL_MODEL, DIFF_WIDTH, NSHAB_LIRS, ZSHP_LIRS, TIMESTAMP, TILT, USK_SUMMARY,
    USK_INTEGRAL, COMFORT_INDICATOR_DISCRETE, USK_BUKS_SUM_LEFT, USK_BUKS_SUM_RIGHT, KRIV_L_LIRS, KRIV_R_LIRS,
    KRIV_L_F_LIRS, KRIV_R_F_LIRS, BALLAST_DEPTH_PERCENT, CURVE_SECTIONS, LEVEL_WEIGHT, WEIGHTED_LEVEL, ACTIVE_WIDTH};

// Measured floats read with the corrupt flags of the trip; the other measured floats are read
// with clear flags.
constexpr std::int32_t CORRUPT_FLAGGED_CODES[] = {
    KURS, GRADIENT, LEVEL, CURV, WIDTH, WIDTH_FRONT, WIDTH_BACK, PIT_LEFT, PIT_RIGHT, DIST_SHORT, DIST_LONG,
    RICH_LEFT, RICH_RIGHT, WEAR_LEFT, WEAR_RIGHT, UNI_WEAR_SENSOR, PPR_WIDTH, PPR_NAK_LEFT, PPR_NAK_RIGHT,
    PPR_POD_LEFT, PPR_POD_RIGHT, PPR_IZN_LEFT, PPR_IZN_RIGHT, PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT, PPR_IZN_INT_LEFT,
    PPR_IZN_INT_RIGHT, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT, STEP_VERTICAL_LEFT, STEP_VERTICAL_RIGHT,
    STEP_HORIZONTAL_LEFT, STEP_HORIZONTAL_RIGHT, NER_SHORT_LEFT, NER_SHORT_RIGHT, NER_MID_LEFT, NER_MID_RIGHT,
    NER_LONG_LEFT, NER_LONG_RIGHT, BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT, SLEEPER_BOX_DEPTH_LEFT,
    SLEEPER_BOX_DEPTH_RIGHT, EQUIVALENT_CONICITY};

// Codes that name no parameter of their own.
constexpr std::int32_t CODES_WITHOUT_CASE[] = {
    WAY_COORD, KADR_COUNT, OVRS2, SHORT_GRADIENT, KN_LEFT, KN_RIGHT, PPR_WAY, MID_LEVEL_HS, MID_CURV_HS,
    RA_TEMP_LEFT, RA_TEMP_RIGHT};

// A member read from a block: the code and the block type (0: the registry's type of the code).
struct VCodeBlock
{
    std::int32_t code;
    std::int32_t blockType;
};
// The unsigned 32-bit members.
constexpr VCodeBlock ULONG_BLOCKS[] = {{DPP, 211},           {RA_SYSCOORD, 278},   {PPR_DPP, 232},
                                        {PPR_FILE_CODE, 230}, {PPR_KADR_CODE, 231}, {LSF_NAME_LEFT, 0},
                                        {LSF_INDEX_LEFT, 0},  {LSF_NAME_RIGHT, 0},  {LSF_INDEX_RIGHT, 0},
                                        {LOCAL_TIME, 283},    {RIDE_TIME, 284}};

// The four corrupt blocks: code and block type.
constexpr VCodeBlock CORRUPT_BLOCKS[] = {
    {CORRUPT_BLOCK, 13}, {HAND_CORRUPT_BLOCK, 158}, {CORRUPT_EXT_BLOCK, 216}, {HAND_CORRUPT_EXT_BLOCK, 217}};

// The gap and rail-length lists.
constexpr VCodeBlock ZAZOR_BLOCKS[] = {
    {ZAZOR_LEFT, 113},      {ZAZOR_RIGHT, 117},   {PPR_ZAZOR_LEFT, 279}, {PPR_ZAZOR_RIGHT, 280}, {MAG_ZAZOR_LEFT, 205},
    {MAG_ZAZOR_RIGHT, 206}, {RA_ZAZOR_LEFT, 295}, {RA_ZAZOR_RIGHT, 296}, {RAIL_LEN_LEFT, 233},   {RAIL_LEN_RIGHT, 234}};

// The table serves three places at once: the constructor takes from it the codes that ugonLists
// accepts, LoadStored the block to read sorted against the frame count, and WriteCode the block to
// write.
constexpr VCodeBlock UGON_BLOCKS[] = {
    {UGON_LEFT, 19}, {UGON_RIGHT, 20}, {BEACONS_LEFT, 275}, {BEACONS_RIGHT, 276}, {SLEEPERS, 277}};

// Used like UGON_BLOCKS for loading and saving, except that the picture lists are read without the
// frame count.
constexpr VCodeBlock PICTURE_BLOCKS[] = {{PICTURES, 228}, {RA_PICTURES, 299}, {PPR_GRAPH, 285}, {TRACKMEASURE, 246}};

// Codes that unloading drops whose members the data set does not hold yet (way-marker deviations).
constexpr std::int32_t UNLOADED_WITHOUT_MEMBER[] = {WAY_MARKERS_DEVIATION};

// The slope lists.
constexpr std::int32_t SLOPE_CODES[] = {PROFILE_SLOPE_ELEMENT, PROFILE_SLOPE_KM, PROFILE_SLOPE_PK, PROFILE_SLOPE_HPK,
                                        PROFILE_SLOPE_FICTION};

// Reads the a-priori information from the block of APRINFO_2's type when the file holds one,
// else (or when that block cannot be read) from the older type 10. The type read, 0 when none.
std::int32_t ReadAprinfoBlock(VMainFile& file, VAprinfo& info, const VTime& rideDate)
{
    const std::int32_t newer = GetParameterBlockType(APRINFO_2);
    // FindBlock is asked first, so a file without the newer block goes straight to the older type.
    if (file.FindBlock(static_cast<std::uint32_t>(newer), 0) >= 0 && info.ReadFromFile(file, rideDate, newer))
        return newer;
    const std::int32_t older = VMainFile::APRINFO_BLOCK;
    // The returned type doubles as the success flag: Open keeps it in storedAprinfoBlock and
    // compares it with 0, and LoadStored tests it in the same way.
    return info.ReadFromFile(file, rideDate, older) ? older : 0;
}

template <class Range>
bool Contains(const Range& range, std::int32_t code)
{
    return std::find(std::begin(range), std::end(range), code) != std::end(range);
}

template <class Range>
bool HasRow(const Range& range, std::int32_t code)
{
    return std::any_of(std::begin(range), std::end(range), [code](const auto& row) { return row.code == code; });
}

// Gives the block type for a code in the table and 0 for a code outside it, so callers use the
// result as the membership test as well. The row {DPP, 211} answers 211, while {LSF_NAME_LEFT, 0}
// answers whatever the registry has for LSF_NAME_LEFT.
template <class Range>
std::int32_t BlockOf(const Range& range, std::int32_t code)
{
    for (const auto& row : range)
    {
        if (row.code == code)
            return row.blockType != 0 ? row.blockType : GetParameterBlockType(code);
    }
    return 0;
}

// Being noreturn, it lets the typed getters end on this call without a return value after it.
[[noreturn]] void ThrowNotReturnable(std::int32_t code, const wchar_t* type)
{
    throw VSimpleException(L"Параметр " + GetParameterName(code) + L" не может быть возвращен как " + type, L"");
}

// Resets a member to the state of a fresh one.
template <class T>
void Reset(T& member)
{
    member = T();
}

// Every reader takes one value of a per-frame parameter for each frame of the trip: a block that
// holds fewer or more is refused, its values dropped rather than read beyond or paired with the
// wrong frames, and reason says why.
template <class T>
bool DropMismatched(T& values, std::uint64_t frames, std::wstring& reason)
{
    // True means refused, and the callers turn it into FailLoad with the reason. With 100 frames,
    // both 99 and 101 values are refused; an equal count leaves the values and the reason
    // untouched.
    if (values.GetCount() == frames)
        return false;
    // The text is built before the reset, since the count it reports belongs to the values about
    // to be dropped.
    reason = ShortArrayText(values.GetCount(), frames);
    Reset(values);
    return true;
}

} // namespace

// Gives each container of members by code a predicate for the codes that belong to it, drawn from
// the same code tables that loading and saving consult. A code added to a table is thereby
// accepted by its container as well.
VDataSet::VDataSet()
    : zazorLists([](std::int32_t code) { return HasRow(ZAZOR_BLOCKS, code); }),
      ugonLists([](std::int32_t code) { return HasRow(UGON_BLOCKS, code); }),
      slopeLists([](std::int32_t code) { return Contains(SLOPE_CODES, code); }),
      generic([](std::int32_t code) { return Contains(GENERIC_CODES, code); }),
      derivedFloat(
          [](std::int32_t code)
          {
              // These five codes are kept outside the container, in speed, anpReal, psiReal,
              // timestamp and profile. Unload and FindFloatMember make the same distinction, so
              // moving a code between the two kinds of storage means changing all three places.
              return Contains(FIXED_FLOAT_CODES, code) && code != SPEED && code != ANP_REAL && code != PSI_REAL &&
                     code != TIMESTAMP && code != PROFILE;
          }),
      doubles([](std::int32_t code) { return Contains(DOUBLE_CODES, code); }),
      ulongs([](std::int32_t code) { return HasRow(ULONG_BLOCKS, code); }),
      pictures([](std::int32_t code) { return HasRow(PICTURE_BLOCKS, code); }), lastError(parameterNotLoadedStatus)
{
}

std::wstring NotLoadedMessage(std::int32_t code)
{
    return NOT_LOADED_TEXT + GetParameterTitle(code);
}

std::wstring ShortArrayText(std::size_t count, std::size_t frames)
{
    // The three word forms are the Russian ones for one, few and many, as in 1 кадр, 2 кадра, 5
    // кадров.
    return L"в массиве " + CountText(static_cast<std::int64_t>(count), {L"значение", L"значения", L"значений"}) +
           L", а поездка содержит " + CountText(static_cast<std::int64_t>(frames), {L"кадр", L"кадра", L"кадров"});
}

std::wstring FormatParameterError(std::int32_t code, int kind, const std::wstring& reason)
{
    static const wchar_t* const KINDS[] = {L"инициализации блока", L"загрузки параметра", L"копирования параметра"};
    // Kinds 0 to 2 pick a wording from the table; a negative kind or one from 3 up gets the
    // general wording instead of reading outside the array. Kind 1 gives "Ошибка загрузки
    // параметра" and the title, kind 3 gives "Ошибка обработки параметра (общая)" and the title.
    const wchar_t* kindText = kind >= 0 && kind < 3 ? KINDS[kind] : L"обработки параметра (общая)";
    std::wstring text = std::wstring(L"Ошибка ") + kindText + L" " + GetParameterTitle(code);
    if (!reason.empty())
        text += L": " + reason;
    return text;
}

std::wstring VDataSet::FormatLoadError(std::int32_t code, const std::wstring& reason)
{
    std::wstring text = NotLoadedMessage(code);
    if (!reason.empty())
        text += L" (" + reason + L")";
    return text;
}

// Returns false so that a loader can end with this call. lastError holds the latest failure of the
// whole data set, while loadFailures keeps one text per code, which the next failure of the same
// code replaces.
bool VDataSet::FailLoad(std::int32_t code, const std::wstring& reason)
{
    lastError = FormatLoadError(code, reason);
    loadFailures[code] = lastError;
    return false;
}

const std::wstring* VDataSet::GetLoadFailure(std::int32_t code) const
{
    // The loaded state is asked first, so a text left from an earlier failed try is not reported
    // for a code that has been loaded since.
    if (IsLoaded(code))
        return nullptr;
    const auto found = loadFailures.find(code);
    // Points at the stored text itself, so a later failure of the same code changes what the
    // caller sees through the pointer.
    return found == loadFailures.end() ? nullptr : &found->second;
}

void VDataSet::MarkChanged(std::int32_t code)
{
    // A code edited before any load counts as loaded; a second mark changes nothing.
    if (loadState.insert_or_assign(code, true).second)
        ++loadGeneration;
    // WriteAll writes a code just when it is in this set; the code stays here until a successful
    // Save clears it.
    changed.insert(code);
}

// Closes the file but leaves the members and the load state as they are. Values already read stay
// reachable through the getters, while Load answers false until a file is open again.
void VDataSet::CloseFile()
{
    if (file.IsOpen())
        file.Close();
}

boost::shared_ptr<VDataSet> MakeDataSet()
{
    return boost::make_shared<VDataSet>();
}

// Opening

bool VDataSet::Open(const VFileName& name, int mode)
{
    // With a file already open the call succeeds at once, whatever name and mode are passed. To
    // move to another file, or to read the same one anew, close it first, as Save does before it
    // reopens.
    if (file.IsOpen())
        return true;
    const std::wstring path = name.GetPath();
    try
    {
        file.Open(path, mode);
    }
    catch (const VException&)
    {
    }
    fileName = name;
    // The exception caught above leaves no trace of its own; the open state of the file decides
    // between success and failure, and the message names the path.
    if (!file.IsOpen())
    {
        lastError = L"Не удалось открыть файл для чтения (" + path + L")";
        return false;
    }
    // The header is edited as a working copy; WriteAll copies it back into the file header when
    // saving.
    header = VTripHeader(file.GetFileHeader());
    openMode = mode;

    ComputeCarOrientation();
    // The result is not checked, so a trip whose additional header values cannot be read still
    // opens.
    Load(HEADER_ADDON);

    // storedAprinfo holds the information as the file has it, apart from aprInfo, the working one
    // that Load(APRINFO) fills. The older line marks and the profile marks are placed by the
    // stored one even after the working one has changed.
    storedAprinfoBlock = ReadAprinfoBlock(file, storedAprinfo, header.GetTripDate());
    // The a-priori information is mandatory: when neither block type can be read, Open fails under
    // the code APRINFO.
    if (storedAprinfoBlock == 0)
        return FailLoad(APRINFO, storedAprinfo.message);
    // Clears what the optional steps above may have left, such as a message about speed that could
    // not be loaded.
    lastError.clear();
    return true;
}

bool VDataSet::CreateFile(const VFileName& name)
{
    const std::wstring path = name.GetPath();
    try
    {
        file.Open(path, VMappedFile::MODE_CREATE);
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(e.what());
    }
    if (!file.IsOpen())
    {
        lastError = L"Не удалось создать файл (" + path + L")";
        return false;
    }
    fileName = name;
    // The creation time is set in the working header; it reaches the disk with the next Save.
    VTime now;
    now.Now();
    header.SetCreationTime(now);
    // Save recognises a newly created file by this mode and then writes it whole instead of
    // staging changes to it.
    openMode = VMappedFile::MODE_CREATE;
    lastError.clear();
    return true;
}

// Finds the direction from the sign of a sum over about ten speed samples spread along the trip: 1
// for a positive sum, -1 for a negative one, 0 for a zero sum or when the speed cannot be loaded.
// GetWidthSourceCode falls back on the result when no option names a source.
void VDataSet::ComputeCarOrientation()
{
    carOrientation = 0;
    if (!Load(SPEED))
        return;
    const std::size_t count = speed.GetCount();
    // The lower bound of 1 keeps the loop moving on short trips. 1000 values give step 100 and 10
    // samples, 25 values give step 2 and 13 samples, and 7 values would give step 0, which becomes
    // 1, so that all 7 are summed.
    const std::size_t step = std::max<std::size_t>(count / 10, 1);
    double sum = 0;
    for (std::size_t i = 0; i < count; i += step)
        sum += speed.GetItem(i);
    carOrientation = sum > 0 ? 1 : sum < 0 ? -1 : 0;
    // The speed was loaded just for the samples, so it is dropped again and SPEED is not loaded
    // once Open is done. ABS_COORD, which Load brought in first, stays.
    Unload(SPEED);
}

std::int32_t VDataSet::GetCarSideFactor() const
{
    return OrientBySides(1, GetMoveDirection(), carOrientation);
}

// Loading

void VDataSet::NoteAsked(std::int32_t code) const
{
    // Codes go to the innermost open collector; with no collector open there is nothing to note.
    if (!asked.empty())
        asked.back().insert(code);
}

void VDataSet::NoteAsked(const std::set<std::int32_t>& codes) const
{
    if (!asked.empty())
        asked.back().insert(codes.begin(), codes.end());
}

// Opens a new set on the stack of asked codes and remembers its index there. Collectors must end
// in the reverse order of their making, which scoped variables ensure, because the destructor
// takes the last set.
VDataSetAskedCodes::VDataSetAskedCodes(const VDataSet& dataSet) : dataSet(dataSet), level(dataSet.asked.size())
{
    dataSet.asked.emplace_back();
}

VDataSetAskedCodes::~VDataSetAskedCodes()
{
    // The set is moved out and popped before its codes are noted again, so they land in the
    // enclosing collector. In this way an outer collector also learns what nested loads asked.
    std::set<std::int32_t> codes = std::move(dataSet.asked.back());
    dataSet.asked.pop_back();
    dataSet.NoteAsked(codes);
}

const std::set<std::int32_t>& VDataSetAskedCodes::Get() const
{
    // Read by index rather than from the top, so an outer collector still finds its own set while
    // inner ones are open. What the inner ones gathered appears in it once they end.
    return dataSet.asked.at(level);
}

bool VDataSet::Load(std::int32_t code, std::uint16_t speedCategory)
{
    // Noted before the collector below is opened, so the code goes to the caller's collector and
    // not into its own list of sources.
    NoteAsked(code);
    if (IsLoaded(code))
    {
        // Passing on the recorded sources lets the caller's collector learn them although the code
        // was loaded earlier, outside that collector.
        if (const auto found = sourcesOf.find(code); found != sourcesOf.end())
            NoteAsked(found->second);
        return LoadUnrecorded(code, speedCategory);
    }
    // What this loading asks is kept as the code's sources, so that a later Load of the loaded
    // code still names them.
    VDataSetAskedCodes codes(*this);
    const bool ok = LoadUnrecorded(code, speedCategory);
    // The sources are added to those known before, and they are kept after a failed load too. The
    // set has to be read here, while the collector is alive, since its destructor takes it off the
    // stack.
    sourcesOf[code].insert(codes.Get().begin(), codes.Get().end());
    return ok;
}

bool VDataSet::LoadUnrecorded(std::int32_t code, std::uint16_t speedCategory)
{
    // An open file is a precondition of Load for a code that is already loaded as well.
    if (!file.IsOpen())
    {
        lastError = L"Не загружен файл.";
        return false;
    }
    // Coordinates come first because the readers below compare their counts with absCoord. Leaving
    // ABS_COORD out of the rule ends the recursion.
    if (code != ABS_COORD && !Load(ABS_COORD))
        return false;
    return LoadCode(code, speedCategory);
}

// Common end of the readers: success enters the code in the load state, failure records the
// reason, and the result is handed on.
bool VDataSet::Loaded(std::int32_t code, bool ok, const std::wstring& reason)
{
    if (!ok)
        return FailLoad(code, reason);
    SetLoaded(code);
    return true;
}

// Tries the kinds of code in a fixed order: codes that stand for another one, measured floats,
// codes with a block of their own and, last, computed codes.
bool VDataSet::LoadCode(std::int32_t code, std::uint16_t speedCategory)
{
    // This test precedes the lookup in generic. RA_TEMP_LEFT and RA_TEMP_RIGHT are listed among
    // the measured floats too, but Load stops them here.
    if (code < 1 || code > 266 || Contains(CODES_WITHOUT_CASE, code))
        return FailLoad(code, UNKNOWN_PARAMETER);
    switch (code)
    {
    // These four codes stand for the gap list named by the ZAZOR_SOURCE option, with -1 for the
    // left side and 1 for the right. What gets loaded and marked is the list's own code. Without a
    // recognised option the source code is 0, which the range test above refuses.
    case ZAZOR_LEFT_FROM_CONFIG:
        return Load(GetZazorSourceCode(-1), speedCategory);
    case ZAZOR_RIGHT_FROM_CONFIG:
        return Load(GetZazorSourceCode(1), speedCategory);
    case JOINTS_LEFT:
        return Load(GetZazorSourceCode(-1));
    case JOINTS_RIGHT:
        return Load(GetZazorSourceCode(1));
    default:
        break;
    }
    if (generic.Holds(code))
        return LoadMeasured(code, Contains(CORRUPT_FLAGGED_CODES, code));
    // handled separates two kinds of false: a stored code whose reading failed, which ends here,
    // and a code LoadStored does not know, which goes on to LoadDerived.
    bool handled = true;
    const bool ok = LoadStored(code, handled);
    if (handled)
        return ok;
    return LoadDerived(code, speedCategory);
}

bool VDataSet::LoadMeasured(std::int32_t code, bool withCorrupt)
{
    VParameter& parameter = generic.At(code);
    const std::int32_t blockType = GetParameterBlockType(code);
    bool ok = false;
    if (withCorrupt)
    {
        // The flags must be there before the values, as the parameter is loaded with the flags
        // that corruptFlags has for this code. Without them the load ends here, and the message is
        // the one left by CORRUPT.
        if (!Load(CORRUPT))
            return false;
        ok = parameter.Load(file, blockType, corruptFlags.GetFlags(code));
    }
    else
    {
        ok = parameter.Load(file, blockType);
    }
    // The count is checked just after a successful read, so a failed read keeps its own status as
    // the reason.
    if (std::wstring reason; ok && DropMismatched(parameter, absCoord.GetCount(), reason))
        return FailLoad(code, reason);
    return Loaded(code, ok, parameter.GetStatus());
}

// The codes read from a block of their own; handled is false for any other code.
bool VDataSet::LoadStored(std::int32_t code, bool& handled)
{
    if (std::int32_t type = BlockOf(ULONG_BLOCKS, code); type != 0)
    {
        VTemplateParameter<unsigned int>& values = ulongs.At(code);
        const bool ok = values.Load(file, type);
        if (std::wstring reason; ok && DropMismatched(values, absCoord.GetCount(), reason))
            return FailLoad(code, reason);
        return Loaded(code, ok, values.GetStatus());
    }
    // The corrupt blocks are taken with the count they have: no comparison with the frame count is
    // made for them.
    if (std::int32_t type = BlockOf(CORRUPT_BLOCKS, code); type != 0)
    {
        VTemplateParameter<unsigned int>& values = GetCorruptBlock(code);
        return Loaded(code, values.Load(file, type), values.GetStatus());
    }
    if (std::int32_t type = BlockOf(ZAZOR_BLOCKS, code); type != 0)
    {
        VZazorList& list = zazorLists.At(code);
        bool ok = false;
        // These two lists are read with the flags of their own block, so they load without
        // CORRUPT.
        if (code == RA_ZAZOR_LEFT || code == RA_ZAZOR_RIGHT)
        {
            ok = list.ReadBlockOwnFlags(file, type);
        }
        else
        {
            // The PPR gaps take the flags present; the others load the trip's flags first.
            if (code != PPR_ZAZOR_LEFT && code != PPR_ZAZOR_RIGHT && !Load(CORRUPT))
                return false;
            ok = list.ReadBlock(file, type, *corruptFlags.GetFlags(code));
        }
        return Loaded(code, ok, list.GetStatus());
    }
    // ABS_COORD has been loaded by LoadUnrecorded at this point. When ABS_COORD itself is the
    // code, its case below makes no use of this number.
    const std::uint64_t frames = absCoord.GetCount();
    if (std::int32_t type = BlockOf(UGON_BLOCKS, code); type != 0)
    {
        VUgonList& list = ugonLists.At(code);
        return Loaded(code, list.LoadSorted(file, type, frames), list.GetStatus());
    }
    if (std::int32_t type = BlockOf(PICTURE_BLOCKS, code); type != 0)
    {
        VPictureList& list = pictures.At(code);
        return Loaded(code, list.Load(file, type), list.GetStatus());
    }
    if (Contains(DOUBLE_CODES, code))
    {
        VTemplateParameter<double>& values = doubles.At(code);
        const bool ok = values.Load(file, GetParameterBlockType(code));
        // The GPS values and the other doubles count one per frame, like the floats, and a block
        // of another length is refused.
        if (std::wstring reason; ok && DropMismatched(values, frames, reason))
            return FailLoad(code, reason);
        return Loaded(code, ok, values.GetStatus());
    }
    switch (code)
    {
    case APRINFO:
    case APRINFO_2:
        return Loaded(code, ReadAprinfoBlock(file, aprInfo, header.GetTripDate()) != 0, aprInfo.message);
    case ABS_COORD:
        return Loaded(code, absCoord.Load(file, VMainFile::ABSOLUTE_COORDINATE_BLOCK), absCoord.GetStatus());
    case CORRUPT:
        return Loaded(code, corruptFlags.Load(file), corruptFlags.GetStatus());
    case SPEED:
    {
        const bool ok = speed.LoadOrConvert(file, 100);
        if (std::wstring reason; ok && DropMismatched(speed, frames, reason))
            return FailLoad(code, reason);
        return Loaded(code, ok, speed.GetStatus());
    }
    case COMMENT:
        return Loaded(code, comment.Load(file, 133), comment.GetStatus());
    case OPTIONS:
        // The block is read twice: as text into optionsText, which is what WriteCode saves, and
        // into the detect options, which the source choices read. The second reading takes place
        // just when the first succeeded, and both must succeed for the code to count as loaded.
        return Loaded(code, optionsText.Load(file, 221) && GetDetectOptions().LoadBlock(file, 221), optionsText.GetStatus());
    case OP_MARKS:
        return Loaded(code, opMarks.Load(file, 21, frames), opMarks.GetStatus());
    case MAG_ZAZOR:
        return Loaded(code, magZazors.Load(file, 130, frames), magZazors.GetStatus());
    case RFID:
        return Loaded(code, spalaMarkers.Load(file, 159, frames), spalaMarkers.GetStatus());
    case LINE_MARKS:
        // The older groups of marks are placed by way coordinate, by the a-priori information
        // stored with them in the file, not by a working one built anew.
        return Loaded(code, lineMarks.Load(file, 22, absCoord, storedAprinfo), lineMarks.GetStatus());
    case SIDEWAYS:
        return Loaded(code, sideways.LoadSorted(file, 131, frames), sideways.GetStatus());
    case HISTORY:
        return Loaded(code, history.Load(file), history.GetStatus());
    case CURVE_MARKS:
        return Loaded(code, curveMarks.Load(file, 15, absCoord), curveMarks.GetStatus());
    case MODEL_CURVES:
        return Loaded(code, modelCurves.Load(file, 154, absCoord), modelCurves.GetStatus());
    case PROF_MARKS:
        return Loaded(code, profileMarks.Load(file, 17, absCoord, storedAprinfo), profileMarks.GetStatus());
    case CONTROL_AREA:
        return Loaded(code, controlAreas.Load(file, 157, frames), controlAreas.GetStatus());
    case OVRS3:
        return Loaded(code, overstepAnalysis.Load(file, GetParameterBlockType(code), frames),
                      overstepAnalysis.GetStatus());
    case REPAIR_ESTIMATION:
        return Loaded(code, repairEstimation.Load(file, GetParameterBlockType(code)), statustext::MISSING_BLOCK);
    case RA_RAILGAP:
        return Loaded(code, raRailgaps.Load(file, GetParameterBlockType(code), frames), raRailgaps.GetStatus());
    case HEADER_ADDON:
        return Loaded(code, trailProperties.Load(file), trailProperties.GetStatusText());
    case GPS_STATUS:
        return Loaded(code, gpsStatus.Load(file, GetParameterBlockType(code)), gpsStatus.GetStatus());
    case JOINT_DEFECTS:
        return Loaded(code, jointDefects.Load(file, GetParameterBlockType(code), frames), jointDefects.GetStatus());
    case ZEROLINE_PLAN:
    case ZEROLINE_LEVEL:
    case ZEROLINE_RICH_LEFT:
    case ZEROLINE_RICH_RIGHT:
        return Loaded(code, GetZeroLine(code).Load(file, code), GetZeroLine(code).GetStatus());
    default:
        // Tells LoadCode that no block belongs to this code, so the false returned next is not
        // taken for a failed read.
        handled = false;
        return false;
    }
}

// The maps of the two codes kept per speed category. A non-null result also serves LoadDerived as
// the test for such a code.
std::map<std::uint16_t, std::shared_ptr<VParameter>>* VDataSet::FindSpeedMap(std::int32_t code)
{
    switch (code)
    {
    case ANP_REAL:
        return &anpReal;
    case PSI_REAL:
        return &psiReal;
    default:
        return nullptr;
    }
}

// Computes a code by its derived row: makes the member to fill where it depends on the speed
// category, loads the inputs in the order of the row, then runs the row's compute function.
bool VDataSet::LoadDerived(std::int32_t code, std::uint16_t speedCategory)
{
    const VDerivedRow* row = FindDerivedRow(code);
    if (row == nullptr)
        return FailLoad(code, UNKNOWN_PARAMETER);
    const bool perSpeed = FindSpeedMap(code) != nullptr;
    if (perSpeed)
    {
        // The entry is made ahead of the computation because FindFloatMember throws for a category
        // without one.
        std::shared_ptr<VParameter>& entry = (*FindSpeedMap(code))[speedCategory];
        if (!entry)
            entry = std::make_shared<VParameter>();
    }
    // GetAnpModel likewise refuses a category that has no entry, so the model is made here first.
    if (code == ANP_MODEL_PSP && !anpModel[speedCategory])
        anpModel[speedCategory] = std::make_shared<VAnpModel>();
    for (const VDerivedInput& input : row->inputs)
    {
        // ANP_REAL and PSI_REAL pass their speed category on to their inputs; for the other codes
        // the inputs are loaded with category 0.
        const bool ok = Load(input.code, perSpeed ? speedCategory : 0);
        // A required input that fails ends the load with the message it left. An optional one may
        // fail, and the computation then runs without it.
        if (!ok && input.required)
            return false;
    }
    // This text is the reason reported when the computation fails without giving one of its own.
    std::wstring reason = parameterNotLoadedStatus;
    if (row->compute != nullptr && row->compute(*this, code, speedCategory, reason))
    {
        // The way-marker deviations are bound again on every request: a success that is not kept.
        if (code != WAY_MARKERS_DEVIATION)
            SetLoaded(code);
        return true;
    }
    // Such a row fails without an entry in loadFailures. lastError becomes the text of the row or,
    // when the row has none, stays as the inputs or the computation left it.
    if (row->directFailure)
    {
        if (row->failure != nullptr)
            lastError = row->failure;
        return false;
    }
    // A fixed text in the row takes precedence over the reason given by the computation.
    return FailLoad(code, row->failure != nullptr ? row->failure : reason);
}

// Unloading

void VDataSet::Drop(std::int32_t code, std::set<std::int32_t>& dropped)
{
    loadState.erase(code);
    // The generation moves on with each drop, even when the code was not loaded.
    ++loadGeneration;
    dropped.insert(code);
}

// Resets the members of one code, or of the codes handled below when given ALL_CODES, and returns
// the codes that were dropped. Codes computed from a dropped one are not followed up: their values
// and load state stay.
std::set<std::int32_t> VDataSet::Unload(std::int32_t code)
{
    std::set<std::int32_t> dropped;
    const bool all = code == ALL_CODES;
    auto applies = [&](std::int32_t c) { return all || code == c; };

    if (applies(ABS_COORD))
    {
        Reset(absCoord);
        Drop(ABS_COORD, dropped);
    }
    if (applies(APRINFO))
    {
        aprInfo.Clear();
        Drop(APRINFO, dropped);
    }
    if (applies(CORRUPT))
    {
        corruptFlags.Unload();
        Drop(CORRUPT, dropped);
    }
    for (std::int32_t c : GENERIC_CODES)
    {
        if (applies(c))
        {
            generic.Reset(c);
            Drop(c, dropped);
        }
    }
    for (std::int32_t c : FIXED_FLOAT_CODES)
    {
        if (!applies(c))
            continue;
        // A member that throws while being reset is logged and does not stop the others. The code
        // is dropped after the handlers in either case, so it no longer counts as loaded.
        try
        {
            // PSI_REAL comes round twice: the second pass clears an empty map, and the returned
            // set still names the code once. Clearing drops the values of the code for all speed
            // categories.
            if (c == ANP_REAL || c == PSI_REAL)
                FindSpeedMap(c)->clear();
            else if (c == SPEED)
                Reset(speed);
            else if (c == TIMESTAMP)
                Reset(timestamp);
            else if (c == PROFILE)
                Reset(profile);
            else
                derivedFloat.Reset(c);
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось выгрузить параметр: " << GetParameterTitle(c) << L" ["
                                        << e.GetFullDescription() << L"]";
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось выгрузить параметр: " << GetParameterTitle(c) << L" ["
                                        << e.what() << L"]";
        }
        catch (...)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось выгрузить параметр: " << GetParameterTitle(c);
        }
        Drop(c, dropped);
    }
    for (std::int32_t c : DOUBLE_CODES)
    {
        if (applies(c))
        {
            doubles.Reset(c);
            Drop(c, dropped);
        }
    }
    auto unloadList = [&](std::int32_t c, auto& list)
    {
        // Unloading empties the list in place, so a reference handed out earlier still points at
        // the same object.
        if (applies(c))
        {
            list.Unload();
            Drop(c, dropped);
        }
    };
    // A member by code not made yet holds nothing to unload.
    auto unloadMember = [&](std::int32_t c, auto& members)
    {
        if (!applies(c))
            return;
        if (auto* list = members.FindMade(c))
            list->Unload();
        Drop(c, dropped);
    };
    unloadList(OP_MARKS, opMarks);
    unloadList(MAG_ZAZOR, magZazors);
    unloadList(RFID, spalaMarkers);
    unloadList(JOINT_DEFECTS, jointDefects);
    for (const VCodeBlock& row : ZAZOR_BLOCKS)
    {
        if (row.code != RA_ZAZOR_LEFT && row.code != RA_ZAZOR_RIGHT)
            unloadMember(row.code, zazorLists);
    }
    unloadMember(UGON_LEFT, ugonLists);
    unloadMember(UGON_RIGHT, ugonLists);
    if (applies(CURVE_MARKS))
        curveMarks.ClearCurves();
    unloadList(CURVE_MARKS, curveMarks);
    if (applies(MODEL_CURVES))
        modelCurves.ClearCurves();
    unloadList(MODEL_CURVES, modelCurves);
    unloadList(PROF_MARKS, profileMarks);
    for (std::int32_t c : SLOPE_CODES)
        unloadMember(c, slopeLists);
    for (auto& [c, line] : zeroLines)
    {
        if (applies(c))
        {
            line = VZeroLine();
            Drop(c, dropped);
        }
    }
    unloadList(SIDEWAYS, sideways);
    unloadList(OVRS3, overstepAnalysis);
    for (auto& [c, list] : overstepLists)
        unloadList(c, list);
    if (all)
    {
        // These two lists are not tied to a code here, so they go just with a full unload.
        uskorList.Unload();
        uklonList.Unload();
    }
    if (applies(WAY_MARKERS))
    {
        wayMarkers.Clear();
        Drop(WAY_MARKERS, dropped);
    }
    unloadList(PR_NGR_AREAS, prNgrAreas);
    if (applies(STATISTICS))
    {
        statistics = VStatistics();
        Drop(STATISTICS, dropped);
    }
    unloadList(RAIL_MOVEMENT, railMovement);
    unloadList(PLAN_ELEM_LIST, planElemLists[PLAN_ELEM_LIST]);
    unloadList(MODEL_PLAN_ELEM_LIST, planElemLists[MODEL_PLAN_ELEM_LIST]);
    if (applies(PLAN))
    {
        plan.Reset();
        Drop(PLAN, dropped);
    }
    for (std::int32_t c : {IDEAL_PLAN, MODEL_IDEAL_PLAN})
    {
        if (applies(c))
        {
            idealPlans[c].Reset();
            Drop(c, dropped);
        }
    }
    // The unsplit variants have no code of their own: only RecalcPlan builds them.
    if (all)
    {
        for (auto& [c, list] : unsplitPlanElemLists)
            list.Unload();
        for (auto& [c, ideal] : unsplitIdealPlans)
            ideal.Reset();
    }
    for (auto& [c, list] : railLengths)
        unloadList(c, list);
    unloadList(SLEEPER_LIST, sleeperStates);
    unloadList(RAIL_SWITCHES, switchWears);
    unloadList(RAIL_JAGGY_KM_LIST, railJaggyKms);
    if (applies(HISTORY))
    {
        Reset(history);
        Drop(HISTORY, dropped);
    }
    if (applies(COMMENT))
    {
        comment.Clear();
        Drop(COMMENT, dropped);
    }
    if (applies(OPTIONS))
    {
        optionsText.Clear();
        Drop(OPTIONS, dropped);
    }
    // Codes whose members are not held yet: only their entries go.
    for (std::int32_t c : UNLOADED_WITHOUT_MEMBER)
    {
        if (applies(c))
            Drop(c, dropped);
    }
    return dropped;
}

// Removes the values of one speed category and leaves the other categories of the code alone. The
// load state of the code is not touched, which is why the returned set is empty.
std::set<std::int32_t> VDataSet::UnloadSpeedParameter(std::int32_t code, std::uint16_t speedCategory)
{
    ++loadGeneration;
    if (auto* map = FindSpeedMap(code))
        map->erase(speedCategory);
    if (auto found = anpModel.find(speedCategory); code == ANP_MODEL_PSP && found != anpModel.end())
    {
        // The model is reset before its entry goes, so another holder of the shared pointer sees
        // the reset model as well.
        found->second->Reset();
        anpModel.erase(found);
    }
    return {};
}

// Finds the model that LoadDerived made for the category; for a category without one it throws
// instead of making an empty model.
VAnpModel& VDataSet::GetAnpModel(std::uint16_t speedCategory)
{
    auto found = anpModel.find(speedCategory);
    if (found == anpModel.end())
        throw VSimpleException(L"Некорректный код параметра",
                               L"Модельное Анп для скорости " + SpeedCategoryName(speedCategory));
    return *found->second;
}

// Typed access

VParameter* VDataSet::FindFloatMember(std::int32_t code, std::uint16_t speedCategory)
{
    if (VParameter* measured = generic.Find(code))
        return measured;
    if (code == SPEED)
        return &speed;
    if (code == TIMESTAMP)
        return &timestamp;
    if (code == PROFILE)
        return &profile;
    if (code == ANP_REAL || code == PSI_REAL)
    {
        auto& map = *FindSpeedMap(code);
        auto found = map.find(speedCategory);
        if (found == map.end())
        {
            const std::wstring kind =
                code == ANP_REAL ? L"Фактическое Анп для скорости " : L"Скорость нарастания Анп для скорости ";
            throw VSimpleException(L"Некорректный код параметра", kind + SpeedCategoryName(speedCategory));
        }
        // The map keeps ownership: the pointer ends with the entry, that is, when Unload or
        // UnloadSpeedParameter removes it.
        return found->second.get();
    }
    if (VParameter* derived = derivedFloat.Find(code))
        return derived;
    // Null says that the code is no float parameter at all, whereas a missing speed category
    // throws above. GetParameter turns the null into its own exception.
    return nullptr;
}

// The member is returned whether or not it has been loaded, so callers that need values must load
// the code or ask IsLoaded first.
VParameter& VDataSet::GetParameter(std::int32_t code, std::uint16_t speedCategory)
{
    if (VParameter* parameter = FindFloatMember(code, speedCategory))
        return *parameter;
    throw VSimpleException(L"Параметр " + GetParameterName(code) + L" не может быть возвращен как VParameter", L"");
}

bool VDataSet::IsVParameterCode(std::int32_t code)
{
    return Contains(GENERIC_CODES, code) || Contains(FIXED_FLOAT_CODES, code);
}

VTemplateParameter<double>& VDataSet::GetDoubleParameter(std::int32_t code)
{
    if (VTemplateParameter<double>* values = doubles.Find(code))
        return *values;
    ThrowNotReturnable(code, L"VDoubleParameter");
}

// Makes a measured parameter in memory with count values of fill, in place of reading it from a
// block. It is marked as loaded but not as changed, so Save leaves it out until MarkChanged is
// called for the code.
VParameter& VDataSet::CreateMeasured(std::int32_t code, std::size_t count, float fill)
{
    VParameter& parameter = GetParameter(code);
    // The same table as in loading decides whether the trip's flags are attached. If the flags
    // cannot be loaded, the parameter is still made, without them.
    if (Contains(CORRUPT_FLAGGED_CODES, code) && Load(CORRUPT))
        parameter.Create(count, 1, fill, corruptFlags.GetFlags(code));
    else
        parameter.Create(count, 1, fill);
    SetLoaded(code);
    return parameter;
}

VTemplateParameter<unsigned int>& VDataSet::GetUlongParameter(std::int32_t code)
{
    if (VTemplateParameter<unsigned int>* values = ulongs.Find(code))
        return *values;
    ThrowNotReturnable(code, L"VUlongParameter");
}

VTemplateParameter<unsigned short>& VDataSet::GetUshortParameter(std::int32_t code)
{
    if (code == GPS_STATUS)
        return gpsStatus;
    ThrowNotReturnable(code, L"VUshortParameter");
}

VTemplateParameter<unsigned int>& VDataSet::GetCorruptBlock(std::int32_t code)
{
    for (std::size_t i = 0; i < std::size(CORRUPT_BLOCKS); ++i)
    {
        if (CORRUPT_BLOCKS[i].code == code)
            return corruptBlocks[i];
    }
    ThrowNotReturnable(code, L"VUlongParameter");
}

VPictureList& VDataSet::GetPictureList(std::int32_t code)
{
    if (VPictureList* list = pictures.Find(code))
        return *list;
    ThrowNotReturnable(code, L"VPictureList");
}

VZazorList& VDataSet::GetZazorList(std::int32_t code)
{
    if (code == JOINTS_LEFT || code == JOINTS_RIGHT)
        code = GetZazorSourceCode(code == JOINTS_LEFT ? -1 : 1);
    if (VZazorList* list = zazorLists.Find(code))
        return *list;
    ThrowNotReturnable(code, L"VZazorList");
}

VUgonList& VDataSet::GetUgonList(std::int32_t code)
{
    if (VUgonList* list = ugonLists.Find(code))
        return *list;
    throw std::runtime_error("Bad parameter code " __FILE__ ":" + std::to_string(__LINE__));
}

VCurveList& VDataSet::GetCurveList(std::int32_t code)
{
    if (code == CURVE_MARKS)
        return curveMarks;
    if (code == MODEL_CURVES)
        return modelCurves;
    throw VSimpleException(L"Некорректный код параметра", L"(" + std::to_wstring(code) + L")");
}

VZeroLine& VDataSet::GetZeroLine(std::int32_t code)
{
    if (code == ZEROLINE_PLAN || code == ZEROLINE_LEVEL || code == ZEROLINE_RICH_LEFT || code == ZEROLINE_RICH_RIGHT)
        return zeroLines[code];
    ThrowNotReturnable(code, L"VZeroLine");
}

std::uint64_t VDataSet::GetFrameCount()
{
    // A failed load is not reported from here; the caller sees the count that absCoord then has.
    if (!IsLoaded(ABS_COORD))
        Load(ABS_COORD);
    return absCoord.GetCount();
}

// Tells from the block directory whether the file stores the code, without loading values. A code
// without a block type of its own and a closed file both answer false.
bool VDataSet::FileHasParameter(std::int32_t code) const
{
    // Asking for presence counts as a use: a computation that merely tests for a block still gets
    // that code among its sources.
    NoteAsked(code);
    const std::int32_t type = GetParameterBlockType(code);
    return file.IsOpen() && type != 0 && file.FindBlock(static_cast<std::uint32_t>(type), 0) != -1;
}

// Reads just the header of a code's block. False covers a closed file, a code without a block
// type, a block that is not in the file and a header that cannot be read.
bool VDataSet::ReadBlockHeader(std::int32_t code, VDataBlock& block)
{
    NoteAsked(code);
    const std::int32_t type = GetParameterBlockType(code);
    if (!file.IsOpen() || type == 0)
        return false;
    const std::int64_t found = file.FindBlock(static_cast<std::uint32_t>(type), 0);
    if (found < 0)
        return false;
    const auto n = static_cast<std::uint64_t>(found);
    bool read = false;
    try
    {
        read = block.ReadHeader(file.LoadBlock(n));
    }
    catch (const VException&)
    {
        // A block cut off by the file's end cannot be mapped: it has no header to read.
    }
    // The block is let go after success and after an exception alike, so a query for a header does
    // not keep it mapped.
    file.UnloadBlock(n);
    return read;
}

// Gives -1 when there is no readable block, which sets it apart from a block holding 0 records. An
// ordinary block is counted from its header alone.
std::int64_t VDataSet::GetBlockRecordCount(std::int32_t code)
{
    VDataBlock block;
    if (!ReadBlockHeader(code, block))
        return -1;
    if (!block.HasExtraValue())
        return static_cast<std::int64_t>(block.GetRecordCount());
    // A key/value block counts its records itself.
    const std::int32_t type = GetParameterBlockType(code);
    VMultiData store;
    VDataBlock data;
    // The second operand runs just after a successful load, so Deserialize is not given a block
    // without data.
    const bool read = data.Load(file, type, false) && store.Deserialize(data);
    data.Clear();
    VDataBlock::Release(file, type);
    return read ? store.GetRecCount() : -1;
}

bool VDataSet::HasLoadableBlock(std::int32_t code)
{
    VDataBlock block;
    return ReadBlockHeader(code, block);
}

// Picks the first time present: the end time of the block, then its begin time, then the creation
// time of the trip. Without a readable block header the result is a default VTime.
VTime VDataSet::GetParameterTime(std::int32_t code)
{
    VDataBlock block;
    if (!ReadBlockHeader(code, block))
        return VTime();
    if (!block.GetEndTime().IsEmpty())
        return block.GetEndTime();
    if (!block.GetBeginTime().IsEmpty())
        return block.GetBeginTime();
    return header.GetCreationTime();
}

// Compound reads

VPoint VDataSet::GetPoint(std::int32_t code, std::size_t frame)
{
    // Nothing is loaded in this method: missing coordinates or a missing main parameter throw,
    // while the accompanying values fall back to 0. The frame has to lie within the trip.
    if (!IsLoaded(ABS_COORD))
        throw VSimpleException(L"Координта не загружена", L"");
    VParameter& parameter = GetParameter(code);
    if (!parameter.IsLoaded())
        throw VSimpleException(L"Параметр " + GetParameterName(code) + L" не загружен", L"");
    auto valueOf = [&](std::int32_t c) -> int
    {
        const auto& values = ulongs.At(c);
        return IsLoaded(c) ? static_cast<int>(values.GetItem(frame)) : 0;
    };
    auto doubleOf = [&](std::int32_t c) { return IsLoaded(c) ? doubles.At(c).GetItem(frame) : 0.0; };
    // Without the SIDEWAYS list loaded the point counts as not on a crossover.
    const bool onCrossover = IsLoaded(SIDEWAYS) && sideways.IsOnCrossover(frame);
    const double time = IsLoaded(TIMESTAMP) ? double(timestamp.GetItem(frame)) : 0.0;
    return VPoint(absCoord.GetItem(frame), parameter.GetItem(frame), parameter.IsCorrupt(frame), onCrossover,
                  valueOf(DPP), valueOf(PPR_KADR_CODE), valueOf(PPR_FILE_CODE), doubleOf(GPS_LATITUDE),
                  doubleOf(GPS_LONGITUDE), doubleOf(GPS_ALTITUDE), time);
}

VGpsPoint VDataSet::GetGpsPointAt(std::size_t frame)
{
    auto present = [&](std::int32_t code)
    {
        if (IsLoaded(code))
            return true;
        // Presence in the file is tested before loading, so a trip without GPS blocks does not
        // leave load failures behind.
        return FileHasParameter(code) && Load(code);
    };
    VGpsPoint point;
    // Each flag tells whether its value was filled in. A point may have a latitude and a longitude
    // but no altitude, so a reader must ask the flag and not compare the value with 0.
    point.hasLatitude = present(GPS_LATITUDE);
    point.hasLongitude = present(GPS_LONGITUDE);
    point.hasAltitude = present(GPS_ALTITUDE);
    if (point.hasLatitude)
        point.latitude = doubles.At(GPS_LATITUDE).GetItem(frame);
    if (point.hasLongitude)
        point.longitude = doubles.At(GPS_LONGITUDE).GetItem(frame);
    if (point.hasAltitude)
        point.altitude = doubles.At(GPS_ALTITUDE).GetItem(frame);
    return point;
}

VGpsPoint VDataSet::GetGpsPoint(double coordinate)
{
    if (!IsLoaded(ABS_COORD) && !Load(ABS_COORD))
        return VGpsPoint();
    const std::size_t frame = absCoord.FindIndex(coordinate, false);
    // An index at or past the count means that no frame was found, and the point is returned with
    // nothing filled in. An empty trip ends here too, since no index is below 0.
    if (frame >= absCoord.GetCount())
        return VGpsPoint();
    return GetGpsPointAt(frame);
}

double VDataSet::GetCorrelation(std::int32_t a, std::int32_t b)
{
    Load(a);
    Load(b);
    const VParameter& first = GetParameter(a);
    const VParameter& second = GetParameter(b);
    // The counts are compared before the load state. Parameters of different length give 0, and it
    // is two of equal length that can reach the exception below when one of them is not loaded.
    if (first.GetCount() != second.GetCount())
        return 0;
    if (!first.IsLoaded() || !second.IsLoaded())
        throw std::runtime_error("Не удалось выполнить расчет параметра. Исходные данные не загружены.");
    VCorrelationAccumulator correlation;
    for (std::size_t i = 0; i < first.GetCount(); ++i)
    {
        // A frame enters the calculation when it is good in both parameters, so the values stay
        // paired by frame.
        if (!first.IsCorrupt(i) && !second.IsCorrupt(i))
            correlation.Put(first.GetItem(i), second.GetItem(i));
    }
    return correlation.GetCoefficient();
}

// Tries the shifts from -range to range and returns the one that brings the most gaps onto
// operator marks with the joint-bar flag of that side. It loads nothing, so the gap list and the
// operator marks must be loaded beforehand. For codes other than the two PPR gap lists nothing is
// counted and the result is 0.
int VDataSet::FindJointBarShift(std::int32_t code, int range)
{
    // The joint-bar flags of the rail-profile unit among the operator mark flags.
    constexpr std::size_t LEFT_BAR = 13;
    constexpr std::size_t RIGHT_BAR = 14;
    const VZazorList& gaps = GetZazorList(code);
    int best = 0;
    std::size_t bestCount = 0;
    for (int shift = -range; shift <= range; ++shift)
    {
        if (gaps.GetCount() == 0)
            continue;
        std::size_t count = 0;
        if (code == PPR_ZAZOR_LEFT || code == PPR_ZAZOR_RIGHT)
        {
            const std::size_t flag = code == PPR_ZAZOR_LEFT ? LEFT_BAR : RIGHT_BAR;
            for (std::size_t i = 0; i < gaps.GetCount(); ++i)
            {
                // Signed arithmetic lets a shifted frame fall before the start of the trip: frame
                // 1 with shift -3 gives -2 and is skipped, where an unsigned sum would wrap to a
                // huge index.
                const std::int64_t frame = static_cast<std::int64_t>(gaps.GetItem(i).frameIndex) + shift;
                if (frame < 0)
                    continue;
                const std::int64_t mark = opMarks.FindByIndex(static_cast<std::uint64_t>(frame));
                if (mark >= 0 && opMarks.GetItem(static_cast<std::size_t>(mark)).flags[flag])
                    ++count;
            }
        }
        // The strict comparison leaves a tie to the shift tried first. With range 2 and counts 0,
        // 3, 3, 1, 0 the result is -1; when no gap matches at any shift, it stays 0.
        if (count > bestCount)
        {
            best = shift;
            bestCount = count;
        }
    }
    return best;
}

// Reads a key/value block straight from the file, without entering the code in the load state. A
// closed file, a missing block, a block of another kind and an unreadable record each throw their
// own exception.
VMultiData VDataSet::GetMultiData(std::int32_t code)
{
    if (!file.IsOpen())
        throw VSimpleException(L"Файл данных не загружен", fileName.GetPath());
    VMultiData store;
    VDataBlock block;
    if (!block.Load(file, GetParameterBlockType(code), false))
        throw VSimpleException(statustext::MISSING_BLOCK, GetParameterTitle(code));
    if (!block.HasExtraValue())
    {
        block.Clear();
        VDataBlock::Release(file, GetParameterBlockType(code));
        ThrowNotReturnable(code, L"VMultiData");
    }
    // The outcome is kept in a variable so that the block is released before a failure throws.
    const bool read = store.Deserialize(block);
    VDataBlock::Release(file, GetParameterBlockType(code));
    if (!read)
        throw VSimpleException(L"Некорректная запись в файле", GetParameterTitle(code));
    return store;
}

// Source choices

VDetectOptions& VDataSet::GetDetectOptions()
{
    // The options are made on first use, by callers that want to fill them. The const methods go
    // through ReadDetectOptions, which makes no options for this data set and answers from shared
    // defaults.
    if (!detectOptions)
        detectOptions = std::make_unique<VDetectOptions>();
    return *detectOptions;
}

const VDetectOptions& VDataSet::ReadDetectOptions() const
{
    // Never destroyed: a data set may still be read while the process ends.
    static const VDetectOptions* const defaults = new VDetectOptions();
    return detectOptions ? *detectOptions : *defaults;
}

std::int32_t VDataSet::GetWidthSourceCode() const
{
    const VOption& option = ReadDetectOptions().GetOption(L"WIDTH_SOURCE");
    if (option.IsValue(L"ППР"))
        return PPR_WIDTH;
    if (option.IsValue(L"спереди"))
        return WIDTH_FRONT;
    if (option.IsValue(L"сзади"))
        return WIDTH_BACK;
    if (option.IsValue(L"стандарт"))
        return WIDTH;
    // No known option value: the orientation found by Open decides. 1 gives the back gauge, -1 the
    // front one, and 0 the standard one.
    return carOrientation > 0 ? WIDTH_BACK : carOrientation < 0 ? WIDTH_FRONT : WIDTH;
}

// Side -1 means left, and another value means right. The result 0 says that the option names no
// known source; Load refuses that code and GetZazorList throws on it.
std::int32_t VDataSet::GetZazorSourceCode(int side) const
{
    const VOption& option = ReadDetectOptions().GetOption(L"ZAZOR_SOURCE");
    const bool left = side == -1;
    if (option.IsValue(L"стандарт"))
        return left ? ZAZOR_LEFT : ZAZOR_RIGHT;
    if (option.IsValue(L"ППР"))
        return left ? PPR_ZAZOR_LEFT : PPR_ZAZOR_RIGHT;
    if (option.IsValue(L"Радиоавионика"))
        return left ? RA_ZAZOR_LEFT : RA_ZAZOR_RIGHT;
    return 0;
}

std::int32_t VDataSet::GetTemperatureSourceCode(int side) const
{
    const VOption& option = ReadDetectOptions().GetOption(L"TEMPERATURE_SOURCE");
    const bool left = side == -1;
    if (option.IsValue(L"стандарт"))
        return left ? TEMP_LEFT : TEMP_RIGHT;
    if (option.IsValue(L"ППР"))
        return left ? PPR_TEMP_LEFT : PPR_TEMP_RIGHT;
    if (option.IsValue(L"Радиоавионика"))
        return left ? RA_TEMP_LEFT : RA_TEMP_RIGHT;
    return 0;
}

std::int32_t VDataSet::GetPictureSourceCode() const
{
    const VOption& option = ReadDetectOptions().GetOption(L"PICTURE_SOURCE");
    if (option.IsValue(L"стандарт"))
        return PICTURES;
    if (option.IsValue(L"Радиоавионика"))
        return RA_PICTURES;
    return 0;
}

VPictureList* VDataSet::GetPictureListOfSource()
{
    const std::int32_t code = GetPictureSourceCode();
    // Loads nothing: null stands both for an unrecognised option and for a list that has not been
    // loaded yet.
    return code != 0 && IsLoaded(code) ? &GetPictureList(code) : nullptr;
}

// Goes by the blocks in the file, not by the WIDTH_SOURCE option, and returns the first code
// present in the order given. 0 means that the file has none of the four or is closed.
std::int32_t VDataSet::FindAvailableWidthCode() const
{
    for (std::int32_t code : {PPR_WIDTH, WIDTH_FRONT, WIDTH_BACK, WIDTH})
    {
        if (FileHasParameter(code))
            return code;
    }
    return 0;
}

// Header and additional values

void VDataSet::SetCarInfo(const std::wstring& vps, const std::wstring& boardNumber, const std::wstring& vektonCode,
                          const std::wstring& vendor, const std::wstring& model, const std::wstring& chief,
                          const std::wstring& accompanied)
{
    trailProperties.SetTrailProperties(vps, boardNumber, vektonCode, vendor, model, chief, accompanied);
    // The mark makes the next Save write the additional header values.
    MarkChanged(HEADER_ADDON);
}

void VDataSet::SetProgVersion()
{
    trailProperties.SetProgVersion(GetVersionWithBuild());
    MarkChanged(HEADER_ADDON);
}

VWaySection VDataSet::SectionOf(const VTemplateParameter<double>& coord) const
{
    if (coord.GetCount() == 0)
        return VWaySection();
    const double first = coord.GetItem(0);
    const double last = coord.GetItem(coord.GetCount() - 1);
    // Coordinates that do not pass as the range of a ride give an empty section instead of
    // kilometres worked out from them.
    if (!IsRideCoordinateRange(first, last))
        return VWaySection();
    // Numbered by the working a-priori information, else by the stored one, else in plain kms.
    if (const VAprinfo* info = NumberingAprinfo())
        return info->GetRealSection(lix::interval<double>(first, last));
    return MakeWaySection(first, last);
}

const VAprinfo* VDataSet::NumberingAprinfo() const
{
    // The order is the preference: the working information, edited or loaded later, comes before
    // the one read by Open. The pointer refers to a member of this data set, so it does not
    // outlive it.
    for (const VAprinfo* info : {&aprInfo, &storedAprinfo})
    {
        if (info->IsLoaded())
            return info;
    }
    return nullptr;
}

VWaySection VDataSet::GetWaySection()
{
    if (!Load(ABS_COORD))
        return VWaySection();
    return SectionOf(absCoord);
}

// Rounds both ends of the way section to whole metres. This takes the length of the kilometre, so
// that a position at its end can be carried into the next one, whose first metre need not be 0.
VWaySection VDataSet::GetWholeMetreSection()
{
    VWaySection section = GetWaySection();
    const VAprinfo* info = NumberingAprinfo();
    const auto whole = [info](const VWayCoord& coord) {
        // Without any numbering a kilometre is taken to have 1000 metres.
        if (!info)
            return ToWholeMetres(coord, 1000);
        // The km's end and the next km's first metre as the numbering has them, made-up kms of
        // 1000 m beyond the list included.
        const VAprinfoKmRecord km = info->GetKmRecord(coord.km);
        const bool last = coord.km == std::numeric_limits<std::int32_t>::max();
        // The guard keeps coord.km + 1 from overflowing at the largest 32-bit number, where 0
        // stands in for the first metre of a next kilometre.
        const float next = last ? 0 : info->GetKmRecord(coord.km + 1).start_m;
        // The end of the kilometre is its first metre plus the size of its length, whatever the
        // sign: start_m 100 with len -900 gives 1000.
        return ToWholeMetres(coord, km.start_m + std::abs(km.len), next);
    };
    section.start = whole(section.start);
    section.end = whole(section.end);
    return section;
}

double VDataSet::GetTrailLength() const
{
    if (!IsLoaded(ABS_COORD) || absCoord.GetCount() == 0)
        return 0;
    // Coordinates from 1200 to 4700.5 give 3500.5. The difference keeps its sign, so decreasing
    // coordinates give a negative length. Unlike GetFrameCount, the method does not load the
    // coordinates.
    return absCoord.GetItem(absCoord.GetCount() - 1) - absCoord.GetItem(0);
}

// Looks for the change of date in the first time source at hand: the ride time, then the local
// time, then the computed timestamp. 0 is returned when none of them can be loaded.
std::size_t VDataSet::GetDateChangeFrame()
{
    for (std::int32_t code : {RIDE_TIME, LOCAL_TIME})
    {
        // Testing the file first avoids a recorded load failure for a trip that lacks this block.
        if (!FileHasParameter(code))
            continue;
        Load(code);
        if (!IsLoaded(code))
            continue;
        const VTemplateParameter<unsigned int>& seconds = ulongs.At(code);
        // The casts choose the VTime constructor: whole seconds here, a double for the timestamp
        // below.
        return FindDateChangeIndex(seconds.GetCount(),
                                   [&](std::size_t i) { return VTime(std::uint32_t(seconds.GetItem(i))); });
    }
    Load(TIMESTAMP);
    if (!IsLoaded(TIMESTAMP))
        return 0;
    return FindDateChangeIndex(timestamp.GetCount(), [&](std::size_t i) { return VTime(double(timestamp.GetItem(i))); });
}

// Saving

namespace {

// The codes a save writes, in the order it writes them.
constexpr std::int32_t SAVE_ORDER_HEAD[] = {
    ABS_COORD, HEADER_ADDON, CORRUPT, CORRUPT_BLOCK, HAND_CORRUPT_BLOCK, CORRUPT_EXT_BLOCK, HAND_CORRUPT_EXT_BLOCK,
    PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP, DPP, SPEED, APRINFO, APRINFO_2, OVRS3, OP_MARKS, MAG_ZAZOR, UGON_LEFT,
    UGON_RIGHT, BEACONS_LEFT, BEACONS_RIGHT, SLEEPERS, RFID, PICTURES, RA_PICTURES, PPR_GRAPH, TRACKMEASURE,
    RA_RAILGAP};
// After the measured floats (in the order of GENERIC_CODES).
constexpr std::int32_t SAVE_ORDER_TAIL[] = {
    GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, LSF_NAME_LEFT, LSF_INDEX_LEFT, LSF_NAME_RIGHT,
    LSF_INDEX_RIGHT, RA_SYSCOORD, LOCAL_TIME, RIDE_TIME, GPS_STATUS, ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR_LEFT,
    MAG_ZAZOR_RIGHT, PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT, RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT, RAIL_LEN_LEFT, RAIL_LEN_RIGHT,
    CURVE_MARKS, MODEL_CURVES, PROF_MARKS, SIDEWAYS, CONTROL_AREA, LINES, LINE_MARKS, ZEROLINE_PLAN, ZEROLINE_LEVEL,
    ZEROLINE_RICH_LEFT, ZEROLINE_RICH_RIGHT, HISTORY, COMMENT, COMPLEX_JOINTS, JOINT_DEFECTS, OPTIONS,
    REPAIR_ESTIMATION};

// Joins the head, the measured floats and the tail into one order. A changed code outside this
// order is not written by Save and keeps its mark.
std::vector<std::int32_t> SaveOrder()
{
    std::vector<std::int32_t> order(std::begin(SAVE_ORDER_HEAD), std::end(SAVE_ORDER_HEAD));
    order.insert(order.end(), std::begin(GENERIC_CODES), std::end(GENERIC_CODES));
    order.insert(order.end(), std::begin(SAVE_ORDER_TAIL), std::end(SAVE_ORDER_TAIL));
    return order;
}

} // namespace

// Writes one code into the target. WriteAll takes 1 as written and 0 as failed; another value,
// such as the -1 for a code without a writer, is neither entered as written nor reported as an
// error.
int VDataSet::WriteCode(std::int32_t code, VMainFile& target)
{
    if (VParameter* measured = generic.Find(code))
        return measured->Save(target, GetParameterBlockType(code));
    if (std::int32_t type = BlockOf(ULONG_BLOCKS, code); type != 0)
        return ulongs.At(code).Save(target, type);
    if (std::int32_t type = BlockOf(CORRUPT_BLOCKS, code); type != 0)
        return GetCorruptBlock(code).Save(target, type);
    if (std::int32_t type = BlockOf(ZAZOR_BLOCKS, code); type != 0)
        return zazorLists.At(code).SaveBlock(target, type);
    if (std::int32_t type = BlockOf(UGON_BLOCKS, code); type != 0)
        return ugonLists.At(code).Save(target, type);
    if (std::int32_t type = BlockOf(PICTURE_BLOCKS, code); type != 0)
        return pictures.At(code).Save(target, type);
    if (Contains(DOUBLE_CODES, code))
        return doubles.At(code).Save(target, GetParameterBlockType(code));
    // The block numbers given here, such as 21, 130 or 157, are those that LoadStored reads, so a
    // number has to be changed in both places for a saved trip to load again.
    switch (code)
    {
    case ABS_COORD:
        return absCoord.Save(target, VMainFile::ABSOLUTE_COORDINATE_BLOCK);
    case HEADER_ADDON:
        return trailProperties.Save(target);
    case CORRUPT:
        return corruptFlags.Save(target);
    case SPEED:
        return speed.Save(target, 100);
    case OP_MARKS:
        return opMarks.Save(target, 21);
    case MAG_ZAZOR:
        return magZazors.Save(target, 130);
    case RFID:
        return spalaMarkers.Save(target, 159);
    case RA_RAILGAP:
        return raRailgaps.Save(target, GetParameterBlockType(code));
    case JOINT_DEFECTS:
        return jointDefects.Save(target, GetParameterBlockType(code));
    case GPS_STATUS:
        return gpsStatus.Save(target, GetParameterBlockType(code));
    case CURVE_MARKS:
        return curveMarks.WriteBlock(target, 15);
    case MODEL_CURVES:
        return modelCurves.WriteBlock(target, 154);
    case PROF_MARKS:
        return profileMarks.SaveBlock(target, 17, absCoord);
    case SIDEWAYS:
        return sideways.Save(target, 131);
    case CONTROL_AREA:
        return controlAreas.Save(target, 157);
    case OVRS3:
        return overstepAnalysis.Save(target, GetParameterBlockType(code));
    case LINES:
        // Nothing is stored for the lines: the mark only goes.
        return 1;
    case LINE_MARKS:
        return lineMarks.Save(target, 22);
    case HISTORY:
        return history.Save(target);
    case COMMENT:
        return comment.Save(target, 133);
    case OPTIONS:
        return optionsText.Save(target, 221);
    case REPAIR_ESTIMATION:
        return repairEstimation.Save(target, GetParameterBlockType(code));
    case APRINFO:
    case APRINFO_2:
        // Both codes write the working information into block 10, which replaces a block 229.
        return aprInfo.WriteToFile(target, VMainFile::APRINFO_BLOCK);
    case ZEROLINE_PLAN:
    case ZEROLINE_LEVEL:
    case ZEROLINE_RICH_LEFT:
    case ZEROLINE_RICH_RIGHT:
        return GetZeroLine(code).Save(target, code);
    case COMPLEX_JOINTS:
        return complexJoints.WriteBlock(target);
    default:
        return -1;
    }
}

// Brings the header up to date, then writes the changed codes and collects those written. It
// changes the working header, which is why Save keeps a copy of it to restore after a failure.
bool VDataSet::WriteAll(VMainFile& target, std::set<std::int32_t>& written)
{
    // The frame count and the way section come from the coordinates, read without entering
    // them into the loaded set when they are not loaded.
    VTemplateParameter<double> storedCoord;
    const VTemplateParameter<double>* coord = &absCoord;
    if (!IsLoaded(ABS_COORD))
    {
        // When saving to the file already in use, the target is its staged copy, so the
        // coordinates stored there are the ones read.
        storedCoord.Load(target, VMainFile::ABSOLUTE_COORDINATE_BLOCK);
        coord = &storedCoord;
    }
    VTime now;
    now.Now();
    header.SetWaySection(SectionOf(*coord));
    header.SetFrameCount(static_cast<std::uint32_t>(coord->GetCount()));
    header.SetUpdateTime(now);
    const bool aprinfoChanged = IsChanged(APRINFO) || IsChanged(APRINFO_2);
    // A negative direction type leaves the header as it is; the cast to 8 bits would turn -1 into
    // 255.
    if (aprinfoChanged && aprInfo.dirType >= 0)
        header.SetDirType(static_cast<std::uint8_t>(aprInfo.dirType));
    header.CopyTo(target.GetFileHeader());

    bool ok = true;
    for (std::int32_t code : SaveOrder())
    {
        // APRINFO and APRINFO_2 write the same member into the same block, so with both changed
        // the second one is skipped.
        if (!IsChanged(code) || (code == APRINFO_2 && IsChanged(APRINFO)))
            continue;
        int result = -1;
        try
        {
            result = WriteCode(code, target);
        }
        catch (const VException&)
        {
            // An exception counts as a failed code and the loop goes on, so that the log names
            // each code that could not be written.
            result = 0;
        }
        catch (const std::exception&)
        {
            result = 0;
        }
        // The a-priori information is written once for both of its codes.
        const bool aprinfoCode = code == APRINFO || code == APRINFO_2;
        if (result == 1)
            written.insert(code);
        // Both codes are entered after the single write, so that Save clears both marks.
        if (result == 1 && aprinfoCode)
            written.insert({APRINFO, APRINFO_2});
        if (result == 0)
        {
            VLogStream log(LOG_LEVEL_ERROR);
            log << L"Не удалось записать в файл параметр: " << GetParameterTitle(aprinfoCode ? APRINFO : code);
            if (code == COMPLEX_JOINTS)
                log << L" (" << complexJoints.GetMessage() << L")";
            ok = false;
        }
    }
    return ok;
}

// Takes back the file that Save let go of, so the data set still has an open file after a failed
// save. openMode is left as MODE_CREATE, and the next Save again writes the file whole.
void VDataSet::KeepCreatedFile()
{
    try
    {
        file.Open(fileName.GetPath(), VMappedFile::MODE_READ_WRITE);
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
}

// Works in two ways: a file opened from disk gets its changes through a staged target, while a
// created or new file is built in a temporary one that then takes its place. In both, the result
// is put in place after each changed code has gone through without a failure.
bool VDataSet::Save(const std::wstring& path)
{
    // A created file holds nothing yet but is held exclusively: it is let go and written anew.
    const bool created = openMode == VMappedFile::MODE_CREATE && file.IsOpen();
    if (created)
        file.Close();
    const bool hasFile = openMode != 0 && file.IsOpen();
    // The path passed in counts just when the data set has no file of its own; otherwise the
    // changes go back to the name it was opened or created under.
    const std::wstring targetName = hasFile || created ? fileName.GetPath() : path;
    // The changes to a file are staged and written whole, once; a new file is written into a
    // temporary one, block after block at its end.
    VFileReplacement replacement(ToNativePath(targetName));
    VMainFile target;
    // The temporary file is not made when a file is being updated, since the staged target takes
    // its place.
    bool prepared = hasFile || replacement.Create();
    if (prepared)
    {
        try
        {
            if (hasFile)
                target.Open(targetName, VMappedFile::MODE_STAGE);
            else
                target.Open(Utf8ToWString(replacement.GetPath()), VMappedFile::MODE_CREATE);
        }
        catch (const VException&)
        {
        }
        prepared = target.IsOpen();
    }
    if (!prepared)
    {
        if (created)
            KeepCreatedFile();
        lastError = hasFile ? L"Не удалось открыть файл для записи (" + targetName + L")"
                            : L"Не удалось создать файл(" + targetName + L")";
        return false;
    }

    // WriteAll alters the section, the frame count, the update time and perhaps the direction
    // type; this copy brings the edited header back when the save fails.
    const VTripHeader edited = header;
    std::set<std::int32_t> written;
    bool ok = WriteAll(target, written);
    // A staged file that cannot be written is reported as the copy that could not be made was.
    bool committed = true;
    // One failed code is enough to withhold the commit, so a partly written set of changes does
    // not reach the file.
    if (ok && hasFile)
    {
        try
        {
            target.Commit();
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            committed = false;
        }
    }
    // The target is closed before the replacement is committed, since the temporary file has to be
    // complete and released before it takes the place of the real one.
    target.Close();
    // The replacement is committed just for a new file, and just when the writing before it went
    // well.
    ok = ok && committed && (hasFile || replacement.Commit());
    if (ok)
    {
        // The file now stores the working a-priori information.
        if (written.count(APRINFO) != 0)
        {
            storedAprinfo = aprInfo;
            storedAprinfoBlock = VMainFile::APRINFO_BLOCK;
        }
        for (std::int32_t code : written)
            ClearChanged(code);
        // Open returns at once while a file is open, so without this close the saved state would
        // not be read.
        file.Close();
        // Open goes through its full course again: the header and the stored a-priori information
        // are read anew, the orientation is recomputed, and SPEED ends up unloaded.
        Open(VFileName(targetName), VMappedFile::MODE_READ);
        lastError.clear();
        return true;
    }
    // The file is as it was and stays open as it was: reopening would read the old header and
    // speed over the edits still to be saved.
    header = edited;
    if (created)
        KeepCreatedFile();
    VLogStream(LOG_LEVEL_ERROR) << VBaseDataFile::SaveFileErrorText(targetName);
    // A failed commit gets its own message, as the single codes had been written into the staged
    // target without error.
    if (!committed)
    {
        lastError = L"Не удалось открыть файл для записи (" + targetName + L")";
        return false;
    }
    lastError = L"Следующие параметры не были записаны:";
    // Names all codes still marked as changed, including those that went into the discarded
    // target, because none of them has reached the file.
    for (std::int32_t code : changed)
        lastError += L"\n" + GetParameterTitle(code);
    return false;
}
