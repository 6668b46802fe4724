/*
 * Drives VMappedFile against real files in a folder of each test and compares the result with a
 * plain std::string that went through the same change. Sequence supplies the content, and the
 * object is usually closed before ReadBytes looks at the file, so that the check sees the disk and
 * not the object's state. Failures are provoked with system means: a folder standing where the
 * rewrite copy should go, a lowered file size limit, or permission bits. The staged tests read
 * through the object as well, since changes reach the file only at Commit. MappingsOf tells
 * whether a view maps the file or is a copy.
 */
#include "t6flib/datafile/mappedfile.h"
#include "baselib/tests/fixtures/filerights.h"
#include "t6flib/tests/datafile/filemappings.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <numeric>

namespace {

// Byte i is 'A' + i, wrapping round after 256 values, so content shifted by a few bytes differs
// from the original at each position. A shift by a multiple of 256 gives the same bytes.
std::string Sequence(std::size_t n)
{
    std::string bytes(n, '\0');
    std::iota(bytes.begin(), bytes.end(), 'A');
    return bytes;
}

// Adds nothing to VTestFolder but its own suite name, which becomes part of the folder's name.
class MappedFileTest : public VTestFolder
{
};

} // namespace

TEST_F(MappedFileTest, AlignOffsetGivesTheViewStartBelowTheOffset)
{
    // No file is opened here: the granularity and the rounding do not depend on one. With pages of
    // 4096 bytes the last case takes 20487 down to 20480.
    VMappedFile file;
    const std::uint64_t g = file.GetGranularity();
    EXPECT_EQ(g, static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(file.AlignOffset(0), 0u);
    EXPECT_EQ(file.AlignOffset(g), 0u);
    EXPECT_EQ(file.AlignOffset(g + 1), g);
    EXPECT_EQ(file.AlignOffset(5 * g + 7), 5 * g);
}

TEST_F(MappedFileTest, CreatedFileIsEmptyUntilItGetsASize)
{
    // The file has contents beforehand, so the size of 0 after the open shows that MODE_CREATE
    // empties an existing file.
    const std::wstring path = Path("a.bin");
    WriteBytes(path, "old contents");
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_CREATE));
    EXPECT_EQ(file.GetSize(), 0u);
    // An empty file has not even one byte to map, so SetSize has to come before the first view.
    EXPECT_EQ(file.MapView(0, 1), nullptr);
    ASSERT_TRUE(file.SetSize(100));
    auto* view = static_cast<char*>(file.MapView(0, 100));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "xyz", 3);
    EXPECT_TRUE(file.UnmapView(view));
    EXPECT_TRUE(file.Close());
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 100u);
    // The length is given because a literal would otherwise end at its zero. The fourth byte shows
    // that the space added by SetSize reads as zero.
    EXPECT_EQ(bytes.substr(0, 4), std::string("xyz\0", 4));
}

TEST_F(MappedFileTest, OpenModesAndLocks)
{
    // The file does not exist yet: reading and read-write both need one that does, and 4 is not
    // accepted as a mode.
    const std::wstring path = Path("a.bin");
    VMappedFile file;
    EXPECT_FALSE(file.Open(path, VMappedFile::MODE_READ));
    EXPECT_FALSE(file.Open(path, VMappedFile::MODE_READ_WRITE));
    EXPECT_FALSE(file.Open(path, 4));
    WriteBytes(path, Sequence(10));

    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ));
    // All three objects live in one process, so the lock has to tell one open from another, not
    // just one process from another.
    VMappedFile reader;
    EXPECT_TRUE(reader.Open(path, VMappedFile::MODE_READ)) << "readers share the file";
    VMappedFile writer;
    EXPECT_FALSE(writer.Open(path, VMappedFile::MODE_READ_WRITE)) << "a writer needs it alone";
    // An object opened for reading refuses each way of changing the file. The size of 10 seen by
    // the writer below confirms that nothing got through.
    EXPECT_FALSE(file.SetSize(20));
    EXPECT_FALSE(file.Write(0, "x", 1));
    EXPECT_FALSE(file.InsertPart(0, 5));
    // Both readers must let go before the writer can open; one left open would still hold the
    // shared lock.
    reader.Close();
    file.Close();

    ASSERT_TRUE(writer.Open(path, VMappedFile::MODE_READ_WRITE));
    EXPECT_FALSE(reader.Open(path, VMappedFile::MODE_READ));
    EXPECT_EQ(writer.GetSize(), 10u);
}

TEST_F(MappedFileTest, ViewsAndReadsStayInsideTheFile)
{
    const std::wstring path = Path("a.bin");
    WriteBytes(path, Sequence(100));
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ));
    // A view may not reach past the end: 0 + 101 is one byte more than the file's 100.
    EXPECT_EQ(file.MapView(0, 101), nullptr);
    EXPECT_EQ(file.MapView(1, 10), nullptr) << "unaligned offset";
    char buffer[10];
    // 95 + 10 = 105 lies past the end, and the read fails instead of returning the 5 bytes there
    // are. 90 + 10 = 100 ends exactly at the end and is allowed.
    EXPECT_FALSE(file.Read(95, buffer, 10));
    EXPECT_TRUE(file.Read(90, buffer, 10));
    // 'A' + 90 is 155, which a signed char holds as a negative number; the cast brings both sides
    // to the same value.
    EXPECT_EQ(buffer[0], char('A' + 90));
    void* view = file.MapView(0, 100);
    ASSERT_NE(view, nullptr);
    // The two refused views above are not counted.
    EXPECT_EQ(file.GetViewCount(), 1u);
    EXPECT_TRUE(file.UnmapView(view));
    // The address stopped being a view with the first call, so a second one is refused rather than
    // passed on.
    EXPECT_FALSE(file.UnmapView(view));
}

TEST_F(MappedFileTest, InsertPartOpensAZeroGap)
{
    const std::wstring path = Path("a.bin");
    const std::string old = Sequence(100);
    WriteBytes(path, old);
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ_WRITE));
    // A gap of no bytes succeeds and changes nothing.
    EXPECT_TRUE(file.InsertPart(100, 0));
    ASSERT_TRUE(file.InsertPart(0, 10));
    EXPECT_EQ(file.GetSize(), 110u);
    ASSERT_TRUE(file.InsertPart(110, 5)) << "at the end nothing moves";
    // Offsets refer to the content as it is now. Ten zeros already stand in front, so 60 falls
    // between the old bytes 49 and 50. The final size is 10 + 50 + 3 + 50 + 5 = 118.
    ASSERT_TRUE(file.InsertPart(60, 3));
    file.Close();
    EXPECT_EQ(ReadBytes(path), std::string(10, '\0') + old.substr(0, 50) + std::string(3, '\0') + old.substr(50) +
                                   std::string(5, '\0'));
}

TEST_F(MappedFileTest, InsertBytesWritesWholeOrNothing)
{
    const std::string old = Sequence(50);
    // The two ranges are written one after the other as one insertion of 9 bytes.
    const VMappedFile::VByteRange ranges[] = {{"head", 4}, {"body!", 5}};
    struct Case
    {
        std::uint64_t offset;
        bool blocked; // the file cannot grow, or its copy cannot be made
        std::string expected;
    };
    // Offset 50 is the end of the file, where the ranges can be appended; offsets 10 and 0 have
    // old bytes behind them that must move, which goes through the copy. Each blocked case expects
    // the old content back.
    const Case cases[] = {
        {50, false, old + "headbody!"},
        {10, false, old.substr(0, 10) + "headbody!" + old.substr(10)},
        {0, false, "headbody!" + old},
        {50, true, old},
        {10, true, old},
    };
    // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with EFBIG, which the object can then handle.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases)
    {
        const std::wstring path = Path("a.bin");
        WriteBytes(path, old);
        VMappedFile file;
        ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ_WRITE));
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (c.blocked)
        {
            // This folder blocks the insertion at 10, which needs the copy. The insertion at the
            // end is stopped by the size limit instead.
            std::filesystem::create_directory(file.GetRewritePath());
            // Only the soft limit is lowered; the hard one stays, so the process may raise it
            // again. The old 50 bytes and "head" make 54, so "body!" fails after "head" is already
            // written, and the file has to be cut back to 50.
            rlimit limited = saved;
            limited.rlim_cur = 54; // room for the first range only
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        // The limit applies to the whole process, so it is restored directly after this call,
        // before other files are written.
        EXPECT_EQ(file.InsertBytes(c.offset, ranges, 2), !c.blocked) << c.offset;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(file.GetSize(), c.expected.size()) << c.offset;
        file.Close();
        // Frees the name for the next case, which uses the same path. Where nothing stands there,
        // remove just returns false.
        std::filesystem::remove(file.GetRewritePath());
        EXPECT_EQ(ReadBytes(path), c.expected) << c.offset << (c.blocked ? " blocked" : "");
    }
    // The two messages prove that the blocked cases failed in different places, one while
    // appending and one while making the copy.
    EXPECT_TRUE(Logged(L"Insert part: write failed"));
    EXPECT_TRUE(Logged(L"Insert part: rewrite failed"));
}

TEST_F(MappedFileTest, DeletePartRemovesARange)
{
    struct Case
    {
        // The bytes from target up to but not including source go, and what begins at source moves
        // down to target.
        std::uint64_t target, source;
        bool ok;
        std::string expected;
    };
    const std::string old = "0123456789ab";
    // With 12 bytes, 4..8 drops "4567", 8..12 cuts the tail and 0..12 empties the file. An empty
    // range, a source past the end and a reversed range are refused and leave the file alone.
    const Case cases[] = {
        {4, 8, true, "012389ab"},
        {8, 12, true, "01234567"},
        {0, 12, true, ""},
        {5, 5, false, old},
        {4, 13, false, old},
        {6, 4, false, old},
    };
    for (const Case& c : cases)
    {
        const std::wstring path = Path("a.bin");
        WriteBytes(path, old);
        VMappedFile file;
        ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ_WRITE));
        EXPECT_EQ(file.DeletePart(c.target, c.source), c.ok) << c.target << ".." << c.source;
        file.Close();
        EXPECT_EQ(ReadBytes(path), c.expected) << c.target << ".." << c.source;
    }
    EXPECT_TRUE(Logged(L"Delete block: Target >= Source || Source > FileSize"));
}

TEST_F(MappedFileTest, FailedRewriteLeavesTheFileAsItWas)
{
    // The Cyrillic name also checks that the copy's name is built from the UTF-8 bytes.
    const std::wstring path = Path("запись.bin");
    const std::string old = Sequence(50);
    WriteBytes(path, old);
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ_WRITE));
    // The copy cannot be created where a folder of its name stands.
    EXPECT_EQ(file.GetRewritePath(), (folder / ".запись.bin.rewrite").string());
    std::filesystem::create_directory(file.GetRewritePath());
    EXPECT_FALSE(file.DeletePart(10, 20));
    // The arguments differ in meaning: DeletePart takes two offsets and would remove 10 bytes,
    // InsertPart takes an offset and a length and would add 20.
    EXPECT_FALSE(file.InsertPart(10, 20));
    EXPECT_TRUE(Logged(L"Delete block: rewrite failed"));
    EXPECT_EQ(file.GetSize(), 50u);
    std::filesystem::remove(file.GetRewritePath());
    ASSERT_TRUE(file.DeletePart(10, 20)) << "the object stays usable";
    file.Close();
    EXPECT_EQ(ReadBytes(path), old.substr(0, 10) + old.substr(20));
    EXPECT_FALSE(std::filesystem::exists(folder / ".запись.bin.rewrite"));
    // One entry is left, the file itself, so neither the failed attempts nor the successful one
    // leaves anything behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(MappedFileTest, LongestNameIsRewritten)
{
    // A name of the full 255 bytes leaves no room for a longer name of its copy.
    const std::wstring path = Path(std::string(255 - 4, 'n') + ".t6f");
    const std::string old = Sequence(30);
    WriteBytes(path, old);
    VMappedFile file;
    // A leading dot and ".rewrite" would make a name of 264 bytes, above the limit of 255, so the
    // copy needs a different name here. GetLastErrorText shows the reason if it cannot be created.
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ_WRITE));
    ASSERT_TRUE(file.DeletePart(5, 10)) << file.GetLastErrorText();
    file.Close();
    EXPECT_EQ(ReadBytes(path), old.substr(0, 5) + old.substr(10));
}

TEST_F(MappedFileTest, OffsetsBeyondFourGibibytes)
{
    const std::wstring path = Path("big.bin");
    const std::uint64_t big = (5ull << 30) + 123;
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_CREATE));
    ASSERT_TRUE(file.SetSize(big)); // sparse
    // Cut to 32 bits, this offset would become 512 MiB + 17, which also lies inside the file. The
    // write would then succeed in the wrong place, and only reading it back shows the difference.
    const std::uint64_t at = (9ull << 29) + 17; // 4.5 GiB
    ASSERT_TRUE(file.Write(at, "far", 3));
    file.Close();
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_READ));
    EXPECT_EQ(file.GetSize(), big);
    // 4.5 GiB is a multiple of the page size, so the view begins 17 bytes before the text and
    // needs 20 bytes.
    const std::uint64_t start = file.AlignOffset(at);
    auto* view = static_cast<const char*>(file.MapView(start, static_cast<std::size_t>(at - start + 3)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view + (at - start), 3), "far");
    file.UnmapView(const_cast<char*>(view));
}

TEST_F(MappedFileTest, ReleasedPagesAreReadAgainFromTheFile)
{
    const std::wstring path = Path("a.bin");
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_CREATE));
    const std::uint64_t page = file.GetGranularity();
    // The 100 bytes beyond five pages take up a sixth page, so the view covers six.
    const std::uint64_t size = 5 * page + 100;
    ASSERT_TRUE(file.SetSize(size));
    // The false keeps MapView from populating the view; otherwise every page would be resident at
    // once and the counts below would say nothing.
    auto* view = static_cast<char*>(file.MapView(0, static_cast<std::size_t>(size), false));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(MappingsOf(path).residentBytes, 0u) << "no page is mapped before it is touched";
    // The three writes touch the second, fourth and sixth page, one page each.
    std::memcpy(view + page + 10, "first", 5);
    std::memcpy(view + 3 * page, "second", 6);
    std::memcpy(view + size - 4, "last", 4);
    EXPECT_EQ(MappingsOf(path).residentBytes, 3 * page);

    // The pages that bytes 10 of the second page to the start of the fourth touch, and the last one.
    ASSERT_TRUE(file.ReleasePages(view, page + 10, 2 * page - 9));
    ASSERT_TRUE(file.ReleasePages(view, size - 1, 1));
    EXPECT_EQ(MappingsOf(path).residentBytes, 0u);
    // What was written through them is not lost: the view, the reads and the file show it.
    EXPECT_EQ(std::string(view + page + 10, 5), "first");
    EXPECT_EQ(std::string(view + 3 * page, 6), "second");
    char read[4];
    ASSERT_TRUE(file.Read(size - 4, read, 4));
    EXPECT_EQ(std::string(read, 4), "last");

    // An empty range may begin right at the end of the view, while size - 1 + 2 goes one byte past
    // it.
    EXPECT_TRUE(file.ReleasePages(view, size, 0)) << "nothing to give back";
    EXPECT_FALSE(file.ReleasePages(view, size - 1, 2)) << "past the end of the view";
    EXPECT_EQ(file.GetLastError(), EINVAL);
    // The first argument must be the address MapView returned; an address inside the view does not
    // count.
    EXPECT_FALSE(file.ReleasePages(view + page, 0, 1)) << "not a view";
    EXPECT_TRUE(file.UnmapView(view));
    EXPECT_FALSE(file.ReleasePages(view, 0, 1)) << "a view no longer mapped";

    void* populated = file.MapView(0, static_cast<std::size_t>(size));
    ASSERT_NE(populated, nullptr);
    EXPECT_EQ(MappingsOf(path).residentBytes, 6 * page) << "a populated view has every page in place";
    // The populated view is still mapped here, and the count of 0 that follows shows that Close
    // unmaps it.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(MappingsOf(path).count, 0u);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(page + 10, 5), "first");
    EXPECT_EQ(bytes.substr(size - 4), "last");
}

namespace {

// The folder's entries but the file: what a commit leaves beside it.
std::vector<std::string> OtherEntries(const std::filesystem::path& folder, const std::string& name)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().filename() != name)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string ReadAllOf(VMappedFile& file)
{
    // Reads through the object, so staged changes are included, unlike in ReadBytes. The check is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string bytes(static_cast<std::size_t>(file.GetSize()), '\0');
    EXPECT_TRUE(file.Read(0, bytes.data(), bytes.size()));
    return bytes;
}

} // namespace

// Every change of a staged file shows in its reads and views at once, none in the file until the
// commit, which writes the new content whole and once.
TEST_F(MappedFileTest, StagedChangesReachTheFileOnlyAtTheCommit)
{
    const std::wstring path = Path("этап.bin");
    // Left unopened; it only supplies the page size.
    VMappedFile probe;
    const std::size_t page = static_cast<std::size_t>(probe.GetGranularity());
    std::string model = Sequence(3 * page + 100);
    const std::string old = model;
    WriteBytes(path, old);

    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_STAGE));
    EXPECT_EQ(file.GetMode(), VMappedFile::MODE_STAGE);
    VMappedFile other;
    // A read-write open needs the file alone, so its success shows that staging keeps no lock.
    EXPECT_TRUE(other.Open(path, VMappedFile::MODE_READ_WRITE)) << "a staged file is not held";
    other.Close();
    const VMappedFile::VByteRange ranges[] = {{"head", 4}, {"body!", 5}};
    // Each step changes the file with apply and repeats the change on the model with expect. The
    // order matters: the lambdas refer to the model itself, and apply takes its size as the size
    // before the change.
    struct Change
    {
        const char* what;
        std::function<bool()> apply;
        std::function<void()> expect;
    };
    const std::size_t middle = 2 * page + 7;
    // Each step works on the result of the one before, so they cannot be reordered freely. The
    // size goes from 3 pages + 100 to 3 pages + 118 after the insertions, 2 pages + 104 after the
    // large removal and 2 pages + 108 at the end.
    const Change changes[] = {
        {"write into the first page", [&] { return file.Write(3, "XY", 2); }, [&] { model.replace(3, 2, "XY"); }},
        {"insert in the middle", [&] { return file.InsertBytes(middle, ranges, 2); },
         [&] { model.insert(middle, "headbody!"); }},
        {"insert at the start", [&] { return file.InsertBytes(0, ranges, 1); }, [&] { model.insert(0, "head"); }},
        {"insert at the end", [&] { return file.InsertBytes(model.size(), ranges + 1, 1); },
         [&] { model += "body!"; }},
        {"remove across pieces", [&] { return file.DeletePart(page - 5, middle + 2); },
         [&] { model.erase(page - 5, middle + 2 - (page - 5)); }},
        {"remove at the end", [&] { return file.DeletePart(model.size() - 3, model.size()); },
         [&] { model.resize(model.size() - 3); }},
        {"write across pieces", [&] { return file.Write(page - 7, "0123456789", 10); },
         [&] { model.replace(page - 7, 10, "0123456789"); }},
        {"open a gap", [&] { return file.InsertPart(10, 3); }, [&] { model.insert(10, std::string(3, '\0')); }},
        {"grow", [&] { return file.SetSize(model.size() + 6); }, [&] { model += std::string(6, '\0'); }},
        {"shrink", [&] { return file.SetSize(model.size() - 2); }, [&] { model.resize(model.size() - 2); }},
    };
    // The counter is shared by all objects, so only its growth from here on is compared.
    const std::uint64_t writtenBefore = VMappedFile::GetWrittenBytes();
    // The first page is in memory: a header is written through its view.
    auto* header = static_cast<char*>(file.MapView(0, 16));
    ASSERT_NE(header, nullptr);
    // No call tells the object about this write; the next read must show it all the same.
    std::memcpy(header, "T6F", 3);
    model.replace(0, 3, "T6F");
    EXPECT_EQ(ReadAllOf(file), model);
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(change.apply()) << file.GetLastErrorText();
        change.expect();
        EXPECT_EQ(file.GetSize(), model.size());
        EXPECT_EQ(ReadAllOf(file), model);
        // A view across pieces is a copy of the content.
        const auto* whole = static_cast<const char*>(file.MapView(0, model.size()));
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(std::string(whole, model.size()), model);
        EXPECT_TRUE(file.UnmapView(const_cast<char*>(whole)));
        // Checked after each step, so a change that reaches the file early is tied to the step
        // that caused it.
        EXPECT_EQ(ReadBytes(path), old);
    }
    EXPECT_EQ(VMappedFile::GetWrittenBytes(), writtenBefore) << "nothing is written before the commit";

    ASSERT_TRUE(file.Commit()) << file.GetLastErrorText();
    EXPECT_EQ(VMappedFile::GetWrittenBytes() - writtenBefore, model.size()) << "the new content, once";
    EXPECT_EQ(ReadBytes(path), model);
    EXPECT_EQ(ReadAllOf(file), model);
    // The committed file begins with the inserted "head", yet this view still shows the header it
    // was mapped over.
    EXPECT_EQ(std::string(header, 3), "T6F") << "views of the old content stay";
    EXPECT_EQ(OtherEntries(folder, "этап.bin"), std::vector<std::string>());
    EXPECT_TRUE(file.UnmapView(header));

    // Changes not committed are lost with the object; the file stays as committed.
    ASSERT_TRUE(file.DeletePart(0, 10));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(path), model);
}

TEST_F(MappedFileTest, FailedCommitLeavesTheFileAndKeepsTheChanges)
{
    const std::wstring path = Path("a.bin");
    const std::string old = Sequence(5000);
    WriteBytes(path, old);
    VMappedFile file;
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_STAGE));
    const VMappedFile::VByteRange range{"new", 3};
    ASSERT_TRUE(file.InsertBytes(100, &range, 1));
    // These offsets count the 3 bytes just inserted, so the model must insert first and erase
    // second. The result has 5000 + 3 - 500 = 4503 bytes, far above the limit of 1000.
    ASSERT_TRUE(file.DeletePart(4000, 4500));
    std::string expected = old;
    expected.insert(100, "new");
    expected.erase(4000, 500);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 1000; // the copy cannot be written whole
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    EXPECT_FALSE(file.Commit());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(file.GetLastError(), EFBIG);
    EXPECT_TRUE(Logged(L"Commit: rewrite failed"));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(OtherEntries(folder, "a.bin"), std::vector<std::string>()) << "the copy is removed";
    // A failed commit must not drop the staged pieces, or the second attempt would have nothing to
    // write.
    EXPECT_EQ(ReadAllOf(file), expected);

    ASSERT_TRUE(file.Commit()) << "the changes are still there";
    file.Close();
    EXPECT_EQ(ReadBytes(path), expected);
    VMappedFile notStaged;
    ASSERT_TRUE(notStaged.Open(path, VMappedFile::MODE_READ_WRITE));
    EXPECT_FALSE(notStaged.Commit());
    EXPECT_EQ(notStaged.GetLastError(), EBADF);
}

// Inside one piece of the file a view maps the file itself, at any shift of the content.
TEST_F(MappedFileTest, AStagedViewInsideTheFileMapsIt)
{
    const std::wstring path = Path("a.bin");
    VMappedFile file;
    const std::size_t page = static_cast<std::size_t>(file.GetGranularity());
    const std::string old = Sequence(4 * page);
    WriteBytes(path, old);
    ASSERT_TRUE(file.Open(path, VMappedFile::MODE_STAGE));
    // Moves the content by 10, so the view at page begins at page + 10 of the file, which is not a
    // page boundary and cannot be the start of a mapping.
    ASSERT_TRUE(file.DeletePart(10, 20));
    const auto* view = static_cast<const char*>(file.MapView(page, 2 * page, false));
    ASSERT_NE(view, nullptr);
    // A view made as a copy would give 0 here.
    EXPECT_EQ(MappingsOf(path).count, 1u);
    EXPECT_EQ(std::string(view, 2 * page), old.substr(page + 10, 2 * page));
    EXPECT_GT(MappingsOf(path).residentBytes, 0u);
    // The range is counted from the view's start. Its two pages of content lie over three pages of
    // the file, and all must be given back for the count to reach 0.
    ASSERT_TRUE(file.ReleasePages(const_cast<char*>(view), 0, 2 * page));
    EXPECT_EQ(MappingsOf(path).residentBytes, 0u);
    EXPECT_EQ(std::string(view, 2 * page), old.substr(page + 10, 2 * page)) << "released pages are read again";
    EXPECT_FALSE(file.ReleasePages(const_cast<char*>(view), 0, 2 * page + 1));
    EXPECT_TRUE(file.UnmapView(const_cast<char*>(view)));
    EXPECT_EQ(MappingsOf(path).count, 0u);
    file.Close();
    // There was no Commit, so the removal at 10 never reached the file.
    EXPECT_EQ(ReadBytes(path), old);
}

// A file its owner may not change is not staged: its new content would replace it at the commit.
TEST_F(MappedFileTest, AFileThatMayNotBeWrittenIsNotStaged)
{
    const std::wstring path = Path("a.bin");
    WriteBytes(path, Sequence(100));
    std::filesystem::permissions(ToFsPath(path), std::filesystem::perms::owner_read);
    // Root may write whatever the mode bits say, so the test goes on only if Apply succeeds.
    VFileRightsApply rights;
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be held to";
    VMappedFile file;
    EXPECT_FALSE(file.Open(path, VMappedFile::MODE_STAGE));
    // The refusal comes at the open, before work is staged that could not be committed.
    EXPECT_EQ(file.GetLastError(), EACCES);
    EXPECT_TRUE(file.Open(path, VMappedFile::MODE_READ));
}
