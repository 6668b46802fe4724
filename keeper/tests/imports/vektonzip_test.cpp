#include "keeper/imports/vektonzip.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "keeper/tests/fixtures/ziparchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string KM = "<?xml version=\"1.0\"?>\n<KM_result><km KMN=\"12\"/></KM_result>\n";
const std::string WAY = "<?xml version=\"1.0\"?>\n<WAY_result><way UP_NOM=\"90001\" NOM=\"1\"/></WAY_result>\n";
const VZipBounds LARGE{1 << 20, 4 << 20};

// A scratch folder with the unpack folder "unpack" in it and beside it the archive file; what the
// unpacking leaves anywhere in the scratch folder is read back.
class VUnpackScratch
{
public:
    VUnpackScratch() { fs::create_directory(Unpack()); }

    const fs::path& Root() const { return scratch.GetPath(); }
    fs::path Unpack() const { return scratch / "unpack"; }
    std::wstring UnpackFolder() const { return FromFsPath(Unpack()); }
    std::wstring InUnpack(const std::string& path) const { return UnpackFolder() + L"/" + FromFsPath(fs::path(path)); }

    std::wstring WriteArchive(const std::string& bytes) const
    {
        WriteBytes(scratch / "package.zip", bytes);
        return FromFsPath(scratch / "package.zip");
    }

    // Every file and link below the scratch folder but the archive, by its path relative to it
    // ("unpack/KM.xml"), with its bytes (a link's target after "-> ").
    std::map<std::string, std::string> Left() const
    {
        std::map<std::string, std::string> left;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root()))
        {
            const std::string path = fs::relative(entry.path(), Root()).generic_string();
            if (entry.is_symlink())
                left[path] = "-> " + fs::read_symlink(entry.path()).string();
            else if (!entry.is_directory() && path != "package.zip")
                left[path] = ReadBytes(entry.path());
        }
        return left;
    }

private:
    VScratchFolder scratch;
};

class VektonZipTest : public ::testing::Test
{
protected:
    VUnpackScratch scratch;
};

struct VZipCase
{
    const char* name;
    std::vector<VZipEntry> entries;
    VZipBounds bounds;
    // Relative to the unpack folder.
    std::vector<std::string> files;
    std::string packageFolder;
    std::wstring error;
    // What lies below the scratch folder afterwards, relative to it.
    std::map<std::string, std::string> left;
};

const std::vector<VZipCase>& ZipCases()
{
    const std::string big(101, 'x');
    static const std::vector<VZipCase> cases = {
        {"text skipped, both letter cases of xml written",
         {{"readme.txt", "text"}, {"KM.xml", KM}, {"WAY.XML", WAY}},
         LARGE,
         {"KM.xml", "WAY.XML"},
         "",
         L"",
         {{"unpack/KM.xml", KM}, {"unpack/WAY.XML", WAY}}},
        {"a package in a folder of the archive is written into that folder",
         {{"bpd_17/", ""}, {"bpd_17/KM.xml", KM}, {"bpd_17/Way.xml", WAY}},
         LARGE,
         {"bpd_17/KM.xml", "bpd_17/Way.xml"},
         "bpd_17/",
         L"",
         {{"unpack/bpd_17/KM.xml", KM}, {"unpack/bpd_17/Way.xml", WAY}}},
        {"files in two folders and with backslashes: the unpack folder holds the package",
         {{"a\\b\\KM.xml", KM}, {"a/c/Way.xml", WAY}},
         LARGE,
         {"a/b/KM.xml", "a/c/Way.xml"},
         "a/",
         L"",
         {{"unpack/a/b/KM.xml", KM}, {"unpack/a/c/Way.xml", WAY}}},
        {"a name that climbs out is refused, nothing written outside",
         {{"KM.xml", KM}, {"../x.xml", WAY}, {"Way.xml", WAY}},
         LARGE,
         {"KM.xml"},
         "",
         L"Не удалось распаковать на диск файл ../x.xml",
         {{"unpack/KM.xml", KM}}},
        {"a name that climbs out from a folder is refused",
         {{"sub/../../x.xml", WAY}},
         LARGE,
         {},
         "",
         L"Не удалось распаковать на диск файл sub/../../x.xml",
         {}},
        {"a name that climbs out with backslashes is refused",
         {{"..\\x.xml", WAY}},
         LARGE,
         {},
         "",
         L"Не удалось распаковать на диск файл ..\\x.xml",
         {}},
        {"an absolute name is refused",
         {{"/x.xml", WAY}},
         LARGE,
         {},
         "",
         L"Не удалось распаковать на диск файл /x.xml",
         {}},
        {"a name on a drive is refused",
         {{"C:/x.xml", WAY}},
         LARGE,
         {},
         "",
         L"Не удалось распаковать на диск файл C:/x.xml",
         {}},
        {"an entry over its bound is refused and nothing of it kept",
         {{"small.xml", std::string(100, 's')}, {"big.xml", big}},
         {100, 1000},
         {"small.xml"},
         "",
         L"Не удалось распаковать на диск файл big.xml: файл больше, чем допускается при распаковке",
         {{"unpack/small.xml", std::string(100, 's')}}},
        {"the entry that takes the archive over its bound is refused",
         {{"a.xml", std::string(100, 'a')}, {"b.xml", std::string(100, 'b')}},
         {100, 150},
         {"a.xml"},
         "",
         L"Не удалось распаковать на диск файл b.xml: файл больше, чем допускается при распаковке",
         {{"unpack/a.xml", std::string(100, 'a')}}},
        {"an entry marked as a link is written as a file of its bytes",
         {LinkZipEntry("link.xml", "/etc/passwd")},
         LARGE,
         {"link.xml"},
         "",
         L"",
         {{"unpack/link.xml", "/etc/passwd"}}},
        {"an encrypted entry cannot be opened",
         {{"KM.xml", KM}, EncryptedZipEntry("secret.xml", WAY, "password")},
         LARGE,
         {"KM.xml"},
         "",
         L"Ошибка обработки ZIP: невозможно открыть архивированный файл",
         {{"unpack/KM.xml", KM}}},
    };
    return cases;
}

void ExpectCase(const VZipCase& test, const VZipUnpacking& result, const VUnpackScratch& scratch)
{
    std::vector<std::wstring> files;
    for (const std::string& file : test.files)
        files.push_back(scratch.InUnpack(file));
    EXPECT_EQ(result.files, files);
    EXPECT_EQ(result.error, test.error);
    if (test.error.empty())
    {
        EXPECT_EQ(result.packageFolder, scratch.UnpackFolder() + L"/" + FromFsPath(fs::path(test.packageFolder)));
    }
    EXPECT_EQ(scratch.Left(), test.left);
}

} // namespace

// Each archive of the table unpacked from its file and, into a fresh folder, from memory: the
// files written, the first error and everything left on the disk.
TEST(VektonZipUnpackTest, ArchivesOfTheTable)
{
    for (const VZipCase& test : ZipCases())
    {
        SCOPED_TRACE(test.name);
        const std::string bytes = MakeZipArchive(test.entries);
        const VUnpackScratch fromFile;
        ExpectCase(test, UnpackVektonZip(fromFile.WriteArchive(bytes), fromFile.UnpackFolder(), test.bounds), fromFile);
        const VUnpackScratch fromMemory;
        ExpectCase(test, UnpackVektonZipBytes(bytes, fromMemory.UnpackFolder(), test.bounds), fromMemory);
    }
}

TEST_F(VektonZipTest, AnEncryptedEntryGivesLibzipsTextForTheDebugRecord)
{
    const std::string bytes = MakeZipArchive({EncryptedZipEntry("secret.xml", WAY, "password")});
    const VZipUnpacking result = UnpackVektonZipBytes(bytes, scratch.UnpackFolder(), LARGE);
    EXPECT_EQ(result.error, L"Ошибка обработки ZIP: невозможно открыть архивированный файл");
    EXPECT_EQ(result.detail, L"No password provided");
}

// A damaged entry (its stored bytes changed, so that its checksum fails) cannot be read, and the
// file of it is not kept.
TEST_F(VektonZipTest, ADamagedEntryCannotBeReadAndIsNotKept)
{
    std::string bytes = MakeZipArchive({{"KM.xml", KM}, StoredZipEntry("Way.xml", WAY)});
    const std::size_t at = bytes.find("UP_NOM");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    const VZipUnpacking result = UnpackVektonZip(scratch.WriteArchive(bytes), scratch.UnpackFolder(), LARGE);
    EXPECT_EQ(result.error, L"Ошибка обработки ZIP: невозможно прочитать архивированный файл");
    EXPECT_EQ(result.files, std::vector<std::wstring>{scratch.InUnpack("KM.xml")});
    EXPECT_EQ(scratch.Left(), (std::map<std::string, std::string>{{"unpack/KM.xml", KM}}));
}

// An archive that states a size far below what its entry unpacks to is held to the bound by the
// bytes streamed, not by the size stated (libzip hands out what the entry inflates to): the entry
// is refused and nothing of it is kept.
TEST_F(VektonZipTest, ASizeStatedTooSmallDoesNotPassTheBound)
{
    const std::string bytes = WithStatedSize(MakeZipArchive({{"big.xml", std::string(1000, 'x')}}), 10);
    const VZipUnpacking result = UnpackVektonZipBytes(bytes, scratch.UnpackFolder(), {100, 1000});
    EXPECT_EQ(result.error, L"Не удалось распаковать на диск файл big.xml: файл больше, чем допускается при распаковке");
    EXPECT_TRUE(result.files.empty());
    EXPECT_TRUE(scratch.Left().empty());
}

// A file that is no archive, and one that is missing: libzip's text after the fixed one.
TEST_F(VektonZipTest, AFileThatIsNoZipGivesLibzipsText)
{
    EXPECT_EQ(UnpackVektonZip(scratch.WriteArchive("<KM_result/>"), scratch.UnpackFolder(), LARGE).error,
              L"Ошибка при открытии ZIP: Not a zip archive");
    EXPECT_EQ(UnpackVektonZipBytes("<KM_result/>", scratch.UnpackFolder(), LARGE).error,
              L"Ошибка при открытии ZIP: Not a zip archive");
    EXPECT_EQ(UnpackVektonZip(FromFsPath(scratch.Root() / "missing.zip"), scratch.UnpackFolder(), LARGE).error,
              L"Ошибка при открытии ZIP: No such file");
    EXPECT_TRUE(scratch.Left().empty());
}

// Links already in the unpack folder are never followed: neither a folder nor a file of that
// name is written through them.
TEST_F(VektonZipTest, LinksInTheUnpackFolderAreNotFollowed)
{
    fs::create_directory(scratch.Root() / "outside");
    WriteBytes(scratch.Root() / "outside.xml", "kept");
    fs::create_directory_symlink(scratch.Root() / "outside", scratch.Unpack() / "sub");
    fs::create_symlink(scratch.Root() / "outside.xml", scratch.Unpack() / "Way.xml");

    const std::string bytes = MakeZipArchive({{"sub/KM.xml", KM}});
    EXPECT_EQ(UnpackVektonZipBytes(bytes, scratch.UnpackFolder(), LARGE).error, L"Не удалось распаковать на диск файл sub/KM.xml");
    EXPECT_EQ(UnpackVektonZipBytes(MakeZipArchive({{"Way.xml", WAY}}), scratch.UnpackFolder(), LARGE).error,
              L"Не удалось распаковать на диск файл Way.xml");
    EXPECT_TRUE(fs::is_empty(scratch.Root() / "outside"));
    EXPECT_EQ(ReadBytes(scratch.Root() / "outside.xml"), "kept");
}

// The same name twice: the later entry replaces the earlier, and the file is listed once.
TEST_F(VektonZipTest, TheSameNameTwiceIsListedOnce)
{
    const std::string bytes = MakeZipArchive({{"KM.xml", "first"}, {"./KM.xml", KM}});
    const VZipUnpacking result = UnpackVektonZipBytes(bytes, scratch.UnpackFolder(), LARGE);
    EXPECT_EQ(result.error, L"");
    EXPECT_EQ(result.files, std::vector<std::wstring>{scratch.InUnpack("KM.xml")});
    EXPECT_EQ(scratch.Left(), (std::map<std::string, std::string>{{"unpack/KM.xml", KM}}));
}

TEST_F(VektonZipTest, TheDefaultBoundsAreThePackageReadersBound)
{
    const VZipBounds bounds = VektonZipBounds();
    EXPECT_EQ(bounds.entryBytes, 256ull << 20);
    EXPECT_EQ(bounds.archiveBytes, 27 * (256ull << 20));
}

// Emptying deletes every file below the folder, a link without what it names, and keeps the
// folders; a missing folder is made.
TEST_F(VektonZipTest, EmptyingDeletesFilesAndLinksAndKeepsFolders)
{
    WriteBytes(scratch.Root() / "outside.xml", "kept");
    WriteBytes(scratch.Unpack() / "KM.xml", KM);
    fs::create_directories(scratch.Unpack() / "a" / "b");
    WriteBytes(scratch.Unpack() / "a" / "b" / "Way.xml", WAY);
    fs::create_symlink(scratch.Root() / "outside.xml", scratch.Unpack() / "a" / "link.xml");
    fs::create_directory_symlink(scratch.Root(), scratch.Unpack() / "up");

    EXPECT_EQ(EmptyUnpackFolder(scratch.UnpackFolder()), L"");
    EXPECT_EQ(scratch.Left(), (std::map<std::string, std::string>{{"outside.xml", "kept"}}));
    EXPECT_TRUE(fs::is_directory(scratch.Unpack() / "a" / "b"));

    EXPECT_EQ(EmptyUnpackFolder(FromFsPath(scratch.Root() / "new" / "vekton")), L"");
    EXPECT_TRUE(fs::is_directory(scratch.Root() / "new" / "vekton"));
}

TEST_F(VektonZipTest, AFolderThatCannotBeMadeIsNamed)
{
    WriteBytes(scratch.Root() / "file", "not a folder");
    const std::wstring folder = FromFsPath(scratch.Root() / "file" / "vekton");
    EXPECT_EQ(EmptyUnpackFolder(folder), L"Не удалось открыть пользовательскую папку: " + folder);
}
