/*
 * Builds small inputs for the fuzz targets and writes them out as seed corpora. Trip data files
 * are made through a real data file on disk and read back as bytes, while store files are put
 * together in memory from a short header and serialized entries. Both draw on the same fixed
 * samples. A step that fails throws, and WriteSeedCorpus turns the exception into an exit code.
 */
#include "t6flib/fuzz/fuzzseeds.h"

#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr std::int32_t STORE_BLOCK_TYPE = 50;
constexpr std::int32_t UNPACKED_STORE_BLOCK_TYPE = 51;
constexpr std::int32_t PICTURE_STORE_BLOCK_TYPE = 52;
constexpr std::int32_t PICTURE_BLOCK_TYPE = 60;
constexpr std::int32_t ARRAY_BLOCK_TYPE = 3;

// Turns the bool results of the block functions into exceptions, so that a half-made seed never
// reaches the corpus; the step names the place in the message.
void Check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("Cannot make a fuzz seed: ") + step);
}

// A fixed time and not the current one, so that the samples hold the same values on each run. 2
// March 2024 is a Saturday, day 6 when Sunday is 0.
VTime SampleTime()
{
    VTime time;
    time.year = 2024, time.month = 3, time.dayOfWeek = 6, time.day = 2;
    time.hour = 1, time.minute = 2, time.second = 3, time.millisecond = 45;
    return time;
}

// A store with a value of every settable type and a list of two items.
VMultiData SampleStore()
{
    VMultiData store;
    store.SetDouble(L"d", 2.5);
    store.SetInt(L"i", -7);
    store.SetBool(L"b", true);
    store.SetString(L"s", L"Текст <b>");
    store.SetSpeeds(L"v", VSpeeds(140, 90, 80));
    store.SetTime(L"t", SampleTime());
    store.SetWayCoord(L"w", VWayCoord(12, 345.6f));
    for (std::uint64_t i = 0; i < 2; ++i)
    {
        store.SetWayCoord(MakeMultiDataKey(L"ovr", i, L"km"), VWayCoord(100 + static_cast<std::int32_t>(i), 0.5f));
        store.SetString(MakeMultiDataKey(L"ovr", i, L"name"), L"ПрУ");
    }
    // Must agree with the bound of the loop above, which numbers the items 0 and 1.
    store.SetRecCount(2);
    return store;
}

// Used both as a block of its own and as an entry of a store, so one sample serves the two ways a
// picture is kept.
VPicture SamplePicture()
{
    VPicture picture;
    picture.frameIndex = 17;
    picture.sourceType = 1;
    picture.id = 3;
    picture.time = SampleTime();
    picture.name = L"кадр";
    picture.image = {0xFF, 0xD8, 0x00, 0x01, 0xFF}; // odd length: the next block header lies at an odd offset
    return picture;
}

// A store's entries as written by hand: a picture and a UTF-16 text, which no setter writes.
std::string PictureStoreEntries(std::uint64_t& count)
{
    const std::wstring pictureKey = L"pic";
    const std::wstring textKey = L"u16";
    const std::u16string text = u"Путь";
    VDataBlock block;
    // The block is created at its final size, so this sum must cover exactly what is written
    // below. The text entry takes its key, 8 bytes for tag and length, and 2 bytes per UTF-16
    // unit: "Путь" has 4 units, so 8 + 8 = 16 bytes after the key.
    const std::uint64_t size = VDataBlock::TaggedStringSize(pictureKey) + TaggedPictureSize(SamplePicture()) +
                               VDataBlock::TaggedStringSize(textKey) + 8 + text.size() * 2;
    Check(block.Create(0, ELEMENT_USER_DEFINED, size, 2, 0, 0, true, false), "picture store");
    std::uint64_t offset = 0;
    const std::uint32_t tag = TAG_STRING_UTF16;
    // Counts UTF-16 units and not bytes: 4 for "Путь", though 8 bytes of text follow.
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // The writes share one offset and run from left to right, stopping at the first failure. Their
    // order is the layout: key before value, and tag before length before text.
    Check(block.WriteTaggedString(pictureKey, offset) && WriteTaggedPicture(block, SamplePicture(), offset) &&
              block.WriteTaggedString(textKey, offset) && block.WriteValue(tag, offset) &&
              block.WriteValue(length, offset) && block.Write(text.data(), text.size() * 2, offset),
          "picture store entries");
    count = 2;
    // The size is passed explicitly because the entries contain zero bytes. The copy is needed as
    // the block ends with this function.
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(size));
}

// The block of the bytes as a store block, packed or not.
void SaveStoreBlock(VBaseDataFile& file, std::int32_t type, const std::string& entries, std::uint64_t count,
                    bool packed)
{
    VDataBlock block;
    // The block takes its size from the entries, which is what keeps the copy below within its
    // data.
    Check(block.Create(type, ELEMENT_USER_DEFINED, entries.size(), count, 0, 0, true, packed), "store block");
    std::memcpy(block.GetData(), entries.data(), entries.size());
    block.SetExtraValue(1);
    Check(block.Save(file), "save store block");
}

// Gives the entries without a block header, so that the same bytes can go into a hand-made store
// block or a stand-alone store file. The number of entries comes back through count.
std::string SerializedEntries(const VMultiData& store, std::uint64_t& count)
{
    VDataBlock block;
    Check(store.Serialize(block, 0, 0), "serialize");
    count = block.GetRecordCount();
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(block.GetDataSize()));
}

// A trip data file made by the writer given.
template <class Writer>
VFuzzSeed TripFile(const std::string& name, Writer write)
{
    // The inner scope destroys the data file before the scratch file is read back, so the bytes
    // are taken only once the writer has finished with it.
    const VScratchFile scratch(".t6f");
    {
        VBaseDataFile file;
        file.Open(scratch.GetPath(), VMappedFile::MODE_CREATE);
        write(file);
    }
    return {name, scratch.ReadBytes()};
}

std::string StoreFileBytes(const std::string& entries, std::uint64_t count)
{
    // The header is 16 bytes: 12 characters and a 4-byte count in the machine's byte order. The
    // count is appended with its length given, since a count such as 2 contains zero bytes that
    // would end a C string. A store without entries is the header alone.
    const std::uint32_t count32 = static_cast<std::uint32_t>(count);
    return std::string("MultiData000") + std::string(reinterpret_cast<const char*>(&count32), 4) + entries;
}

// Two stores, the stored size of the first damaged: it runs past the header of the second and
// ends 50 bytes before the end of the file, where no header fits.
VFuzzSeed DamagedFirstSize()
{
    VFuzzSeed seed = TripFile("first-size-ends-inside-the-second-block.t6f", [](VBaseDataFile& file) {
        const VMultiData store = SampleStore();
        Check(store.Save(file, STORE_BLOCK_TYPE), "save store");
        std::uint64_t count = 0;
        SaveStoreBlock(file, UNPACKED_STORE_BLOCK_TYPE, SerializedEntries(store, count), count, false);
    });
    // The header is copied out, changed and copied back, so no header is accessed in place in the
    // byte string, whose alignment is not guaranteed for it.
    VBlockHeader first = CopyBlockHeader(seed.bytes.data() + FILE_HEADER_SIZE);
    const std::uint64_t second = FILE_HEADER_SIZE + BLOCK_HEADER_SIZE + first.storedSize;
    // Makes sure that the damaged end falls behind the header of the second block. With 50 bytes
    // or fewer after that header it would fall at or before the header's end, and the seed would
    // no longer show the case it is named for.
    Check(seed.bytes.size() > second + BLOCK_HEADER_SIZE + 50, "second block longer than the damage");
    // The stored size counts from the end of the block's header, so both header sizes are taken
    // off. In a file of 1000 bytes the first block then claims to end at 950, whatever the sizes
    // of the headers.
    first.storedSize = static_cast<std::uint32_t>(seed.bytes.size() - 50 - FILE_HEADER_SIZE - BLOCK_HEADER_SIZE);
    std::memcpy(seed.bytes.data() + FILE_HEADER_SIZE, &first, sizeof(first));
    return seed;
}

// An existing folder is reused and files of the same name are replaced. Files of seeds that are no
// longer made stay there.
void WriteSeeds(const std::filesystem::path& folder, const std::vector<VFuzzSeed>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const VFuzzSeed& seed : seeds)
    {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out)
            throw std::runtime_error("Cannot write " + (folder / seed.name).string());
    }
}

} // namespace

std::vector<VFuzzSeed> MakeTripFileSeeds()
{
    std::vector<VFuzzSeed> seeds;
    // The writer adds nothing, so this seed holds just what creating and closing a data file
    // leaves.
    seeds.push_back(TripFile("empty.t6f", [](VBaseDataFile&) {}));
    seeds.push_back(TripFile("stores-packed-and-unpacked.t6f", [](VBaseDataFile& file) {
        const VMultiData store = SampleStore();
        Check(store.Save(file, STORE_BLOCK_TYPE), "save store");
        std::uint64_t count = 0;
        const std::string entries = SerializedEntries(store, count);
        SaveStoreBlock(file, UNPACKED_STORE_BLOCK_TYPE, entries, count, false);
    }));
    // The order of the blocks matters: the array's header comes right after the picture, whose odd
    // image length is meant to shift it. The picture is created unpacked, so packing does not
    // change that length.
    seeds.push_back(TripFile("picture-odd-offset-array-packed-picture-store.t6f", [](VBaseDataFile& file) {
        VDataBlock picture;
        const VPicture sample = SamplePicture();
        Check(picture.Create(PICTURE_BLOCK_TYPE, ELEMENT_USER_DEFINED, TaggedPictureSize(sample), 1, 0, 0, false,
                             false),
              "picture block");
        std::uint64_t offset = 0;
        Check(WriteTaggedPicture(picture, sample, offset) && picture.Save(file), "save picture block");
        const float values[] = {1.5f, -2.0f, 0.25f};
        VDataBlock array;
        // Three records of one float each: 3 * 4 = 12 bytes, the same as sizeof(values).
        Check(array.Create(ARRAY_BLOCK_TYPE, ELEMENT_FLOAT, sizeof(values), 3, sizeof(float), ARRAY_BLOCK_TYPE,
                           false, false),
              "array block");
        std::memcpy(array.GetData(), values, sizeof(values));
        Check(array.Save(file), "save array block");
        std::uint64_t count = 0;
        const std::string entries = PictureStoreEntries(count);
        SaveStoreBlock(file, PICTURE_STORE_BLOCK_TYPE, entries, count, true);
    }));
    seeds.push_back(DamagedFirstSize());
    return seeds;
}

std::vector<VFuzzSeed> MakeMultiDataSeeds()
{
    std::uint64_t count = 0;
    std::vector<VFuzzSeed> seeds;
    seeds.push_back({"empty.mdt", StoreFileBytes(std::string(), 0)});
    // count is an output that the next call overwrites, so each seed must be built before the
    // entries of the following one are made.
    const std::string sample = SerializedEntries(SampleStore(), count);
    seeds.push_back({"every-settable-type.mdt", StoreFileBytes(sample, count)});
    const std::string pictures = PictureStoreEntries(count);
    seeds.push_back({"picture-and-utf16-text.mdt", StoreFileBytes(pictures, count)});
    return seeds;
}

std::vector<VFuzzSeed> ReadFuzzInputs(const std::filesystem::path& folder)
{
    std::vector<VFuzzSeed> inputs;
    // Subfolders are skipped and not searched. A folder that does not exist throws.
    for (const auto& item : std::filesystem::directory_iterator(folder))
    {
        if (!item.is_regular_file())
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        inputs.push_back({item.path().filename().string(),
                          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    // The directory iterator gives no fixed order; sorting keeps replays in the same order
    // everywhere.
    std::sort(inputs.begin(), inputs.end(), [](const VFuzzSeed& a, const VFuzzSeed& b) { return a.name < b.name; });
    return inputs;
}

int WriteSeedCorpus(int argc, char** argv, const std::vector<std::pair<std::string, VFuzzSeedMaker>>& targets)
{
    // The program's name counts as the first argument, so 2 means exactly one folder was given.
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try
    {
        const std::filesystem::path folder(argv[1]);
        // The first failure ends the run; targets written before it stay on disk.
        for (const auto& [target, make] : targets)
            WriteSeeds(folder / target, make());
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
