#pragma once

// What the tests of the trip report sections share: a folder of their own, the sections' progress
// windows recorded instead of shown, trips written by the synthetic fixture and opened as the
// report job opens them, and the written page read back.

#include "baselib/tests/fixtures/scopedlocale.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/tripreport/reportsection.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

class VSectionTest : public VTestFolder
{
protected:
    VSectionTest() { VReportSection::SetProgressFactory(windows.Factory()); }
    ~VSectionTest() override { VReportSection::SetProgressFactory(nullptr); }

    // The trip file of the name, written by the fixture.
    std::wstring WriteTrip(const std::string& name, const VSyntheticTripSpec& spec)
    {
        return WriteSyntheticTrip(Path(name), spec).fileName;
    }
    std::vector<VHtmlTable> Tables(const std::wstring& path) const { return ReadHtmlTables(ReadBytes(path)); }
    // The one table of the page a section wrote at the path; a failure, and no table, when the
    // section's result is not empty or the page holds another number of tables.
    VHtmlTable OnlyTable(const std::wstring& result, const std::wstring& path) const
    {
        EXPECT_EQ(result, L"");
        if (!result.empty())
            return {};
        const std::vector<VHtmlTable> tables = Tables(path);
        EXPECT_EQ(tables.size(), 1u);
        return tables.size() == 1 ? tables[0] : VHtmlTable();
    }
    // Whether a record of the level written since the test began contains the text.
    bool LoggedAt(const std::wstring& text, int level) const
    {
        const VLog& log = VLog::Instance();
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
        {
            if (log.GetRecord(i).GetLevel() == level && log.GetRecord(i).GetText().find(text) != std::wstring::npos)
                return true;
        }
        return false;
    }

    bool Exists(const std::wstring& path) const { return std::filesystem::exists(ToFsPath(path)); }
    // Whether the test's folder holds nothing but the trip file.
    bool OnlyTheTripIsThere() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            (void)entry;
            ++count;
        }
        return count == 1;
    }

    VRecordingWindows windows;
};

// The process in the Russian locale for the object's life, with a decimal comma: the environment,
// the C run-time and the global C++ locale.
class VRussianLocale
{
public:
    VRussianLocale() : environment("ru_RU.UTF-8"), saved(std::locale::global(std::locale("ru_RU.UTF-8"))) {}
    ~VRussianLocale() { std::locale::global(saved); }
    VRussianLocale(const VRussianLocale&) = delete;
    VRussianLocale& operator=(const VRussianLocale&) = delete;

private:
    VScopedLocaleEnvironment environment;
    std::locale saved;
};

// The stored side-track sections: 12-byte records of start frame, end frame and kind.
inline VSyntheticRecordBlock SidewayBlock(const std::vector<VSideway>& sections)
{
    VSyntheticRecordBlock block;
    block.recordSize = 12;
    for (const VSideway& section : sections)
    {
        const std::uint32_t fields[] = {static_cast<std::uint32_t>(section.start),
                                        static_cast<std::uint32_t>(section.end),
                                        static_cast<std::uint32_t>(section.kind)};
        char bytes[sizeof fields];
        std::memcpy(bytes, fields, sizeof fields);
        block.bytes.append(bytes, sizeof bytes);
    }
    return block;
}

// The page's bytes from just after "<body>" and its line end to the first table.
inline std::string HeadOf(const std::string& page)
{
    const std::string body = "<body>\r\n";
    const std::size_t begin = page.find(body);
    const std::size_t end = page.find("<table>");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return std::string();
    return page.substr(begin + body.size(), end - begin - body.size());
}
