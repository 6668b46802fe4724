/*
 * The tests put small files into a temporary folder and check how a package file is looked up by
 * name whatever its case, and how it is read under a size bound. A lookup answers with a state, a
 * path and, for an ambiguous name, a message. The last test covers the replacement of a decimal
 * comma.
 */
#include "keeper/imports/packagefiles.h"

#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <filesystem>

// The path returned carries the name as it is on the disk, not as it was asked for.
TEST(PackageFilesTest, AFileIsFoundWithoutRegardToCase)
{
    VPackageFolder folder;
    folder.Write("Km.XML", "x");
    const VPackageFile file = FindPackageFile(folder.Path("KM.xml"));
    EXPECT_EQ(file.state, VPackageFileState::FOUND);
    EXPECT_EQ(file.path, folder.Path("Km.XML"));
    EXPECT_EQ(file.problem, L"");
}

TEST(PackageFilesTest, CyrillicNamesAreComparedWithoutRegardToCase)
{
    VPackageFolder folder;
    folder.Write("\xD0\xBF\xD1\x83\xD1\x82\xD0\xB8.xml", "x"); // "пути.xml"
    const VPackageFile file = FindPackageFile(folder.GetPath() + L"/ПУТИ.XML");
    EXPECT_EQ(file.state, VPackageFileState::FOUND);
    EXPECT_EQ(file.path, folder.GetPath() + L"/пути.xml");
}

// KM.xml.bak must not be listed, as the whole name has to match. An exact match does not win over
// the other spelling, and the path stays the one asked for.
TEST(PackageFilesTest, TwoFilesDifferingInCaseAreReportedNotGuessed)
{
    VPackageFolder folder;
    folder.Write("KM.xml", "a");
    folder.Write("Km.XML", "b");
    folder.Write("KM.xml.bak", "c");
    const VPackageFile file = FindPackageFile(folder.Path("KM.xml"));
    EXPECT_EQ(file.state, VPackageFileState::AMBIGUOUS);
    EXPECT_EQ(file.path, folder.Path("KM.xml"));
    EXPECT_EQ(file.problem, L"В папке " + folder.GetPath() + L" несколько файлов KM.xml (без учёта регистра): KM.xml, Km.XML");
}

// A folder named KM.xml does not count as the file. When nothing is found, the path is still the
// one asked for.
TEST(PackageFilesTest, AMissingFileOrFolderIsMissing)
{
    VPackageFolder folder;
    std::filesystem::create_directory(ToFsPath(folder.Path("KM.xml")));
    EXPECT_EQ(FindPackageFile(folder.Path("KM.xml")).state, VPackageFileState::MISSING);
    EXPECT_EQ(FindPackageFile(folder.Path("none/KM.xml")).state, VPackageFileState::MISSING);
    EXPECT_EQ(FindPackageFile(folder.Path("WAY.xml")).path, folder.Path("WAY.xml"));
}

// Five bytes are read under the default bound and refused under one of four. A missing file gives
// nullopt as well.
TEST(PackageFilesTest, AFileIsReadWithinTheBoundOnly)
{
    VPackageFolder folder;
    const std::wstring path = folder.Write("KM.xml", "12345");
    EXPECT_EQ(ReadPackageFile(path), "12345");
    {
        const VPackageSizeBound bound(4);
        EXPECT_EQ(ReadPackageFile(path), std::nullopt);
    }
    EXPECT_EQ(ReadPackageFile(folder.Path("none.xml")), std::nullopt);
}

TEST(PackageFilesTest, TheBoundIs256MiBUnlessSet)
{
    EXPECT_EQ(GetPackageSizeBound(), 256ull * 1024 * 1024);
}

// Later commas stay, so "1,2,3" does not turn into a number.
TEST(PackageFilesTest, FirstCommaAsPoint)
{
    EXPECT_EQ(FirstCommaAsPoint(L"12,5"), L"12.5");
    EXPECT_EQ(FirstCommaAsPoint(L"1,2,3"), L"1.2,3");
    EXPECT_EQ(FirstCommaAsPoint(L"7"), L"7");
    EXPECT_EQ(FirstCommaAsPoint(L""), L"");
}
