/*
 * Runs both FTP upload calls against servers on the local machine: UploadFileFTP, which logs its
 * steps and shows a box on request, and StoreDocumentFTP, which reports through a result code. The
 * fixture prepares a server root, a file to send and a running server, then points the port
 * setting at that server. A test that needs another server changes the setting before it uploads.
 * Log records and boxes gather in the fixture's recorders, so loops over cases clear the records
 * before each upload. What was stored is read straight from the server's folder on disk.
 */
#include "uilib/upload/ftpupload.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/hostilepeer.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/ftptestserver.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;

const char* const USER = "grk";
const char* const PASSWORD = "Ftp-Test-Secret";
// The explicit length carries the bytes after the embedded NUL; construction from a plain C string
// would stop there. With the NUL and the CR LF pair, a transfer in text mode or one that handles
// the data as a C string would change the document and fail the comparison.
const std::string DOCUMENT = std::string("<d>Износ\0\r\n</d>", 19);

// A pyftpdlib server whose user's home is a scratch folder holding the folder "GAPS".
class FtpUploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This also creates root itself, so the folder is there when the server starts on it.
        fs::create_directories(root / "GAPS");
        WriteBytes(file, DOCUMENT);
        server = std::make_unique<VFtpTestServer>(root, USER, PASSWORD);
        // The port is asked of the running server, so this step has to follow its construction.
        peers.Set([this](VPeerSettings& settings) { settings.ftpPort = server->GetPort(); });
    }

    void TearDown() override
    {
        // The password goes to the server only.
        EXPECT_FALSE(peers.Mentions(L"Ftp-Test-Secret"));
        for (const VMessageBox& box : boxes.GetBoxes())
            EXPECT_EQ(box.text.find(L"Ftp-Test-Secret"), std::wstring::npos);
    }

    // Declared before root and file because their initialisers use it. Members are destroyed in
    // reverse order, so the server goes before the folder it works in.
    VScratchFolder folder;
    const fs::path root = folder / "ftp";
    const fs::path file = folder / "стыки 1.xml";
    VPeerTestSettings peers;
    VMessageBoxRecorder boxes;
    std::unique_ptr<VFtpTestServer> server;
};

TEST_F(FtpUploadTest, StoresTheFileByteForByteInTheDirectory)
{
    // The blanks around the address are deliberate: the upload must trim them, and the connection
    // line below shows the address without them.
    EXPECT_TRUE(UploadFileFTP(FromFsPath(file), L" 127.0.0.1 ", L"GAPS", L"grk", L"Ftp-Test-Secret", true));
    EXPECT_EQ(ReadBytes(root / "GAPS" / "стыки 1.xml"), DOCUMENT);
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером 127.0.0.1"));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_INFO, L"Файл успешно загружен."));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл успешно загружен.");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Информация");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_INFORMATION);
}

TEST_F(FtpUploadTest, ANestedDirectoryIsTakenFromTheRoot)
{
    fs::create_directories(root / "INTEGRATION" / "Bok_iznos");
    // The slash separates two levels, so the file has to land in Bok_iznos inside INTEGRATION.
    // With the last argument false, even a success shows no box.
    EXPECT_TRUE(UploadFileFTP(FromFsPath(file), L"127.0.0.1", L"INTEGRATION/Bok_iznos", L"grk", L"Ftp-Test-Secret", false));
    EXPECT_EQ(ReadBytes(root / "INTEGRATION" / "Bok_iznos" / "стыки 1.xml"), DOCUMENT);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(FtpUploadTest, EachFailureIsLoggedAndShownOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        std::wstring directory;
        std::wstring password;
        std::wstring line;
        std::wstring box;
    };
    // The two cases stop at different stages: the first logs in and then finds no directory, the
    // second never gets past the login, which is reported as a failed connection.
    const Case cases[] = {
        {"missing directory", L"NOWHERE", L"Ftp-Test-Secret", L"Не найден каталог на сервере",
         L"Не найден каталог на сервере.\nФайл не загружен."},
        {"wrong password", L"GAPS", L"wrong", L"Не удалось соединиться с ftp сервером 127.0.0.1",
         L"Не удалось соединиться с FTP сервером.\nФайл не загружен."},
    };
    for (const Case& c : cases)
    {
        // The log line is expected both times; the flag decides only whether the box appears.
        for (bool show : {true, false})
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(show);
            // Without clearing, the error line and box of the previous pass would still be there,
            // and the second pass could succeed on the records of the first.
            peers.Clear();
            boxes.Clear();
            EXPECT_FALSE(UploadFileFTP(FromFsPath(file), L"127.0.0.1", c.directory, L"grk", c.password, show));
            EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, c.line));
            EXPECT_FALSE(peers.Contains(LOG_LEVEL_INFO, L"Файл успешно загружен."));
            if (!show)
            {
                EXPECT_TRUE(boxes.GetBoxes().empty());
                continue;
            }
            ASSERT_EQ(boxes.GetBoxes().size(), 1u);
            EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
            EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
            EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
        }
    }
    // A missing directory is reported and must not be created on the server.
    EXPECT_FALSE(fs::exists(root / "NOWHERE"));
}

TEST_F(FtpUploadTest, AServerThatRefusesTheUploadStoresNothing)
{
    // In pyftpdlib's permission letters e, l and r allow changing directory, listing and
    // retrieving; storing needs w, which is left out. Login and the change to GAPS therefore work
    // and only the store is refused.
    const VFtpTestServer readOnly(root, USER, PASSWORD, "elr");
    peers.Set([&readOnly](VPeerSettings& settings) { settings.ftpPort = readOnly.GetPort(); });
    EXPECT_FALSE(UploadFileFTP(FromFsPath(file), L"127.0.0.1", L"GAPS", L"grk", L"Ftp-Test-Secret", true));
    // The logged connection proves that the failure comes from the upload step and not from the
    // login.
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером 127.0.0.1"));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось открыть выходной поток"));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть выходной поток.\nФайл не загружен.");
    EXPECT_TRUE(fs::is_empty(root / "GAPS"));
}

TEST_F(FtpUploadTest, ABlankServerOrAMissingFileStoresNothing)
{
    // A blank server ends the call silently: although boxes are asked for, there is neither a box
    // nor a log record.
    EXPECT_FALSE(UploadFileFTP(FromFsPath(file), L"  ", L"GAPS", L"grk", L"Ftp-Test-Secret", true));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(peers.Records().empty());

    EXPECT_FALSE(UploadFileFTP(FromFsPath(folder / "нет.xml"), L"127.0.0.1", L"GAPS", L"grk", L"Ftp-Test-Secret",
                               true));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось открыть файл для загрузки."));
    // The blank-server call left no box, so the single one counted here belongs to the missing
    // file.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось открыть файл для загрузки.");
    EXPECT_TRUE(fs::is_empty(root / "GAPS"));
}

TEST_F(FtpUploadTest, AServerThatIsNotThereIsAConnectionFailure)
{
    // This replaces the port set by the fixture, whose own server keeps running but is not
    // contacted.
    peers.Set([](VPeerSettings& settings) { settings.ftpPort = FreeLocalPort(); });
    EXPECT_FALSE(UploadFileFTP(FromFsPath(file), L"127.0.0.1", L"GAPS", L"grk", L"Ftp-Test-Secret", false));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось соединиться с ftp сервером 127.0.0.1"));
}

// A server that drips its greeting a byte at a time, sends a greeting without end or closes after
// it fails the upload by the client's own bounds.
TEST_F(FtpUploadTest, AHostileServerFailsTheUpload)
{
    struct Case
    {
        const char* name;
        VHostilePeer::VScript script;
        // The start of what the transfer library says, in the debug log.
        std::wstring reason;
    };
    // In FTP, "220-" opens a multi-line reply that ends with a line starting "220 ". The second
    // script follows it with 50000 letters and no line break, so not even its first line is
    // complete. The third greeting is valid, yet a close before login still counts as a failed
    // connection.
    const Case cases[] = {
        {"greeting dripped", {"220", " " + std::string(40, 'x') + "\r\n", {}, VHostilePeer::CLOSE, true}, L"FTP: "},
        {"greeting without end", {"220-" + std::string(50000, 'x'), "", {}, VHostilePeer::STALL, true}, L"FTP: "},
        {"closed after the greeting", {"220 ready\r\n", "", {}, VHostilePeer::CLOSE, true}, L"FTP: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VHostilePeer hostile(c.script);
        peers.Set([&hostile](VPeerSettings& settings) { settings.ftpPort = hostile.GetPort(); });
        peers.Clear();
        EXPECT_FALSE(UploadFileFTP(FromFsPath(file), L"127.0.0.1", L"GAPS", L"grk", L"Ftp-Test-Secret", false));
        EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Не удалось соединиться с ftp сервером 127.0.0.1"));
        EXPECT_TRUE(peers.Mentions(c.reason));
        EXPECT_FALSE(peers.Contains(LOG_LEVEL_INFO, L"Файл успешно загружен."));
    }
}

// The bytes of a document held in memory: the outcome is told by the result, nothing but the
// transfer library's reason is logged and no box is shown.
TEST_F(FtpUploadTest, ADocumentInMemoryIsStoredUnderItsCleanedNameAndTheOutcomeReturned)
{
    // The slash and the colon each become an underscore: "путь 1/2:3.xml" is stored as "путь
    // 1_2_3.xml". Left as it is, the slash would point into a subdirectory "путь 1".
    EXPECT_EQ(StoreDocumentFTP(DOCUMENT, L"путь 1/2:3.xml", L" 127.0.0.1 ", L"GAPS", L"grk", L"Ftp-Test-Secret"),
              VFtpStoreResult::STORED);
    EXPECT_EQ(ReadBytes(root / "GAPS" / "путь 1_2_3.xml"), DOCUMENT);

    const VFtpTestServer readOnly(root, USER, PASSWORD, "elr");
    // Each case carries its own port, so one loop can reach the full server, the read-only one or
    // a port where no server answers. The blank server name is paired with a working port, which
    // shows that the name alone causes NO_CONNECTION.
    const struct
    {
        const char* name;
        std::wstring server;
        std::wstring directory;
        std::wstring password;
        unsigned short port;
        VFtpStoreResult result;
    } cases[] = {
        {"missing directory", L"127.0.0.1", L"NOWHERE", L"Ftp-Test-Secret", server->GetPort(),
         VFtpStoreResult::NO_DIRECTORY},
        {"wrong password", L"127.0.0.1", L"GAPS", L"wrong", server->GetPort(), VFtpStoreResult::NO_CONNECTION},
        {"no server there", L"127.0.0.1", L"GAPS", L"Ftp-Test-Secret", FreeLocalPort(), VFtpStoreResult::NO_CONNECTION},
        {"blank server", L" ", L"GAPS", L"Ftp-Test-Secret", server->GetPort(), VFtpStoreResult::NO_CONNECTION},
        {"upload refused", L"127.0.0.1", L"GAPS", L"Ftp-Test-Secret", readOnly.GetPort(), VFtpStoreResult::NO_UPLOAD},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        peers.Set([&c](VPeerSettings& settings) { settings.ftpPort = c.port; });
        peers.Clear();
        EXPECT_EQ(StoreDocumentFTP(DOCUMENT, L"другой.xml", c.server, c.directory, L"grk", c.password), c.result);
        // An empty log passes too; the loop only forbids records above the debug level.
        for (const auto& record : peers.Records())
            EXPECT_EQ(record.first, LOG_LEVEL_DEBUG) << WStringToUtf8(record.second);
    }
    // The failing cases use a name different from the document stored at the start, so a file
    // found here could only come from one of them.
    EXPECT_FALSE(fs::exists(root / "GAPS" / "другой.xml"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
}
