#include "calclib/pipeline/hostinfo.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct VAdapterCase
{
    const char* name;
    std::vector<VHardwareAddress> addresses;
    std::wstring identifier;
};

const VHardwareAddress UNIVERSAL = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
const VHardwareAddress LARGER_UNIVERSAL = {0xf0, 0xde, 0xbc, 0x9a, 0x78, 0x56};
const VHardwareAddress LOCAL = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0xee};
const VHardwareAddress LARGER_LOCAL = {0x0a, 0x00, 0x00, 0x00, 0x00, 0x01};
const VHardwareAddress ZERO = {0, 0, 0, 0, 0, 0};

} // namespace

TEST(HostInfoTest, AdapterIdentifierIsTheChosenAddressInBase36)
{
    const VAdapterCase cases[] = {
        // The leading zero byte adds nothing: the same text as 1a:2b:3c:4d:5e.
        {"one universal address", {UNIVERSAL}, L"1fmsso66"},
        {"five bytes of that address", {{0x1a, 0x2b, 0x3c, 0x4d, 0x5e}}, L"1fmsso66"},
        {"universal before a larger local one", {LARGER_LOCAL, UNIVERSAL}, L"1fmsso66"},
        {"the largest local one without a universal one", {LOCAL, LARGER_LOCAL}, L"3wb34cgsh"},
        {"the largest universal one", {LARGER_UNIVERSAL, UNIVERSAL}, L"2lvlk380nq"},
        {"the largest universal one, listed second", {UNIVERSAL, LARGER_UNIVERSAL}, L"2lvlk380nq"},
        // The group bit (bit 0) does not make an address local.
        {"group address", {{0x01, 0, 0, 0, 0, 0x24}}, L"e13wu1pg"},
        {"loopback beside a local one", {ZERO, LOCAL}, L"11f36p9f2"},
        {"no address", {}, L""},
        {"only zero addresses", {ZERO, {}, ZERO}, L""},
        {"an address of more than 8 bytes is no number", {VHardwareAddress(20, 0xff), LOCAL}, L"11f36p9f2"},
    };
    for (const VAdapterCase& c : cases)
        EXPECT_EQ(DescribeNetworkAdapters(c.addresses), c.identifier) << c.name;
}

TEST(HostInfoTest, HostOfThisMachineHasEmptySecondAndThirdTexts)
{
    const VHostInfo host;
    EXPECT_EQ(host.adapterId, DescribeNetworkAdapters(ListHardwareAddresses()));
    for (const wchar_t c : host.adapterId)
        EXPECT_TRUE((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z')) << WStringToUtf8(host.adapterId);
    EXPECT_LE(host.adapterId.size(), 10u);
    EXPECT_TRUE(host.secondText.empty());
    EXPECT_TRUE(host.thirdText.empty());
}

TEST(HostInfoTest, TextsJoinTheIdentifiersAndClearingKeepsTheMachine)
{
    VHostInfo host;
    host.adapterId = L"1a2b3c";
    host.secondText = L"{0F3C-77}";
    host.thirdText = L"фрагмент 2";
    EXPECT_EQ(host.ToString(), L"1a2b3c : {0F3C-77} : фрагмент 2");
    EXPECT_EQ(host.ToGuidFragString(), L"GUID: {0F3C-77} / FRAG: фрагмент 2");

    host.ClearRegistration();
    EXPECT_EQ(host.adapterId, L"1a2b3c");
    EXPECT_TRUE(host.secondText.empty());
    EXPECT_TRUE(host.thirdText.empty());
    EXPECT_EQ(host.ToGuidFragString(), L"GUID:  / FRAG: ");
    EXPECT_EQ(host.ToString(), L"1a2b3c :  : ");
}
