/*
 * Unpacks the input from memory into a subfolder of a scratch folder, then walks the whole scratch
 * folder and compares what lies there with the result returned. The disk is checked whether or not
 * the unpacking reports an error, so the files left by an archive refused halfway must be listed
 * too. The labels of what was reached come from the beginning of the error text, so they depend on
 * the wording of those messages.
 */
#include "keeper/fuzz/vektonzipfuzz.h"

#include "baselib/platform/fspath.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/vektonzip.h"
#include "keeper/tests/fixtures/ziparchive.h"

#include <boost/algorithm/string/predicate.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Small enough that a few kilobytes of input reach both.
constexpr VZipBounds FUZZ_BOUNDS{4096, 8192};

// What the disk holds below the scratch folder; a failure when a property breaks.
std::string CheckDisk(const fs::path& root, const fs::path& unpack, const VZipUnpacking& result)
{
    std::set<std::wstring> onDisk;
    std::uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        // Links are looked for first, because is_directory and file_size follow a link and would
        // tell of its target. The iterator itself does not enter linked folders by default.
        if (entry.is_symlink())
            return "a link was made";
        // The unpack folder itself gives "." and passes, a file in it gives its plain name, and a
        // file beside it gives a path that begins with "..".
        const fs::path relative = entry.path().lexically_relative(unpack);
        if (relative.empty() || *relative.begin() == "..")
            return "a file lies outside the unpack folder";
        if (entry.is_directory())
            continue;
        const std::uint64_t size = entry.file_size();
        if (size > FUZZ_BOUNDS.entryBytes)
            return "a file is over the entry bound";
        total += size;
        onDisk.insert(FromFsPath(entry.path()));
    }
    if (total > FUZZ_BOUNDS.archiveBytes)
        return "the files are over the archive bound";
    // The set drops repeated names, so the second comparison, with the size of the list itself,
    // finds a file that is listed twice.
    if (onDisk != std::set<std::wstring>(result.files.begin(), result.files.end()) || onDisk.size() != result.files.size())
        return "the files on the disk are not those listed";
    // The package folder is checked only when there is no error, as only then is it taken to hold
    // the files.
    if (result.error.empty())
        for (const std::wstring& file : result.files)
            if (!boost::algorithm::starts_with(file, result.packageFolder))
                return "the package folder does not hold a file";
    return "";
}

} // namespace

VFuzzOutcome FuzzVektonZip(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the ВЕКТОН archive", [&](VFuzzOutcome& outcome) {
        const VPackageInput input("vektonzip");
        const fs::path root = ToFsPath(input.GetFolder());
        // The folder lies one level below the root so that a name climbing out by one step still
        // lands where the walk sees it: "sub/../../x.xml" would end as x.xml in the root.
        const fs::path unpack = root / "unpack";
        fs::create_directory(unpack);
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const VZipUnpacking result = UnpackVektonZipBytes(bytes, FromFsPath(unpack), FUZZ_BOUNDS);
        outcome.failure = CheckDisk(root, unpack, result);
        if (boost::algorithm::starts_with(result.error, L"Ошибка при открытии ZIP: "))
            outcome.reached.insert("not a zip");
        else if (boost::algorithm::starts_with(result.error, L"Не удалось распаковать на диск файл "))
            outcome.reached.insert("refused");
        else if (!result.error.empty())
            outcome.reached.insert("unreadable");
        // This is apart from the error labels, so one archive can be both "refused" and
        // "unpacked".
        if (!result.files.empty())
            outcome.reached.insert("unpacked");
        // A package at the top of the archive gives the unpack folder with a slash; another value
        // means it was found deeper.
        if (result.error.empty() && result.packageFolder != FromFsPath(unpack) + L"/")
            outcome.reached.insert("in a folder");
    });
}

std::vector<VFuzzSeed> MakeVektonZipSeeds()
{
    const std::string km = "<?xml version=\"1.0\"?>\n<KM_result><km KMN=\"12\"/></KM_result>\n";
    const std::string way = "<?xml version=\"1.0\"?>\n<WAY_result><way UP_NOM=\"90001\" NOM=\"1\"/></WAY_result>\n";
    // Way.xml is stored without compression, so its text stands in the archive bytes and can be
    // found there.
    std::string damaged = MakeZipArchive({{"KM.xml", km}, StoredZipEntry("Way.xml", way)});
    // One changed byte keeps the length but no longer agrees with the entry's CRC-32.
    damaged[damaged.find("UP_NOM")] = 'X';
    // In over-bound.zip and understated.zip big.xml is one byte over the entry bound; the latter
    // states 10 bytes, so the stated size alone does not show it. In folder.zip one folder is
    // written with both kinds of slash.
    return {
        {"package.zip", MakeZipArchive({{"readme.txt", "text"}, {"KM.xml", km}, {"WAY.XML", way}})},
        {"folder.zip", MakeZipArchive({{"bpd_17/", ""}, {"bpd_17/KM.xml", km}, {"bpd_17\\Way.xml", way}})},
        {"climbs-out.zip", MakeZipArchive({{"KM.xml", km}, {"sub/../../x.xml", way}})},
        {"absolute.zip", MakeZipArchive({{"/x.xml", way}})},
        {"over-bound.zip", MakeZipArchive({{"KM.xml", km}, {"big.xml", std::string(FUZZ_BOUNDS.entryBytes + 1, 'x')}})},
        {"damaged.zip", damaged},
        {"understated.zip", WithStatedSize(MakeZipArchive({{"big.xml", std::string(FUZZ_BOUNDS.entryBytes + 1, 'x')}}), 10)},
        {"link.zip", MakeZipArchive({LinkZipEntry("link.xml", "/etc/passwd")})},
        {"not-a-zip.zip", km},
    };
}
