/*
 * Runs the same chain of block changes on two copies of one trip file, one opened for writing in
 * place and one staged, and requires equal results after each step. Outcome turns the visible
 * state of a file into one string, so a single comparison covers exceptions, size, block list and
 * contents. The changes build on one another and must run in the same order on both files. After
 * the chain the staged file is still untouched on disk; Commit then writes it in one go, and the
 * two files are compared byte by byte.
 */
#include "baselib/core/exception.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/checksum.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A new block of the type: a header with the checksum of its data.
struct VNewBlock
{
    VBlockHeader header{};
    std::string data;

    VNewBlock(std::uint32_t type, std::size_t size)
    {
        // The bytes depend on the type and repeat every 31, so blocks of different types start
        // differently: type 901 and type 902 are off by one at each position.
        for (std::size_t i = 0; i < size; ++i)
            data.push_back(static_cast<char>(type + i % 31));
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = static_cast<std::uint32_t>(size);
        header.blockType = type;
        // The checksum is taken after the data is complete; a header with another value would not
        // match its block.
        header.crc = BlockCrc32(data.data(), data.size());
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
    }
};

// What a change did to a file: thrown or not, the list and every block's bytes after it.
std::string Outcome(VBaseDataFile& file, const std::function<void(VBaseDataFile&)>& change)
{
    std::string outcome;
    try
    {
        // Only VException is turned into an outcome; another exception ends the test. A change
        // that throws must throw on both files to compare equal.
        change(file);
        outcome = "done";
    }
    catch (const VException& e)
    {
        outcome = "thrown";
    }
    outcome += "|" + std::to_string(file.GetFileSize()) + "|" +
               std::string(reinterpret_cast<const char*>(file.GetFileHeader()), 16);
    for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
    {
        const VBlockInfo& info = *file.GetBlockInfo(n);
        outcome += "|" + std::to_string(info.offset) + ":" +
                   std::string(reinterpret_cast<const char*>(&info.headerCopy), sizeof(info.headerCopy));
        // In the file cut short a block may fail to load. That is recorded as part of the outcome,
        // and the loop goes on to the remaining blocks.
        try
        {
            const VBlockInfo* loaded = file.LoadBlock(n);
            outcome += std::string(reinterpret_cast<const char*>(loaded->data), info.headerCopy.storedSize);
        }
        catch (const VException&)
        {
            outcome += "unloadable";
        }
    }
    return outcome;
}

class StagedTripTest : public VTestFolder
{
};

} // namespace

// A trip file changed block by block in place and the same file staged and committed once end
// the same, byte for byte, with the same list after every change, on a whole file and on one cut
// short inside its last block.
TEST_F(StagedTripTest, AStagedFileEndsAsTheFileChangedInPlace)
{
    // Indices are computed from the block count at the moment of the call, since earlier steps
    // have already added or removed blocks.
    const std::vector<std::pair<const char*, std::function<void(VBaseDataFile&)>>> changes = {
        {"header", [](VBaseDataFile& f) { std::memcpy(f.GetFileHeader(), "edited header", 13); }},
        {"replace the first block",
         [](VBaseDataFile& f) {
             // The replacement keeps the type of the old block and changes the size, so the blocks
             // behind it have to move.
             const VNewBlock block(f.GetBlockInfo(0)->headerCopy.blockType, 3000);
             f.ReplaceBlock(0, &block.header, block.data.data());
         }},
        {"insert at the start",
         [](VBaseDataFile& f) {
             const VNewBlock block(901, 5000);
             f.InsertBlock(&block.header, block.data.data(), 0);
         }},
        {"insert in the middle",
         [](VBaseDataFile& f) {
             const VNewBlock block(902, 777);
             f.InsertBlock(&block.header, block.data.data(), f.GetBlockCount() / 2);
         }},
        {"add at the end",
         [](VBaseDataFile& f) {
             const VNewBlock block(903, 12345);
             f.AddBlock(&block.header, block.data.data());
         }},
        {"replace a middle block",
         [](VBaseDataFile& f) {
             const std::uint64_t n = f.GetBlockCount() / 3;
             const VNewBlock block(f.GetBlockInfo(n)->headerCopy.blockType, 4099);
             f.ReplaceBlock(n, &block.header, block.data.data());
         }},
        {"replace the last block",
         [](VBaseDataFile& f) {
             const std::uint64_t n = f.GetBlockCount() - 1;
             const VNewBlock block(f.GetBlockInfo(n)->headerCopy.blockType, 100);
             f.ReplaceBlock(n, &block.header, block.data.data());
         }},
        {"delete a middle block", [](VBaseDataFile& f) { f.DeleteBlock(f.GetBlockCount() / 2); }},
        {"delete the first block", [](VBaseDataFile& f) { f.DeleteBlock(0); }},
        {"delete the last block", [](VBaseDataFile& f) { f.DeleteBlock(f.GetBlockCount() - 1); }},
        {"copy a block within the file",
         [](VBaseDataFile& f) {
             // The data handed to InsertBlock is what the same file returned for block 1. The
             // header is copied first because its type is changed, and index 2 puts the copy
             // directly behind its source.
             const VBlockInfo* source = f.LoadBlock(1);
             VBlockHeader header = *source->header;
             header.blockType = 904;
             f.InsertBlock(&header, source->data, 2);
         }},
    };
    VSyntheticTripSpec spec;
    spec.length = 2000;
    spec.aprinfoBlocks = {10};
    for (const bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "cut short" : "whole");
        const std::wstring inPlacePath = Path("in place.t6f");
        const std::wstring stagedPath = Path("staged.t6f");
        WriteSyntheticTrip(inPlacePath, spec);
        if (damaged)
        {
            VBaseDataFile probe;
            probe.Open(inPlacePath, VMappedFile::MODE_READ);
            const std::uint32_t last = probe.GetBlockInfo(probe.GetBlockCount() - 1)->headerCopy.blockType;
            // The probe is closed before the file is cut, so no open mapping holds it.
            probe.Close();
            DamageTripBlock(inPlacePath, last, VBlockDamage::Cut);
        }
        const std::string original = ReadBytes(inPlacePath);
        // Both files start from the same bytes, after the damage has been done.
        WriteBytes(stagedPath, original);

        VBaseDataFile inPlace;
        inPlace.Open(inPlacePath, VMappedFile::MODE_READ_WRITE);
        VBaseDataFile staged;
        staged.Open(stagedPath, VMappedFile::MODE_STAGE);
        ASSERT_EQ(inPlace.IsDamaged(), damaged);
        ASSERT_EQ(staged.IsDamaged(), damaged);
        for (const auto& [what, change] : changes)
        {
            SCOPED_TRACE(what);
            // Each Outcome call both applies the change and describes the result, so it must run
            // exactly once per file and step.
            EXPECT_EQ(Outcome(staged, change), Outcome(inPlace, change));
        }
        EXPECT_EQ(ReadBytes(stagedPath), original) << "nothing written before the commit";

        // The counter is shared by all mapped files, so only its growth across Commit is compared;
        // no other write may come in between.
        const std::uint64_t before = VMappedFile::GetWrittenBytes();
        staged.Commit();
        EXPECT_EQ(VMappedFile::GetWrittenBytes() - before, staged.GetFileSize()) << "written whole, once";
        // An empty change only describes the state: the staged file must stay usable after the
        // commit with the same list.
        EXPECT_EQ(Outcome(staged, [](VBaseDataFile&) {}), Outcome(inPlace, [](VBaseDataFile&) {}));
        inPlace.Close();
        staged.Close();
        const std::string expected = ReadBytes(inPlacePath);
        // Guards against both files being equal merely because no change took effect.
        EXPECT_NE(expected, original);
        EXPECT_EQ(ReadBytes(stagedPath), expected);
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            entries.push_back(entry.path().filename().string());
        // A directory iterator has no fixed order. Exactly two names show that the commit left no
        // temporary file behind.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"in place.t6f", "staged.t6f"}));
    }
}
