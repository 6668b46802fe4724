#include "calclib/imagesource/pprdataclient.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PprDataClientTest : public VTestFolder
{
protected:
    // The image trip with the frame codes given; the file code is the same for every frame.
    boost::shared_ptr<VDataSet> OpenTrip(const std::vector<std::uint32_t>& frameCodes, bool load = true)
    {
        VSyntheticTripSpec spec = VImageSourceTrip::Spec();
        spec.counterChannels[PPR_KADR_CODE] = frameCodes;
        auto dataSet = VImageSourceTrip::Open(Path("data" + std::to_string(++trips) + ".t6f"), spec);
        if (load)
        {
            for (const std::int32_t code : {PPR_FILE_CODE, PPR_KADR_CODE})
                EXPECT_TRUE(dataSet->Load(code));
        }
        return dataSet;
    }

    static std::vector<std::uint32_t> Distinct()
    {
        std::vector<std::uint32_t> codes(VImageSourceTrip::FRAMES);
        for (std::size_t i = 0; i < codes.size(); ++i)
            codes[i] = VImageSourceTrip::PprFrameCode(i);
        return codes;
    }

    VTestPeer server{{8, false}, [](const std::string&) { return VTestPeer::VReply{}; }};
    VScopedCalcOption address{L"PPR_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption port{L"PPR_SERVER_PORT", std::to_wstring(server.GetPort())};
    int trips = 0;
};

// Only the first pair of equal neighbours is reported; equal codes apart are not.
TEST_F(PprDataClientTest, WarnsOnceOfRepeatedNeighbours)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::size_t, std::size_t>> copies; // frame takes the codes of frame
        std::vector<std::wstring> warnings;
    };
    const Case cases[] = {
        {"distinct", {}, {}},
        {"frames 10 and 11", {{11, 10}}, {L"Коды lsf файлов не уникальны. Кадр 10"}},
        {"two pairs", {{11, 10}, {51, 50}}, {L"Коды lsf файлов не уникальны. Кадр 10"}},
        {"equal but apart", {{20, 10}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> codes = Distinct();
        for (const auto& [to, from] : c.copies)
            codes[to] = codes[from];
        const auto dataSet = OpenTrip(codes);
        const VDebugLogCapture log;
        VPprDataClient client(dataSet, nullptr);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
        EXPECT_TRUE(client.GetLink().IsOpen());
    }
}

TEST_F(PprDataClientTest, RefusesWhatItCannotWorkWith)
{
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        bool load;
        std::string text;
    };
    const Case cases[] = {
        {L"", nullptr, true, "Необходимо указать в настройках адрес сервера ППР"},
        {nullptr, L"", true, "Необходимо указать в настройках порт сервера ППР"},
        {nullptr, nullptr, false, "Не загружены коды lsf."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto dataSet = OpenTrip(Distinct(), c.load);
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address ? c.address : L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port ? c.port : std::to_wstring(server.GetPort()));
        try
        {
            VPprDataClient client(dataSet, nullptr);
            ADD_FAILURE() << "made";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(error.what(), c.text);
        }
    }
    const auto dataSet = OpenTrip(Distinct());
    const VScopedCalcOption closed(L"PPR_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    EXPECT_THROW(VPprDataClient(dataSet, nullptr), boost::system::system_error);
}

} // namespace
