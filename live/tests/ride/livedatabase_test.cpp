/*
 * Checks that ConnectLiveDatabase either attaches the database or throws and leaves it detached,
 * and that neither the log nor the failure text contains a password. Both tests install
 * SecretAccounts for their duration and examine the log written since a mark.
 */
#include "live/ride/livedatabase.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/tests/fixtures/productdatabase.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

TEST(LiveDatabaseTest, AnEmbeddedCopyAttachesAsTheProductAccount)
{
    const VScopedAccounts scoped(SecretAccounts());
    const VProductDatabase copy;
    VDatabaseDescription description;
    description.databasePath = Utf8ToWString(copy.GetPath());
    VIBDatabase database;
    // Taken just before connecting, so the password check covers this attempt's log texts and not
    // earlier ones.
    const std::size_t mark = LogMark();
    EXPECT_TRUE(ConnectLiveDatabase(database, description));
    EXPECT_TRUE(database.IsConnected());
    EXPECT_EQ(database.GetDatabasePath(), copy.GetPath());
    EXPECT_EQ(database.GetServer(), "");
    ExpectNoPasswordIn(LogTextsSince(mark));
    database.Disconnect();
}

TEST(LiveDatabaseTest, AFailedConnectionThrowsWithoutThePasswordAndStaysDetached)
{
    const VScopedAccounts scoped(SecretAccounts());
    const VProductDatabase copy;
    const VTestDatabase otherSchema("empty.fdb");
    // Each case breaks one thing: the unreachable server gets the path of an existing copy, and
    // the other two leave the server empty.
    const struct { const char* name; std::wstring server; std::wstring path; } cases[] = {
        {"unreachable server", L"127.0.0.1/" + std::to_wstring(FreeLocalPort()), Utf8ToWString(copy.GetPath())},
        {"missing file", L"", Utf8ToWString(copy.GetPath()) + L".missing"},
        {"no schema", L"", Utf8ToWString(otherSchema.GetPath())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDatabaseDescription description;
        description.server = c.server;
        description.databasePath = c.path;
        VIBDatabase database;
        const std::size_t mark = LogMark();
        // The text stays unchanged if nothing is thrown, which the first expectation after the
        // handlers turns into a failure.
        std::wstring failure = L"no exception";
        try
        {
            ConnectLiveDatabase(database, description);
        }
        catch (const VException& e)
        {
            // The full description is checked because it may reach the user, beyond what the log
            // holds.
            failure = e.GetFullDescription();
        }
        catch (const std::exception& e)
        {
            failure = Utf8ToWString(e.what());
        }
        EXPECT_NE(failure, L"no exception");
        ExpectNoPasswordIn({failure});
        EXPECT_FALSE(database.IsConnected());
        ExpectNoPasswordIn(LogTextsSince(mark));
    }
}
