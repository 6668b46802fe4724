#pragma once

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "keeper/imports/packagefiles.h"

#include <cstdint>
#include <string>

// A temporary package folder that the test writes its files into.
class VPackageFolder
{
public:
    // Writes the file and gives its path.
    std::wstring Write(const std::string& name, const std::string& bytes) const
    {
        WriteBytes(folder / name, bytes);
        return Path(name);
    }
    std::wstring Path(const std::string& name) const { return FromFsPath(folder / name); }
    std::wstring GetPath() const { return FromFsPath(folder.GetPath()); }

private:
    VScratchFolder folder;
};

// Sets the package size bound while it lives.
class VPackageSizeBound
{
public:
    explicit VPackageSizeBound(std::uint64_t bytes) : saved(GetPackageSizeBound()) { SetPackageSizeBound(bytes); }
    ~VPackageSizeBound() { SetPackageSizeBound(saved); }
    VPackageSizeBound(const VPackageSizeBound&) = delete;
    VPackageSizeBound& operator=(const VPackageSizeBound&) = delete;

private:
    std::uint64_t saved;
};

// Documents that no package reader may follow: an external entity naming a local file, and
// entities that expand a billion times.
inline std::string ExternalEntityDocument(const std::string& root, const std::string& row)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<" + root +
           " package_num=\"1\" package_count=\"1\"><" + row + " A=\"1\">&e;</" + row + "></" + root + ">\n";
}

inline std::string BillionLaughsDocument(const std::string& root, const std::string& row)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i)
    {
        const std::string previous = "&l" + std::to_string(i - 1) + ";";
        text += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            text += previous;
        text += "\">\n";
    }
    return text + "]>\n<" + root + " package_num=\"1\" package_count=\"1\"><" + row + " A=\"&l9;\"/></" + root + ">\n";
}
