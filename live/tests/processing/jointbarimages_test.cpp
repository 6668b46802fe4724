#include "live/processing/jointbarimages.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// The address is read once per process, so each case runs in a child over a home of its own.
// The child asks for the address and logs the requests below, then compares what it logged.
void ExpectInChild(const std::string& variable, const std::map<std::string, std::string>& files,
                   const std::wstring& address, const std::vector<std::wstring>& expectedLines)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home(variable, files);
    const auto check = [&] {
        const std::size_t mark = LogMark();
        const std::wstring read = GetRaImageServerAddress();
        struct VRequest
        {
            int coordinate;
            int side;
        };
        // A coordinate of 0 never asks; a joint bar on each rail asks left first, as the ride does.
        for (const VRequest& request : std::vector<VRequest>{{0, -1}, {0, 1}, {123456, -1}, {123456, 1}, {77, 0}})
            LogJointBarImageRequest(read, request.coordinate, request.side);
        // No address, no request, whatever the process holds.
        LogJointBarImageRequest(L"", 55, 1);
        const std::vector<std::wstring> lines = LogTextsSince(mark);
        std::cerr << "address \"" << WStringToUtf8(read) << "\"\n";
        for (const std::wstring& line : lines)
            std::cerr << WStringToUtf8(line) << "\n";
        const bool same = read == address && lines == expectedLines;
        std::cerr << (same ? "as expected" : "differs") << "\n";
        return same;
    };
    EXPECT_EXIT(std::exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "as expected");
}

} // namespace

TEST(JointBarImagesTest, WithoutTheSettingsFileNothingIsLogged)
{
    ExpectInChild("JOINT_BAR_IMAGES_NO_FILE_HOME", {}, L"", {});
}

TEST(JointBarImagesTest, WithoutTheOptionLineNothingIsLogged)
{
    ExpectInChild("JOINT_BAR_IMAGES_NO_LINE_HOME", {{".livedebug", "WRITE_ZEROS = 1\nRA_IMAGE = 10.1.1.1\n"}}, L"",
                  {});
}

TEST(JointBarImagesTest, TheAddressIsTheFirstWordAndEveryJointBarIsAskedFor)
{
    ExpectInChild("JOINT_BAR_IMAGES_ADDRESS_HOME", {{".livedebug", "WRITE_ZEROS = 0\nRA_IMAGE_SERVER =\t10.0.0.5:7000 second\n"}},
                  L"10.0.0.5:7000",
                  {L"Адрес сервера изображений: 10.0.0.5:7000",
                   L"Запрос изображения накладки: системная координата 123456; сторона лев.",
                   L"Запрос изображения накладки: системная координата 123456; сторона прав.",
                   L"Запрос изображения накладки: системная координата 77; сторона неопр."});
}
