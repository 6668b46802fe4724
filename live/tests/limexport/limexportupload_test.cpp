/*
 * Sends restriction records through VLiveLimExportUpload to a local HTTP server and a local FTP
 * server and checks where each record ended up. A record is offered to the web service first and
 * goes to FTP when that does not accept it, and a failure can make the rest of the batch skip a
 * receiver. StartBatch must be called before the records of a press, since it forgets the failures
 * of the previous one. The tests compare the record states, the received bytes and the lines of
 * export.log in their exact order.
 */
#include "live/limexport/limexportupload.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/tests/fixtures/hostilepeer.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/limexport/filelog.h"
#include "live/limexport/limexportrecord.h"
#include "live/limexport/restrictionxml.h"
#include "live/tests/fixtures/limexportfixture.h"
#include "uilib/tests/fixtures/ftptestserver.h"
#include "uilib/tests/fixtures/httptestserver.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

using VLines = std::vector<std::pair<int, std::wstring>>;

// '@' and ':' in the password: it never travels inside a URL.
const char* const PASSWORD = "Ftp@Se:cret";
// The same password in wide characters, as the upload targets take it and as the program log is
// searched for it.
const std::wstring WIDE_PASSWORD = L"Ftp@Se:cret";
// Written at debug level after every record, whatever its outcome, so it is part of each expected
// log.
const std::wstring SEPARATOR(58, L'-');
const std::string SERVICE = "/services/GRK";

// Gives the shape the service is expected to answer with: a root whose direct children are the
// code and the description. The log quotes both when a record is refused.
std::string Answer(const std::string& code, const std::string& description = "Принято")
{
    return "<?xml version=\"1.0\"?><answer><code>" + code + "</code><description>" + description +
           "</description></answer>";
}

// The operator's web service (scripted) and FTP server (pyftpdlib, the folder "GRK" in its root),
// and the folder of the ride, whose export.log the records write.
class LimExportUploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The upload looks for this folder and does not create it, as the case of the missing
        // folder shows; it has to be there before a record is sent.
        fs::create_directories(ftpRoot / "GRK");
        fs::create_directories(rideFolder);
        ftp = std::make_unique<VFtpTestServer>(ftpRoot, "grk", PASSWORD);
        // The FTP port comes from the peer settings and not from the address, so pointing the
        // upload at the test server means changing it here.
        peers.Set([this](VPeerSettings& settings) { settings.ftpPort = ftp->GetPort(); });
    }

    void TearDown() override
    {
        // Runs after every test, so the password may not appear in the program log or in
        // export.log on any path, failures included.
        EXPECT_FALSE(peers.Mentions(WIDE_PASSWORD));
        EXPECT_EQ(ReadBytes(LogPath()).find(PASSWORD), std::string::npos);
    }

    std::wstring ServiceAddress() const
    {
        return L"http://127.0.0.1:" + std::to_wstring(web.GetPort()) + Utf8ToWString(SERVICE);
    }
    // Both receivers complete.
    VLimExportTargets Targets() const { return {ServiceAddress(), L"127.0.0.1", L"grk", WIDE_PASSWORD, L"GRK"}; }

    fs::path LogPath() const { return rideFolder / "export.log"; }
    VLines LogLines() const { return ReadLogFileLines(LogPath()); }

    // One press of "Экспорт" over the records; their states as they end.
    std::vector<std::int32_t> ExportBatch(std::vector<VLiveLimExportRecord>& records, const VLimExportTargets& targets)
    {
        // One upload object serves the whole fixture. Without this call a service skipped in one
        // batch would stay skipped in the next.
        upload.StartBatch();
        std::vector<std::int32_t> states;
        for (VLiveLimExportRecord& record : records)
        {
            // The record is changed in place, so its state is read after the call. What failed for
            // one record is remembered for those after it.
            upload.ExportRecord(record, FromFsPath(rideFolder), targets);
            states.push_back(record.state);
        }
        return states;
    }

    std::vector<fs::path> FtpFiles() const
    {
        std::vector<fs::path> files;
        // The whole tree is searched, so a file that landed outside the expected folder is found
        // as well.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ftpRoot))
        {
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), ftpRoot));
        }
        // Paths relative to the server's root can be compared without knowing where the scratch
        // folder lies.
        return files;
    }

    // The expected bytes are the UTF-8 form of the document as it is, without the byte order mark
    // or changed line ends of the stored copies.
    static std::string Document(const VLiveLimExportRecord& record) { return WStringToUtf8(record.WriteKmXml()); }
    static std::wstring Start(const VLiveLimExportRecord& record)
    {
        return L"Экспорт отступления " + record.overstep->GetDescription();
    }

    // Stands first because the two paths below are built from it. It is also destroyed last, after
    // the server that works in it.
    VScratchFolder folder;
    const fs::path ftpRoot = folder / "ftp";
    const fs::path rideFolder = folder / "поездка";
    VPeerTestSettings peers;
    VHttpTestServer web;
    // Created in SetUp and not with the other members, because its root folder has to exist first.
    std::unique_ptr<VFtpTestServer> ftp;
    VLiveLimExportUpload upload;
};

TEST_F(LimExportUploadTest, ACodeOfZeroIsDeliveredByTheWebServiceAndNoFtpConnectionIsMade)
{
    web.SetAnswer(SERVICE, HttpAnswer(200, Answer("0")));
    std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1)};
    EXPECT_EQ(ExportBatch(records, Targets()), (std::vector<std::int32_t>{LIM_EXPORT_WEB_DONE}));

    const std::vector<VHttpTestRequest> requests = web.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The request carries the path alone; host and port are not part of its target.
    EXPECT_EQ(requests[0].target, SERVICE);
    EXPECT_EQ(requests[0].contentType, "text/xml;charset=utf-8");
    EXPECT_EQ(requests[0].body, Document(records[0]));
    // The full sequence for a success: start, address, result, separator. The absence of any FTP
    // line is part of the check.
    EXPECT_EQ(LogLines(), (VLines{{LOG_LEVEL_INFO, Start(records[0])},
                                  {LOG_LEVEL_INFO, L"Загрузка отступления на web-службу " + ServiceAddress()},
                                  {LOG_LEVEL_INFO, L"Отступление экспортировано через web-службу"},
                                  {LOG_LEVEL_DEBUG, SEPARATOR}}));
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_INFO, L"Отступление экспортировано через web-службу"));
    EXPECT_FALSE(peers.Mentions(L"ftp"));
    EXPECT_TRUE(FtpFiles().empty());
}

TEST_F(LimExportUploadTest, ARefusedRecordGoesToFtpAndTheRestOfTheBatchSkipsTheService)
{
    // A well-formed answer with a code other than 0 is a refusal, and its code and description
    // must turn up in the log line.
    web.SetAnswer(SERVICE, HttpAnswer(200, Answer("17", "Нет такого пути")));
    std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1, L"1"), MakeLimExportRecord(2, L"2")};
    EXPECT_EQ(ExportBatch(records, Targets()), (std::vector<std::int32_t>{LIM_EXPORT_FTP_DONE, LIM_EXPORT_FTP_DONE}));

    // Two records but one request: after the refusal the second record goes straight to FTP.
    EXPECT_EQ(web.GetRequests().size(), 1u);
    const std::wstring ftpStart = L"Загрузка отступления на ftp-сервер 127.0.0.1: имя пользователя grk; папка GRK";
    const VLines ftpLines = {{LOG_LEVEL_INFO, ftpStart},
                             {LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером 127.0.0.1"},
                             {LOG_LEVEL_INFO, L"Файл успешно загружен"},
                             {LOG_LEVEL_INFO, L"Отступление загружено на ftp-сервер"}};
    // The expected log is put together in order: for the first record the failed web attempt, for
    // the second the line that the service is skipped. The same four FTP lines follow in both
    // cases.
    VLines expected = {{LOG_LEVEL_INFO, Start(records[0])},
                       {LOG_LEVEL_INFO, L"Загрузка отступления на web-службу " + ServiceAddress()},
                       {LOG_LEVEL_ERROR, L"Отступление не экспортировано через web-службу: код 17 (Нет такого пути)"}};
    expected.insert(expected.end(), ftpLines.begin(), ftpLines.end());
    expected.push_back({LOG_LEVEL_DEBUG, SEPARATOR});
    expected.push_back({LOG_LEVEL_INFO, Start(records[1])});
    expected.push_back(
        {LOG_LEVEL_INFO, L"Загрузка отступления на web-службу пропущена по результатам предыдущих операций"});
    expected.insert(expected.end(), ftpLines.begin(), ftpLines.end());
    expected.push_back({LOG_LEVEL_DEBUG, SEPARATOR});
    EXPECT_EQ(LogLines(), expected);
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_ERROR, L"Отступление не экспортировано через web-службу: код 17 (Нет такого пути)"));
    for (const VLiveLimExportRecord& record : records)
        EXPECT_EQ(ReadBytes(ftpRoot / "GRK" / ToFsPath(MakeCleanKmXmlFileName(record))), Document(record));

    // The next press tries the service again.
    web.SetAnswer(SERVICE, HttpAnswer(200, Answer("0")));
    // The copy carries its state from the first batch, which does not keep it from being sent
    // again.
    std::vector<VLiveLimExportRecord> again = {records[1]};
    EXPECT_EQ(ExportBatch(again, Targets()), (std::vector<std::int32_t>{LIM_EXPORT_WEB_DONE}));
}

TEST_F(LimExportUploadTest, EachMissingSettingDisablesTheUploadWithItsLine)
{
    // Each row names one FTP setting by a pointer to member, which the loop empties while the
    // other three stay filled in.
    const struct
    {
        const char* name;
        std::wstring VLimExportTargets::*field;
        std::wstring line;
    } cases[] = {
        {"address", &VLimExportTargets::ftpAddress, L"Загрузка на ftp-сервер не возможна - не указан адрес"},
        {"directory", &VLimExportTargets::ftpDirectory,
         L"Загрузка на ftp-сервер не возможна - не указана папка назначения"},
        {"user", &VLimExportTargets::ftpUser, L"Загрузка на ftp-сервер не возможна - не указано имя пользователя"},
        {"password", &VLimExportTargets::ftpPassword, L"Загрузка на ftp-сервер не возможна - не указан пароль"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is appended to, so the lines of the previous case would otherwise stand in front
        // of those expected.
        fs::remove(LogPath());
        peers.Clear();
        VLimExportTargets targets = Targets();
        // Without a web address the upload moves on to FTP, where the missing setting is then
        // reported.
        targets.httpAddress.clear();
        // The member access c.field binds tighter than the pointer-to-member operator, so this
        // clears the field of targets that the case names.
        targets.*c.field = L"";
        std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1), MakeLimExportRecord(2)};
        // A missing setting gives the disabled state, not a failure, because nothing was
        // attempted.
        EXPECT_EQ(ExportBatch(records, targets), (std::vector<std::int32_t>{LIM_EXPORT_DISABLED, LIM_EXPORT_DISABLED}));
        const VLines one = {{LOG_LEVEL_INFO, Start(records[0])},
                            {LOG_LEVEL_ERROR, L"Загрузка на веб-службу не возможна - не указан адрес"},
                            {LOG_LEVEL_ERROR, c.line},
                            {LOG_LEVEL_DEBUG, SEPARATOR}};
        // The expected lines of one record simply repeat. A missing setting is reported for every
        // record and never turns into a skipped upload; both records share one overstep
        // description, so the start line fits both.
        VLines both = one;
        both.insert(both.end(), one.begin(), one.end());
        EXPECT_EQ(LogLines(), both);
        // The program log gets the errors here, while the start line and the separator appear in
        // export.log alone.
        EXPECT_EQ(peers.Records(), (VLines{{LOG_LEVEL_ERROR, L"Загрузка на веб-службу не возможна - не указан адрес"},
                                           {LOG_LEVEL_ERROR, c.line},
                                           {LOG_LEVEL_ERROR, L"Загрузка на веб-службу не возможна - не указан адрес"},
                                           {LOG_LEVEL_ERROR, c.line}}));
    }
    EXPECT_TRUE(web.GetRequests().empty());
    EXPECT_TRUE(FtpFiles().empty());
}

TEST_F(LimExportUploadTest, AnAnswerThatIsNoSuccessFailsOverToFtp)
{
    // Three texts tell the kinds of failure apart: an answer that came but cannot be parsed, no
    // usable answer at all, and a parsed answer that does not hold a success.
    const std::wstring malformed = L"Не удалось получить ответ web-службы (некорректный ответ): " + ServiceAddress();
    const std::wstring noAnswer = L"Не удалось получить ответ web-службы: " + ServiceAddress();
    const std::wstring noCode =
        L"Отступление не экспортировано через web-службу: код 1 (Не удалось получить корректный ответ web-службы)";
    // An HTTP status other than 200 loses even with code 0 in the body. The code is compared as a
    // whole text, so "0x1" is no success. When the root has no code child, code 1 takes its place,
    // and a missing description is replaced as well.
    const struct
    {
        const char* name;
        // The case with a NUL byte passes its length of 32 explicitly: 22 characters, the NUL and
        // the 9 of the closing tag. A plain literal would end at the NUL and repeat the first
        // case. The truncated answer announces 100 bytes and sends 8.
        VHttpTestAnswer answer;
        std::wstring line;
    } cases[] = {
        {"not well-formed", HttpAnswer(200, "<answer><code>0</code>"), malformed},
        {"no xml", HttpAnswer(200, "OK"), malformed},
        {"empty body", HttpAnswer(200, ""), malformed},
        {"a NUL byte", HttpAnswer(200, std::string("<answer><code>0</code>\0</answer>", 32)), malformed},
        {"status 500 with code 0", HttpAnswer(500, Answer("0")), noAnswer},
        {"status 404", HttpAnswer(404, Answer("0")), noAnswer},
        {"closed before the whole body", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<answer>", false}, noAnswer},
        {"code without digits", HttpAnswer(200, Answer("abc")),
         L"Отступление не экспортировано через web-службу: код abc (Принято)"},
        {"code only beginning with 0", HttpAnswer(200, Answer("0x1")),
         L"Отступление не экспортировано через web-службу: код 0x1 (Принято)"},
        {"empty code", HttpAnswer(200, Answer("")), L"Отступление не экспортировано через web-службу: код  (Принято)"},
        {"no code", HttpAnswer(200, "<answer><description>Принято</description></answer>"),
         L"Отступление не экспортировано через web-службу: код 1 (Принято)"},
        {"code deeper than the root's children", HttpAnswer(200, "<answer><result><code>0</code></result></answer>"),
         noCode},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(LogPath());
        // All cases store a file of the same name, so a file left from the case before could pass
        // for a new upload. The folder itself is made again because the upload needs it.
        fs::remove_all(ftpRoot / "GRK");
        fs::create_directories(ftpRoot / "GRK");
        web.SetAnswer(SERVICE, c.answer);
        std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1)};
        EXPECT_EQ(ExportBatch(records, Targets()), (std::vector<std::int32_t>{LIM_EXPORT_FTP_DONE}));
        const VLines lines = LogLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], (std::pair<int, std::wstring>{LOG_LEVEL_ERROR, c.line}));
        // The last line is the separator, so the FTP result is the one before it.
        EXPECT_EQ(lines[lines.size() - 2],
                  (std::pair<int, std::wstring>{LOG_LEVEL_INFO, L"Отступление загружено на ftp-сервер"}));
        EXPECT_EQ(ReadBytes(ftpRoot / "GRK" / ToFsPath(MakeCleanKmXmlFileName(records[0]))), Document(records[0]));
    }
}

// The test server serves nobody after a stall: this case has it to itself.
TEST_F(LimExportUploadTest, AStalledServiceIsGivenUpAndTheRecordGoesToFtp)
{
    // The answer is the truncated one of the previous test, but here the flag is true: the
    // connection stays open and silent, so the upload has to give up by itself.
    web.SetAnswer(SERVICE, {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<answer>", true});
    std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1)};
    EXPECT_EQ(ExportBatch(records, Targets()), (std::vector<std::int32_t>{LIM_EXPORT_FTP_DONE}));
    const VLines lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    // A stall is reported with the same text as a connection closed too early.
    EXPECT_EQ(lines[2],
              (std::pair<int, std::wstring>{LOG_LEVEL_ERROR, L"Не удалось получить ответ web-службы: " + ServiceAddress()}));
}

TEST_F(LimExportUploadTest, TheAddressFormsThatArePostedAndThoseRefused)
{
    web.SetAnswer(SERVICE, HttpAnswer(200, Answer("0")));
    const std::wstring port = std::to_wstring(web.GetPort());
    // An address without a scheme gets the http one in front, and a scheme is accepted in capitals
    // and kept as typed. Only the beginning counts, so https inside a query does no harm, while
    // https or ftp as the real scheme is refused.
    const struct
    {
        std::wstring address;
        // Empty: refused without a request.
        std::wstring posted;
    } cases[] = {
        {L"127.0.0.1:" + port + L"/services/GRK", L"http://127.0.0.1:" + port + L"/services/GRK"},
        {L"http://127.0.0.1:" + port + L"/services/GRK?wsdl", L"http://127.0.0.1:" + port + L"/services/GRK?wsdl"},
        {L"HTTP://127.0.0.1:" + port + L"/services/GRK", L"HTTP://127.0.0.1:" + port + L"/services/GRK"},
        {L"127.0.0.1:" + port + L"/services/GRK?back=https://x", L"http://127.0.0.1:" + port + L"/services/GRK?back=https://x"},
        {L"https://127.0.0.1:" + port + L"/services/GRK", L""},
        {L"ftp://127.0.0.1:" + port + L"/services/GRK", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.address));
        fs::remove(LogPath());
        // The server collects requests over all cases, so each case looks at the growth and not at
        // the total.
        const std::size_t requestsBefore = web.GetRequests().size();
        VLimExportTargets targets = Targets();
        targets.httpAddress = c.address;
        std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1)};
        const std::vector<std::int32_t> states = ExportBatch(records, targets);
        const VLines lines = LogLines();
        ASSERT_GE(lines.size(), 2u);
        // A refused address sends no request and writes no line about a web upload, so the error
        // already stands at index 1. The record then goes to FTP like after any other web failure.
        if (c.posted.empty())
        {
            EXPECT_EQ(states, (std::vector<std::int32_t>{LIM_EXPORT_FTP_DONE}));
            EXPECT_EQ(lines[1],
                      (std::pair<int, std::wstring>{LOG_LEVEL_ERROR, L"Адрес веб-службы не поддерживается: " + c.address}));
            EXPECT_EQ(web.GetRequests().size(), requestsBefore);
            continue;
        }
        EXPECT_EQ(states, (std::vector<std::int32_t>{LIM_EXPORT_WEB_DONE}));
        EXPECT_EQ(lines[1], (std::pair<int, std::wstring>{LOG_LEVEL_INFO, L"Загрузка отступления на web-службу " + c.posted}));
        ASSERT_EQ(web.GetRequests().size(), requestsBefore + 1);
        // The recorded target is the bare path also for the addresses that carry a query.
        EXPECT_EQ(web.GetRequests().back().target, SERVICE);
    }
}

TEST_F(LimExportUploadTest, AServiceThatIsNotThereFailsOverToFtp)
{
    VLimExportTargets targets = Targets();
    // The port is free, so the connection itself fails. This is a third kind of failure, with its
    // own text.
    targets.httpAddress = L"http://127.0.0.1:" + std::to_wstring(FreeLocalPort()) + L"/services/GRK";
    std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1), MakeLimExportRecord(2, L"2")};
    EXPECT_EQ(ExportBatch(records, targets), (std::vector<std::int32_t>{LIM_EXPORT_FTP_DONE, LIM_EXPORT_FTP_DONE}));
    const VLines lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], (std::pair<int, std::wstring>{LOG_LEVEL_ERROR, L"Не удалось соединиться с web-службой: " +
                                                                           targets.httpAddress}));
    // The skip line appears once: the first record meets the failure and the second one passes the
    // service by.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::pair<int, std::wstring>{
                             LOG_LEVEL_INFO, L"Загрузка отступления на web-службу пропущена по результатам предыдущих операций"}),
              1);
}

TEST_F(LimExportUploadTest, TheFileArrivesByteForByteUnderTheCleanedName)
{
    // The way name holds a path separator and a colon; a port and a scheme in the address are
    // not used, the FTP port being the peer settings'.
    std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1, L"II/3:a")};
    VLimExportTargets targets = Targets();
    targets.httpAddress.clear();
    // The 2121 is not the port of the test server, so an upload that used it would not arrive
    // there.
    targets.ftpAddress = L"ftp://127.0.0.1:2121/";
    EXPECT_EQ(ExportBatch(records, targets), (std::vector<std::int32_t>{LIM_EXPORT_FTP_DONE}));
    const std::wstring name = MakeCleanKmXmlFileName(records[0]);
    EXPECT_EQ(name.find_first_of(L"/:"), std::wstring::npos);
    // The exact list shows that the slash in the way name led to no extra folder and that no
    // second file was left behind.
    EXPECT_EQ(FtpFiles(), (std::vector<fs::path>{fs::path("GRK") / ToFsPath(name)}));
    EXPECT_EQ(ReadBytes(ftpRoot / "GRK" / ToFsPath(name)), Document(records[0]));
}

TEST_F(LimExportUploadTest, FtpFailuresEndWithTheirLinesAndOnlyAnUnreachableServerIsSkippedAfterwards)
{
    // Leaves the client without a greeting, which must end like a failed connection and not hold
    // up the export.
    const VHostilePeer silent({"", "", {}, VHostilePeer::STALL, true});
    // A failed login counts as a failed connection, and both make the next record skip FTP. A
    // missing folder does not: the second record connects again and gets the same error.
    const struct
    {
        const char* name;
        std::wstring password;
        std::wstring directory;
        unsigned short port;
        // The lines after the FTP upload's first one, for each record.
        VLines first;
        // Skipping is an information line and stands in place of the connection lines, not beside
        // them.
        VLines second;
    } cases[] = {
        {"wrong password", L"wrong", L"GRK", ftp->GetPort(),
         {{LOG_LEVEL_ERROR, L"Не удалось соединиться с ftp-сервером 127.0.0.1"}},
         {{LOG_LEVEL_INFO, L"Загрузка отступления на ftp-сервер пропущена по результатам предыдущих операций"}}},
        {"silent server", WIDE_PASSWORD, L"GRK", silent.GetPort(),
         {{LOG_LEVEL_ERROR, L"Не удалось соединиться с ftp-сервером 127.0.0.1"}},
         {{LOG_LEVEL_INFO, L"Загрузка отступления на ftp-сервер пропущена по результатам предыдущих операций"}}},
        {"missing folder", WIDE_PASSWORD, L"NOWHERE", ftp->GetPort(),
         {{LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером 127.0.0.1"},
          {LOG_LEVEL_ERROR, L"Не найден каталог на сервере"}},
         {{LOG_LEVEL_INFO, L"Установлено соединение с ftp-сервером 127.0.0.1"},
          {LOG_LEVEL_ERROR, L"Не найден каталог на сервере"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(LogPath());
        // Each case brings its own port, so the setting made in SetUp is replaced every time.
        peers.Set([&c](VPeerSettings& settings) { settings.ftpPort = c.port; });
        VLimExportTargets targets = Targets();
        targets.httpAddress.clear();
        targets.ftpPassword = c.password;
        targets.ftpDirectory = c.directory;
        std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1), MakeLimExportRecord(2, L"2")};
        // The skipped record also ends as failed and not as disabled, since the settings are
        // complete.
        EXPECT_EQ(ExportBatch(records, targets), (std::vector<std::int32_t>{LIM_EXPORT_FAILED, LIM_EXPORT_FAILED}));
        const std::wstring ftpStart =
            L"Загрузка отступления на ftp-сервер 127.0.0.1: имя пользователя grk; папка " + c.directory;
        VLines expected;
        // The lines are built record by record. With the wrong password the first record gives
        // start, web error, FTP start, connection error, failure and separator; the second has the
        // skip line in place of the FTP start and the connection error.
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            expected.push_back({LOG_LEVEL_INFO, Start(records[i])});
            expected.push_back({LOG_LEVEL_ERROR, L"Загрузка на веб-службу не возможна - не указан адрес"});
            const VLines& lines = i == 0 ? c.first : c.second;
            // A skipped upload has no start line.
            if (lines.front().second.find(L"пропущена") == std::wstring::npos)
                expected.push_back({LOG_LEVEL_INFO, ftpStart});
            expected.insert(expected.end(), lines.begin(), lines.end());
            // This closing error follows every failed FTP attempt, the skipped one included.
            expected.push_back({LOG_LEVEL_ERROR, L"Не удалось загрузить отступление на ftp-сервер"});
            expected.push_back({LOG_LEVEL_DEBUG, SEPARATOR});
        }
        EXPECT_EQ(LogLines(), expected);
    }
    EXPECT_TRUE(FtpFiles().empty());
}

TEST_F(LimExportUploadTest, AServerThatRefusesTheFileFailsTheRecord)
{
    // In pyftpdlib's letters e, l and r allow changing the folder, listing and reading, but not
    // storing. Login and folder change therefore succeed and the upload fails when the file is
    // opened. It is a second server over the same root, with its own port.
    const VFtpTestServer readOnly(ftpRoot, "grk", PASSWORD, "elr");
    peers.Set([&readOnly](VPeerSettings& settings) { settings.ftpPort = readOnly.GetPort(); });
    VLimExportTargets targets = Targets();
    targets.httpAddress.clear();
    std::vector<VLiveLimExportRecord> records = {MakeLimExportRecord(1)};
    EXPECT_EQ(ExportBatch(records, targets), (std::vector<std::int32_t>{LIM_EXPORT_FAILED}));
    const VLines lines = LogLines();
    // The seven lines are start, web error, FTP start, connected, the stream error, the failure
    // and the separator, which puts the stream error at index 4.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], (std::pair<int, std::wstring>{LOG_LEVEL_ERROR, L"Не удалось открыть выходной поток"}));
    EXPECT_TRUE(FtpFiles().empty());
}

TEST_F(LimExportUploadTest, WithoutALogFolderTheLinesGoToTheProgramLogOnly)
{
    web.SetAnswer(SERVICE, HttpAnswer(200, Answer("0")));
    VLiveLimExportRecord record = MakeLimExportRecord(1);
    // The batch is run by hand because ExportBatch always passes the ride's folder, and here the
    // folder has to be empty.
    upload.StartBatch();
    upload.ExportRecord(record, L"", Targets());
    EXPECT_EQ(record.state, LIM_EXPORT_WEB_DONE);
    EXPECT_TRUE(peers.Contains(LOG_LEVEL_INFO, L"Отступление экспортировано через web-службу"));
    // The ride's folder exists all the same, so a log written there by mistake would be seen.
    EXPECT_FALSE(fs::exists(LogPath()));
}

} // namespace
