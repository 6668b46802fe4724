/*
 * Checks which receiver texts VLiveRideSettings turns into addresses, and pins its default ports.
 */
#include "live/ridecontrol/ridesettings.h"

#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

TEST(LiveRideSettingsTest, OnlyNumericIpv4ReceiversAreUsedAndEveryOtherIsNamed)
{
    VLiveRideSettings settings;
    // The log counts receivers from 1, so index 2 is Recv3. The empty entry is skipped without a
    // line, while the trailing dot, the host name and the octet 300 are each reported.
    settings.receivers = {L"127.0.0.1", L"", L"127.0.0.2.", L"host.local", L"10.0.0.300", L"127.0.0.3"};
    const std::size_t mark = LogMark();
    EXPECT_EQ(settings.GetReceiverAddresses(), (std::vector<std::string>{"127.0.0.1", "127.0.0.3"}));
    const std::vector<std::wstring> lines = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(lines, L"Recv3 \"127.0.0.2.\""));
    EXPECT_TRUE(LogContains(lines, L"Recv4 \"host.local\""));
    EXPECT_TRUE(LogContains(lines, L"Recv5 \"10.0.0.300\""));
    EXPECT_FALSE(LogContains(lines, L"Recv2"));
}

TEST(LiveRideSettingsTest, ThePortsAreThoseTheCarsPeersUse)
{
    const VLiveRideSettings settings;
    EXPECT_EQ(settings.coordServerPort, 12500);
    EXPECT_EQ(settings.receiverPort, 15998);
    EXPECT_EQ(settings.broadcastPort, 2423);
    EXPECT_EQ(settings.broadcastAddress, L"255.255.255.255");
    EXPECT_EQ(settings.controlPort, 2424);
}
