// Runs against a real Firebird server that dblib/tests/server/run_server_test.sh starts on
// 127.0.0.1; skipped when run without it.

#include "uilib/databasedialogs/databaseconnection.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// The program opens a plain path with its embedded engine: a file that the server holds is
// refused with the reason and what to do, and the program goes on without a database.
TEST(ServerTest, TheEmbeddedConnectionToAFileTheServerHoldsIsRefusedWithItsReason)
{
    const char* server = std::getenv("SLEDIX_TEST_SERVER");
    const char* path = std::getenv("SLEDIX_TEST_SERVER_DATABASE");
    const char* password = std::getenv("SLEDIX_SYSDBA_PASSWORD");
    if (!server || !path || !password)
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    VIBDatabase held;
    held.Connect(server, path, "SYSDBA", password, true);
    ASSERT_TRUE(held.IsConnected());

    const VDatabaseAccounts saved = DatabaseAccounts();
    DatabaseAccounts().applicationPassword = "Ap7-held";
    const std::size_t mark = LogMark();
    const auto database = std::make_shared<VIBDatabase>();
    VConnectionContext context;
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_EQ(ConnectCheckedDatabase(database, VDatabaseDescription(L"Сервер;;" + Utf8ToWString(path) + L";/t"),
                                     L"Все дороги", context),
              L"Все дороги");
    EXPECT_FALSE(database->IsConnected());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const std::wstring& text = boxes.GetBoxes()[0].text;
    EXPECT_EQ(text.rfind(L"База данных " + Utf8ToWString(path) + L" уже открыта другой программой", 0), 0u) << text;
    for (const std::wstring& secret : {std::wstring(L"Ap7-held"), Utf8ToWString(password)})
    {
        EXPECT_EQ(text.find(secret), std::wstring::npos);
        for (const std::wstring& line : LogTextsSince(mark))
            EXPECT_EQ(line.find(secret), std::wstring::npos) << line;
    }
    DatabaseAccounts() = saved;
    held.Disconnect();
}
