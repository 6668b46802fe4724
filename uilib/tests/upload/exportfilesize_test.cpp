/*
 * Puts files of exact sizes through CheckExportFileSize while a scoped option sets the limit. An
 * oversized file is answered with false and one warning box; a missing file or a malformed limit
 * is answered with an exception instead.
 */
#include "uilib/upload/exportfilesize.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace
{
TEST(ExportFileSize, TheLimitIsTheOptionsMillionsOfBytes)
{
    const VScratchFolder folder;
    const VScopedExportOption limit(L"MAX_EXPORT_FILE_SIZE", L"30");
    struct Case
    {
        std::uintmax_t size;
        bool passes;
    };
    // The limit is inclusive and counts decimal millions: 30 means 30 * 1000000, so 30000000 bytes
    // pass and one byte more fails.
    for (const Case& c : {Case{0, true}, Case{30000000, true}, Case{30000001, false}})
    {
        SCOPED_TRACE(c.size);
        const std::filesystem::path file = folder / ("export" + std::to_string(c.size) + ".xml");
        // resize_file works on an existing file, so an empty one is created and closed first.
        std::ofstream(file).close();
        std::filesystem::resize_file(file, c.size);
        VMessageBoxRecorder boxes;
        EXPECT_EQ(CheckExportFileSize(FromFsPath(file)), c.passes);
        if (c.passes)
        {
            EXPECT_TRUE(boxes.GetBoxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Размер файла превышает допустимый.");
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
        EXPECT_EQ(boxes.GetBoxes()[0].parent, nullptr);
    }
}

TEST(ExportFileSize, AMissingFileAndABadLimitThrow)
{
    const VScratchFolder folder;
    const std::filesystem::path missing = folder / "нет.xml";
    try
    {
        CheckExportFileSize(FromFsPath(missing));
        ADD_FAILURE() << "a missing file passed";
    }
    catch (const std::runtime_error& error)
    {
        // The pattern must match the whole message; .* takes the folder part of the path and \d+
        // accepts whichever source line throws.
        const std::regex located("Файл .*нет\\.xml не существует\\. \\[exportfilesize\\.cpp:\\d+\\]");
        EXPECT_TRUE(std::regex_match(error.what(), located)) << error.what();
    }
    const std::filesystem::path file = folder / "export.xml";
    std::ofstream(file) << "<a/>";
    // Reading just the leading 3 would give a limit of 3000000 and let this four-byte file pass,
    // so the test shows that trailing text spoils the value.
    const VScopedExportOption limit(L"MAX_EXPORT_FILE_SIZE", L"3x");
    VMessageBoxRecorder boxes;
    try
    {
        CheckExportFileSize(FromFsPath(file));
        ADD_FAILURE() << "a bad limit passed";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("Некорректное значение"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
}
