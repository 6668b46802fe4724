/*
 * Reads arbitrary curve blocks, binary or key/value, into VCurveList and checks that what was kept
 * is valid and survives a round trip. Run splits the input into a small header and the block data,
 * and gives the list made-up trip coordinates to place marks on. Binary lists then go through
 * CheckBinary, key/value lists through a range check alone, and both are saved to a store, read
 * back with FromStore and compared by Listing. BlockInput writes the header that Run parses, so a
 * change of layout has to be made in both.
 */
#include "calclib/fuzz/curveblocksfuzz.h"

#include "calclib/curves/curvelist.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t HEADER_SIZE = 2 + sizeof(std::uint32_t);
// The coordinates, the range checks and the damaged seed share this length; valid frames are 0 to
// 999.
constexpr std::size_t FRAMES = 1000;

// The store the list writes, as a listing that is equal for equal stores.
std::string Listing(const VCurveList& list)
{
    VMultiData store;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        list.GetItem(i).Save(store, i, std::wstring());
    store.SetRecCount(static_cast<std::int64_t>(list.GetCount()));
    return store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
}

// The properties of a list read from a binary block.
void CheckBinary(const VCurveList& list, bool model, VFuzzOutcome& outcome)
{
    if (!list.IsLoaded())
    {
        outcome.failure = "a binary block leaves the list not loaded";
        return;
    }
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VCurve& curve = list.GetItem(i);
        if (!curve.CheckMarks(true) || curve.isModel != model)
        {
            outcome.failure = "a binary block gives a curve of invalid marks or of the wrong list";
            return;
        }
        if (!curve.HasMarksWithin(FRAMES))
        {
            outcome.failure = "a binary block gives a mark past the trip";
            return;
        }
    }
    // A status text on a loaded list counts as a stage reached, not as a failure.
    if (!list.GetStatus().empty())
        outcome.reached.insert("binary problems");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    if (size < HEADER_SIZE)
        return;
    // Only the two low bits count: 1 is a key/value block, 2 a binary model block and 3 a
    // key/value model block.
    const bool keyValue = (data[0] & 1) != 0;
    const bool model = (data[0] & 2) != 0;
    const std::int32_t blockType = model ? VCurveList::MODEL_CURVES_BLOCK : VCurveList::CURVE_MARKS_BLOCK;
    std::uint32_t count = 0;
    std::memcpy(&count, data + 2, sizeof(count));
    VDataBlock block;
    if (!block.Create(blockType, ELEMENT_USER_DEFINED, size - HEADER_SIZE, count, 0, data[1], keyValue, false))
        return;
    // An input of exactly 6 bytes is a block without data and has nothing to copy.
    if (size > HEADER_SIZE)
        std::memcpy(block.GetData(), data + HEADER_SIZE, size - HEADER_SIZE);

    VTemplateParameter<double> coordinates;
    coordinates.Create(FRAMES, 0, 0.0);
    // Frames are 0.25 m apart from 1000 to 1249.75, so a binary seed's mark at 1010 lies on frame
    // 40, and marks 2.5 m apart are 10 frames apart.
    for (std::size_t i = 0; i < FRAMES; ++i)
        coordinates.GetItem(i) = 1000 + 0.25 * static_cast<double>(i);

    VCurveList list;
    if (!list.ReadBlock(block, blockType, coordinates))
    {
        // A binary block may not be refused at all, whatever its bytes, so !keyValue alone is a
        // failure here.
        if (!keyValue || list.GetStatus().empty() || list.IsLoaded() || list.GetCount() != 0)
            outcome.failure = "a refused block gives no reason, counts as loaded or holds curves";
        else
            outcome.reached.insert("refused");
        return;
    }
    if (!keyValue)
    {
        CheckBinary(list, model, outcome);
        if (!outcome.failure.empty())
            return;
    }
    // The loop does nothing for a binary list, whose marks CheckBinary has tested. Key/value
    // curves are held to the trip's range but not to CheckMarks.
    for (std::size_t i = 0; keyValue && i < list.GetCount(); ++i)
    {
        if (!list.GetItem(i).HasMarksWithin(FRAMES))
        {
            outcome.failure = "a key/value block gives a mark past the trip";
            return;
        }
    }
    outcome.reached.insert(keyValue ? "key/value read" : "binary read");

    VMultiData store;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        list.GetItem(i).Save(store, i, std::wstring());
    store.SetRecCount(static_cast<std::int64_t>(list.GetCount()));
    VCurveList again;
    if (!again.FromStore(store, FRAMES) || Listing(again) != Listing(list))
        outcome.failure = "the list read from its own store writes another store";
}

// The count is passed apart from the bytes, so a seed can claim curves that its data lacks.
std::string BlockInput(bool keyValue, bool model, std::uint8_t version, std::uint32_t count,
                       const std::string& bytes)
{
    std::string input(1, static_cast<char>((keyValue ? 1 : 0) | (model ? 2 : 0)));
    input += static_cast<char>(version);
    input.append(reinterpret_cast<const char*>(&count), sizeof(count));
    return input + bytes;
}

template <class V>
void Put(std::string& bytes, std::size_t offset, V value)
{
    // Nothing checks the range: offset plus the size of V must fit in bytes, as the double at 20
    // just fills a mark of 28.
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// A binary curve: its header, what a model block of the version puts before the marks, the plan
// marks (0, 500, 500, 0, or only three of them) and the level marks (0, 90, 90, 0) 2.5 m apart
// from the coordinate, and the model text of the later versions.
std::string BinaryCurve(bool model, std::uint8_t version, double first, bool whole)
{
    std::string header(32, '\0');
    Put<std::int32_t>(header, 8, 2);
    std::string bytes = header;
    // The parts before the marks add up by version: none for 0 and 1, 8 bytes for 2, 12 for 3 and
    // 4, 28 for 5 and 40 for 6. Explicit lengths are needed because the literals contain zero
    // bytes, which would otherwise end them early.
    if (model && version >= 3)
        bytes += std::string("\3\0\0\0", 4);
    if (model && version >= 2 && version <= 4)
        bytes += std::string("\x78\0\x5a\0\x46\0\0\0", 8);
    if (model && version == 5)
        bytes += std::string("\xc8\0\0\0\xff\xff\xff\xff\x8c\0\0\0\x50\0\0\0\x3c\0\0\0\0\0\0\0", 24);
    if (model && version == 6)
        bytes += std::string("\x09\0\0\0\x64\0\x3c\0", 8) + std::string(28, '\0');
    const std::uint32_t planMarks = whole ? 4 : 3;
    for (std::int32_t kind = 0; kind < 2; ++kind)
    {
        std::string group(32, '\0');
        // The group header carries its mark count at 12, and exactly that many marks of 28 bytes
        // must follow.
        Put<std::uint32_t>(group, 12, kind == 0 ? planMarks : 4);
        bytes += group;
        for (std::uint32_t i = 0; i < (kind == 0 ? planMarks : 4); ++i)
        {
            std::string mark(28, '\0');
            const bool end = i == 0 || i == (kind == 0 ? planMarks : 4) - 1;
            Put<std::int32_t>(mark, 4, kind);
            Put<float>(mark, 16, end ? 0.f : (kind == 0 ? 500.f : 90.f));
            // Both groups start again from first: 1010, 1012.5, 1015 and 1017.5 for four marks.
            Put<double>(mark, 20, first + 2.5 * i);
            bytes += mark;
        }
    }
    if (model && version > 3)
        bytes += std::string("\xcc\xee\xe4\xe5\xeb\xfc", 6) + std::string(254, '\0');
    return bytes;
}

std::string StoreInput(const VMultiData& store)
{
    VDataBlock block;
    if (!store.Serialize(block, VCurveList::CURVE_MARKS_BLOCK, 0))
        throw std::runtime_error("a curve store cannot be serialised");
    return BlockInput(true, false, 0, static_cast<std::uint32_t>(block.GetRecordCount()),
                      std::string(reinterpret_cast<const char*>(block.GetData()),
                                  static_cast<std::size_t>(block.GetDataSize())));
}

} // namespace

VFuzzOutcome FuzzCurveBlocks(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "curve list", data, size);
}

std::vector<VFuzzSeed> MakeCurveBlockSeeds()
{
    VCurve curve;
    for (std::uint64_t i = 0; i < 4; ++i)
    {
        curve.AddPlanMark(100 + 10 * i, i == 0 || i == 3 ? 0 : 700);
        curve.AddLevelMark(100 + 10 * i, i == 0 || i == 3 ? 0 : 90);
    }
    curve.comment = L"кривая";
    VMultiData store;
    curve.Save(store, 0, std::wstring());
    curve.Save(store, 1, std::wstring());
    store.SetRecCount(2);
    const std::string full = StoreInput(store);
    VMultiData claims;
    claims.SetRecCount(1ll << 40);
    claims.SetInt(L"0.planMark.recCount", 0);
    // The copy keeps the two real curves; only one count and one mark index are spoilt. FRAMES is
    // the first index past the trip.
    VMultiData damaged = store;
    damaged.SetInt(L"0.planMark.recCount", 1ll << 40);
    damaged.SetInt(L"1.levelMark.3.index", FRAMES);

    std::vector<VFuzzSeed> seeds = {{"two-curves.kv", full},
                                    {"curves-cut.kv", full.substr(0, full.size() / 2)},
                                    {"count-past-the-store.kv", StoreInput(claims)},
                                    {"marks-past-the-store-and-trip.kv", StoreInput(damaged)}};
    for (std::uint8_t version = 0; version <= 6; ++version)
    {
        // Two curves per version make the length of the first one matter: a reader that skips the
        // wrong number of bytes starts the second in the wrong place.
        const std::string curves = BinaryCurve(true, version, 1010, true) + BinaryCurve(true, version, 1050, true);
        seeds.push_back({"model-version-" + std::to_string(version) + ".bin", BlockInput(false, true, version, 2, curves)});
    }
    const std::string marks = BinaryCurve(false, 0, 1010, true) + BinaryCurve(false, 0, 1030, false) +
                              BinaryCurve(false, 0, 1050, true);
    seeds.push_back({"three-plan-marks.bin", BlockInput(false, false, 0, 3, marks)});
    // The last mark keeps 21 of its 28 bytes, so the cut goes through its coordinate, which starts
    // at 20.
    seeds.push_back({"cut-in-a-mark.bin", BlockInput(false, false, 0, 3, marks.substr(0, marks.size() - 7))});
    seeds.push_back({"count-past-the-data.bin", BlockInput(false, false, 0, 0xffffffffu, marks)});
    return seeds;
}
