#include "uilib/app/programstart.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/iconbndl.h>

#include <string>

namespace {

class ProgramIconWindowTest : public VTestFolder
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
};

// The smallest PNG: one transparent pixel (signature, IHDR 1x1 RGBA, IDAT, IEND).
const std::string ONE_PIXEL_PNG(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
    "\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4"
    "\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\xda\x63\x60\x00\x02\x00"
    "\x00\x05\x00\x01\xe9\xfa\xdc\xd8\x00\x00\x00\x00\x49\x45\x4e\x44"
    "\xae\x42\x60\x82",
    68);

bool LogHolds(const std::wstring& text)
{
    const VLog& log = VLog::Instance();
    // The records held, which in a long run no longer begin at the first.
    for (std::size_t i = log.GetFirstRecordIndex(); i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).GetText() == text)
            return true;
    return false;
}

} // namespace

// The icon file beside the program: a good one becomes the window's icon; a missing or damaged one
// leaves the window without, with a debug line that names it, and shows no box.
TEST_F(ProgramIconWindowTest, OnlyAReadablePngBecomesTheIcon)
{
    struct Case
    {
        const char* name;
        // The file's bytes; none: no file.
        const char* bytes;
        std::size_t size;
        int icons;
        const wchar_t* line;
    };
    const Case cases[] = {
        {"good.png", ONE_PIXEL_PNG.data(), ONE_PIXEL_PNG.size(), 1, nullptr},
        {"missing.png", nullptr, 0, 0, L"Нет значка программы "},
        {"damaged.png", ONE_PIXEL_PNG.data(), 20, 0, L"Не читается значок программы "},
    };
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            WriteBytes(Path(c.name), std::string(c.bytes, c.size));
        wxFrame frame(nullptr, wxID_ANY, L"Значок");
        const VFileName file(Path(c.name));
        SetProgramIcon(frame, file);
        EXPECT_EQ(frame.GetIcons().GetIconCount(), static_cast<std::size_t>(c.icons));
        if (c.line)
            EXPECT_TRUE(LogHolds(c.line + file.GetPath()));
    }
}
