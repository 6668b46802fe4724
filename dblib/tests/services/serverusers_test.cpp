#include "dblib/services/serverusers.h"

#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <stdexcept>
#include <string>

namespace
{

std::string Text(char tag, const std::string& text)
{
    return std::string(1, tag) + static_cast<char>(text.size() & 0xFF) + static_cast<char>(text.size() >> 8) + text;
}

std::string Number(char tag, unsigned value)
{
    std::string cluster(1, tag);
    for (int shift = 0; shift < 32; shift += 8)
        cluster += static_cast<char>((value >> shift) & 0xFF);
    return cluster;
}

// One account as Firebird 3 lists it: names, ids and, in the list with administrator
// information, the flag.
std::string Account(const std::string& name, int administrator)
{
    std::string clusters = Text(isc_spb_sec_username, name) + Text(isc_spb_sec_firstname, "Имя") +
                           Text(isc_spb_sec_middlename, "") + Text(isc_spb_sec_lastname, "") +
                           Number(isc_spb_sec_userid, 0) + Number(isc_spb_sec_groupid, 0);
    if (administrator >= 0)
        clusters += Number(isc_spb_sec_admin, static_cast<unsigned>(administrator));
    return clusters;
}

} // namespace

TEST(ServerUsersTest, AccountsAreReadWithTheirAdministratorFlag)
{
    const std::vector<VServerAccount> accounts =
        ParseServerAccounts(Account("SYSDBA", 1) + Account("TOR", 0) + Account("TORV6", -1));
    ASSERT_EQ(3u, accounts.size());
    EXPECT_EQ("SYSDBA", accounts[0].name);
    EXPECT_TRUE(accounts[0].administrator);
    EXPECT_EQ("TOR", accounts[1].name);
    EXPECT_FALSE(accounts[1].administrator);
    EXPECT_EQ("TORV6", accounts[2].name);
    EXPECT_FALSE(accounts[2].administrator);
    EXPECT_TRUE(ParseServerAccounts("").empty());
    // A name longer than 255 bytes has a length of two bytes.
    EXPECT_EQ(std::string(300, 'N'), ParseServerAccounts(Account(std::string(300, 'N'), 1)).at(0).name);
}

TEST(ServerUsersTest, AListCutShortOrOfUnknownClustersIsRefusedNotReadPast)
{
    const std::string whole = Account("TORV6", 1);
    // Every cut inside the list: the walk stops at the bytes it has.
    int refused = 0;
    for (std::size_t length = 1; length < whole.size(); ++length)
    {
        const std::string cut = whole.substr(0, length);
        bool complete = false;
        try
        {
            complete = ParseServerAccounts(cut).size() == 1;
        }
        catch (const std::runtime_error&)
        {
            ++refused;
            continue;
        }
        // Cut right after a whole cluster: the account is there, without what followed.
        EXPECT_TRUE(complete) << length;
    }
    EXPECT_GT(refused, 10);
    EXPECT_THROW(ParseServerAccounts(whole + "\x42"), std::runtime_error);
}

TEST(ServerUsersTest, TheEmbeddedEngineIsAvailableAndAMissingServerIsNot)
{
    PrepareEmbeddedEngine();
    EXPECT_TRUE(IsServerAvailable(""));
    EXPECT_FALSE(IsServerAvailable("server.invalid"));
}
