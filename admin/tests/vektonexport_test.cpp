/*
 * Runs the export end to end: trips are entered in a test database, a template written to the
 * scratch folder is loaded into a report builder, and the export writes its files to the folder
 * out and offers them to a web service or an FTP server on this machine. Context() hands the
 * export the fixture's database, selection and callbacks, and the callbacks record their calls in
 * the fixture for the test to read afterwards. Enter() has to come before the export, because the
 * selection is empty until then, and options and peer settings are in place before it too. Results
 * are read from the written files, the bodies the service received, the files under the FTP root
 * and the recorded message boxes.
 */
#include "admin/vektonexport.h"

#include "admin/reportforms.h"
#include "admin/tests/tripcommandtest.h"
#include "admin/tests/webservicepeer.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/trips/triploading.h"
#include "grlib/reports/preview.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/tests/fixtures/ftptestserver.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The FTP server is created with the first password, which the template also names; tests put the
// second into the option FTP_PASSWORD. The two differ so that an upload depends on which one is
// used, and so that each can be searched for by itself in logs and boxes.
const std::wstring PASSWORD = L"Секрет-шаблона-7";
const std::wstring OPTION_PASSWORD = L"Секрет-настроек-9";

// Counts the previews; every answer keeps all rows.
class CountingPreview : public VPreview
{
public:
    explicit CountingPreview(int& shows) : shows(shows) {}
    bool ShowPreview(const std::wstring&, const VIBDataHandlerParameter&, const std::wstring&) override
    {
        ++shows;
        return true;
    }
    std::vector<bool> GetSelection() override { return {}; }

private:
    // A reference to the fixture's counter, so the count is still there after the export has
    // dropped its preview object.
    int& shows;
};

// The selected trips entered in the database, the operator's web service and FTP server on
// 127.0.0.1, and export templates that are their own preview stylesheets.
// The way sections of the trips begin where the fixture way does, at km 10.
class VektonExportTest : public VTripCommandTest
{
protected:
    VektonExportTest()
    {
        // The peers answer at once; the longer read deadline only keeps a busy machine from
        // turning a slow answer into a fallback.
        peers.Set(
            [this](VPeerSettings& s)
            {
                // The members are constructed before this body runs, so the server already exists
                // and its port can be asked for.
                s.ftpPort = ftp.GetPort();
                s.readTimeout = std::chrono::seconds(5);
            });
    }

    // The trips from 10500, each of its length (the last one given for the rest).
    void Enter(const std::vector<std::string>& names, const std::vector<double>& lengths = {1000})
    {
        std::vector<VFileName> entering;
        for (std::size_t n = 0; n < names.size(); ++n)
        {
            const std::wstring path = Path(names[n]);
            // The index stops at the last length: lengths {1000, 3000} with three names gives
            // 1000, 3000, 3000. The list must therefore hold at least one value. The second
            // argument is n + 1, so trips entered together are not built from the same seed.
            WriteMeasurementTrip(path, MeasurementTripSpec(lengths[std::min(n, lengths.size() - 1)], n + 1));
            entering.emplace_back(path);
        }
        std::vector<VFileName> loaded;
        const std::wstring errors = LoadTrailsToDatabase(db.GetDatabase(), entering, false, false, {3}, loaded,
                                                         QuietProgressFactory());
        // A failed assertion leaves only this helper, not the test, and the selection then stays
        // empty.
        ASSERT_EQ(loaded.size(), names.size()) << WStringToUtf8(errors);
        // The selection takes the bare names, without the folder, which is also the form the
        // exported rows show.
        for (const std::string& name : names)
            selection.trips.push_back(Utf8ToWString(name));
    }

    // The template file; http and ftp are the addresses it names, extra more of the report's text.
    std::wstring Template(const std::wstring& http, const std::wstring& ftpServer, const std::string& outFile = "v.xml",
                          const std::string& extra = "")
    {
        // The document is a stylesheet whose named template holds the data: as the preview's
        // stylesheet the template lists the trips of the document it is applied to.
        const std::string text =
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
            "<xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><body>"
            "<xsl:for-each select='//trip'><p><xsl:value-of select='.'/></p></xsl:for-each></body></html>"
            "</xsl:template><xsl:template name='data'><report name='Выгрузка' out_file='" + outFile +
            "' http_address='" + WStringToUtf8(http) + "' ftp_address='" + WStringToUtf8(ftpServer) +
            "' ftp_directory='in' ftp_user='vekton' ftp_password='" + WStringToUtf8(PASSWORD) +
            "'><part>%PART_NUMBER%</part><QUERY sql='select t.filename as filename, w.start_km as start_km from "
            "(%SQL_WAY_SECTIONS%) w, msr_trail t where t.id in (%SQL_TRAILS%)' preview='filename=Файл'>"
            "<trip km='%start_km%'>%filename%</trip></QUERY>" + extra + "</report></xsl:template></xsl:stylesheet>";
        // One fixed name, so every call replaces the template before it, and a builder has to load
        // it before the next call. The arguments go into single-quoted attributes without
        // escaping, so they must not hold an apostrophe or markup characters. An empty address
        // leaves an empty attribute, which is how tests switch off a way of delivery.
        const fs::path path = folder / "export.xml";
        ::WriteBytes(path, text);
        return FromFsPath(path);
    }

    // The callbacks capture the fixture itself, so a context must not outlive its test; the tests
    // pass it straight into the export call.
    VReportContext Context()
    {
        VReportContext context;
        context.database = db.GetDatabase();
        context.progress = windows.Factory();
        context.readSelection = [this]
        {
            ++selectionReads;
            return selection;
        };
        context.services.newPreview = [this](wxWindow* parent)
        {
            // Made handlers are counted apart from shown previews, so a test can tell one handler
            // used once from several handlers made for several files.
            ++handlers;
            previewParents.push_back(parent);
            return std::make_shared<CountingPreview>(previews);
        };
        context.services.showUploadPreview = [this](wxWindow*, const std::string& html, const std::wstring& title)
        {
            // The answer is read when the preview is shown, not when the context is built.
            uploadPreviews.emplace_back(html, title);
            return uploadAnswer;
        };
        return context;
    }

    // Gives the regular files only, so the empty folder "in", which exists from the start, does
    // not count as an upload. Sorting is needed because directory iteration has no defined order.
    std::vector<fs::path> FtpFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(ftpRoot))
            if (entry.is_regular_file())
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // No log line and no box since the start holds a password.
    void ExpectNoPassword() const
    {
        for (const std::wstring& secret : {PASSWORD, OPTION_PASSWORD})
        {
            EXPECT_FALSE(peers.Mentions(secret));
            for (const VMessageBox& box : boxes.GetBoxes())
            {
                EXPECT_EQ(box.text.find(secret), std::wstring::npos) << WStringToUtf8(box.text);
                EXPECT_EQ(box.caption.find(secret), std::wstring::npos);
            }
        }
    }

    VPeerTestSettings peers;
    // Made before the server, which serves the root from its start.
    static fs::path Made(const fs::path& path)
    {
        fs::create_directories(path);
        return path;
    }
    // Made() creates both levels and gives back "ftp/in"; parent_path() steps up to "ftp", so the
    // served root already holds the directory that the template names in ftp_directory. This
    // member must stay above the server, since members are initialised in the order of their
    // declaration.
    fs::path ftpRoot = Made(folder / "ftp" / "in").parent_path();
    fs::path out = Made(folder / "out");
    VFtpTestServer ftp{ftpRoot, "vekton", WStringToUtf8(PASSWORD)};
    VWebServicePeer service{folder / "service"};
    VReportSelection selection{{}, L"", L"Направление 90001"};
    int selectionReads = 0;
    int handlers = 0;
    int previews = 0;
    std::vector<wxWindow*> previewParents;
    std::vector<std::pair<std::string, std::wstring>> uploadPreviews;
    // True lets the file go out after the upload preview, false is the user's cancel.
    bool uploadAnswer = true;
};

// The template names an FTP server as well, yet a service that accepts the file ends the delivery:
// nothing reaches the FTP root and no box is shown.
TEST_F(VektonExportTest, WebServiceTakesTheWrittenFileByteForByte)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    const VScopedExportOption password(L"FTP_PASSWORD", OPTION_PASSWORD);
    VXMLReportBuilder builder(false);
    builder.Load(Template(service.GetAddress(), L"127.0.0.1"));
    RunVektonExport(builder, FromFsPath(out), Context());
    const std::string written = ::ReadBytes(out / "v.xml");
    EXPECT_NE(written.find("<trip km=\"10\">a.t6f</trip>"), std::string::npos) << written;
    // The template carries the FTP password as an attribute of its report element; that must not
    // pass into the document sent out.
    EXPECT_EQ(written.find(WStringToUtf8(PASSWORD)), std::string::npos);
    ASSERT_EQ(service.GetBodies().size(), 1u);
    EXPECT_EQ(service.GetBodies()[0], written);
    EXPECT_TRUE(FtpFiles().empty());
    EXPECT_TRUE(uploadPreviews.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(selectionReads, 1);
    EXPECT_EQ(handlers, 1);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
    ExpectNoPassword();
}

// With the service unreachable the same file goes by FTP. The option holds a different password
// from the one the server was created with, so the template's own password has to be the one that
// counts.
TEST_F(VektonExportTest, ClosedWebServiceFallsBackToFtp)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    const VScopedExportOption password(L"FTP_PASSWORD", OPTION_PASSWORD);
    VXMLReportBuilder builder(false);
    // A port taken as free at this moment stands for a service that is down.
    const std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(FreeLocalPort()) + L"/service";
    builder.Load(Template(closed, L"127.0.0.1"));
    RunVektonExport(builder, FromFsPath(out), Context());
    // Asserted before the bytes are compared, so that an absent upload is reported as such. The
    // subfolder comes from ftp_directory.
    ASSERT_EQ(FtpFiles(), std::vector<fs::path>{ftpRoot / "in" / "v.xml"});
    EXPECT_EQ(::ReadBytes(ftpRoot / "in" / "v.xml"), ::ReadBytes(out / "v.xml"));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    // Delivery by FTP is confirmed to the user, while the web service's success stays silent.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл успешно загружен.");
    ExpectNoPassword();
}

// Building and sending are separate: with both addresses empty the file is still written, and the
// lack of a destination is no error to report.
TEST_F(VektonExportTest, WithoutAddressesNothingIsSentOrShown)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    VXMLReportBuilder builder(false);
    builder.Load(Template(L"", L""));
    RunVektonExport(builder, FromFsPath(out), Context());
    EXPECT_TRUE(fs::exists(out / "v.xml"));
    EXPECT_TRUE(service.GetBodies().empty());
    EXPECT_TRUE(FtpFiles().empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A cancelled preview is not a failed delivery: the file stays on disk and the FTP server named in
// the template is not tried instead.
TEST_F(VektonExportTest, PreviewComesFirstAndItsCancelKeepsTheFileUnsent)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Да");
    // The cancel has to come first, because the service keeps its bodies over both passes: 0 after
    // the cancel, then 1 after the consent. In the other order the cancelled pass would still find
    // the 1 of the pass before.
    for (const bool answer : {false, true})
    {
        uploadAnswer = answer;
        VXMLReportBuilder builder(false);
        builder.Load(Template(service.GetAddress(), L"127.0.0.1"));
        RunVektonExport(builder, FromFsPath(out), Context());
        EXPECT_TRUE(fs::exists(out / "v.xml"));
        EXPECT_EQ(service.GetBodies().size(), answer ? 1u : 0u);
    }
    ASSERT_EQ(uploadPreviews.size(), 2u);
    EXPECT_EQ(uploadPreviews[0].second, L"Выгрузка");
    // The template served as stylesheet for the document made from it, so the one trip row became
    // one paragraph.
    EXPECT_NE(uploadPreviews[0].first.find("<html><body><p>a.t6f</p></body></html>"), std::string::npos)
        << uploadPreviews[0].first;
    EXPECT_TRUE(FtpFiles().empty());
}

// A plain XML template, no stylesheet and none of its name in the program's xsl folder: the
// preview shows the document as text and the file goes on its way, no box.
TEST_F(VektonExportTest, ATemplateWithoutAStylesheetPreviewsTheDocumentItself)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Да");
    const fs::path path = folder / "plain.xml";
    ::WriteBytes(path, "<trips><report service='1' name='Простая' out_file='p.xml' http_address='" +
                           WStringToUtf8(service.GetAddress()) +
                           "'/><QUERY sql='select t.filename as f from msr_trail t where t.id in (%SQL_TRAILS%)'>"
                           "<trip>%f%</trip></QUERY></trips>");
    VXMLReportBuilder builder(false);
    builder.Load(FromFsPath(path));
    RunVektonExport(builder, FromFsPath(out), Context());
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    ASSERT_EQ(uploadPreviews.size(), 1u);
    EXPECT_EQ(uploadPreviews[0].second, L"Простая");
    EXPECT_NE(uploadPreviews[0].first.find("<pre>"), std::string::npos) << uploadPreviews[0].first;
    // The tags must arrive escaped, otherwise the HTML view would take them as unknown elements
    // and show only their text.
    EXPECT_NE(uploadPreviews[0].first.find("&lt;trip&gt;a.t6f&lt;/trip&gt;"), std::string::npos)
        << uploadPreviews[0].first;
    ASSERT_EQ(service.GetBodies().size(), 1u);
    EXPECT_EQ(service.GetBodies()[0], ::ReadBytes(out / "p.xml"));
}

// The limit of 0 is exceeded by any file with content, so no large document is needed. The refusal
// holds for both ways of delivery: there is no fallback to FTP, and the written file stays where
// it is.
TEST_F(VektonExportTest, FileOverTheLimitIsNotSent)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    const VScopedExportOption limit(L"MAX_EXPORT_FILE_SIZE", L"0");
    VXMLReportBuilder builder(false);
    builder.Load(Template(service.GetAddress(), L"127.0.0.1"));
    RunVektonExport(builder, FromFsPath(out), Context());
    EXPECT_TRUE(fs::exists(out / "v.xml"));
    EXPECT_TRUE(service.GetBodies().empty());
    EXPECT_TRUE(FtpFiles().empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Размер файла превышает допустимый.");
}

// The export does not create its target folder. Opening the file fails, the exception carries the
// full path, and nothing is sent.
TEST_F(VektonExportTest, UnwritableFileFailsNamingIt)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    VXMLReportBuilder builder(false);
    builder.Load(Template(service.GetAddress(), L"127.0.0.1"));
    const fs::path missing = folder / "missing";
    try
    {
        RunVektonExport(builder, FromFsPath(missing), Context());
        ADD_FAILURE() << "written";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "Не удалось открыть файл (" + (missing / "v.xml").string() + ")");
    }
    EXPECT_TRUE(service.GetBodies().empty());
    // The failure must also close the transaction the export worked in.
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// A trip from 10500 over 2000 m: the kilometres 10 (from 10001), 11 (from 11001) and 12 (from
// 12001 to 13200) of the fixture way.
TEST_F(VektonExportTest, ByKilometresBuildsAndSendsOneFilePerKilometre)
{
    // 10500 plus 2000 m ends at 12500, past 12001, so the trip reaches into a third kilometre.
    Enter({"a.t6f"}, {2000});
    VXMLReportBuilder builder(false);
    // The part number in the file name keeps the files apart; with a fixed name every kilometre
    // would overwrite the one before.
    builder.Load(Template(service.GetAddress(), L"127.0.0.1", "km_%PART_NUMBER%.xml"));
    RunVektonExportByKm(builder, FromFsPath(out), Context());
    ASSERT_EQ(service.GetBodies().size(), 3u);
    // Parts count from 0 along the way and are sent in that order: k = 1 is the second body, the
    // file km_1.xml, part 1 and kilometre 11.
    for (int k = 0; k < 3; ++k)
    {
        const std::string written = ::ReadBytes(out / ("km_" + std::to_string(k) + ".xml"));
        EXPECT_EQ(service.GetBodies()[std::size_t(k)], written);
        EXPECT_NE(written.find("<part>" + std::to_string(k) + "</part>"), std::string::npos) << written;
        EXPECT_NE(written.find("<trip km=\"" + std::to_string(10 + k) + "\">a.t6f</trip>"), std::string::npos)
            << written;
    }
    // The user is asked about the rows once for the whole run, not once for each of the three
    // files.
    EXPECT_EQ(handlers, 1);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(uploadPreviews.empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// Files that arrive neither by the service nor by FTP are gathered and named together in one box
// at the end, instead of one box per kilometre.
TEST_F(VektonExportTest, ByKilometresNamesTheFilesThatDidNotArrive)
{
    Enter({"a.t6f"}, {2000});
    const VScopedExportOption password(L"FTP_PASSWORD", OPTION_PASSWORD);
    const std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(FreeLocalPort()) + L"/service";
    VXMLReportBuilder builder(false);
    // Replaces the port set by the fixture's constructor, so that the fallback finds no server
    // either.
    peers.Set([](VPeerSettings& s) { s.ftpPort = FreeLocalPort(); });
    builder.Load(Template(closed, L"127.0.0.1", "km_%PART_NUMBER%.xml"));
    RunVektonExportByKm(builder, FromFsPath(out), Context());
    EXPECT_TRUE(FtpFiles().empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    const std::wstring o = FromFsPath(out);
    // The first number counts the undelivered files, the second all the kilometres of the run; the
    // paths follow in the order of the kilometres.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не переданы файлы (3 из 3):\n" + o + L"/km_0.xml\n" + o + L"/km_1.xml\n" + o +
                                            L"/km_2.xml");
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(fs::exists(out / ("km_" + std::to_string(k) + ".xml")));
    ExpectNoPassword();
}

// A selection that covers no kilometre is no error: no file, no request and no box.
TEST_F(VektonExportTest, ByKilometresWithoutCoveredKilometresBuildsNothing)
{
    Enter({"a.t6f"});
    // Enter() put a.t6f into both the database and the selection; naming another trip here leaves
    // the database filled but nothing in it selected.
    selection.trips = {L"not-entered.t6f"};
    VXMLReportBuilder builder(false);
    builder.Load(Template(service.GetAddress(), L"127.0.0.1", "km_%PART_NUMBER%.xml"));
    RunVektonExportByKm(builder, FromFsPath(out), Context());
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_TRUE(service.GetBodies().empty());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// A web service that does not take the file and no FTP server to try: the user is told which
// file was not sent.
TEST_F(VektonExportTest, FileTheWebServiceDidNotTakeIsNamed)
{
    Enter({"a.t6f"});
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    const VScopedExportOption password(L"FTP_PASSWORD", OPTION_PASSWORD);
    // The service still receives the file but answers with an error, which counts as not delivered
    // just like a closed port.
    service.SetAnswer("<Error>Отказано</Error>");
    const std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(FreeLocalPort()) + L"/service";
    for (const std::wstring& address : {service.GetAddress(), closed})
    {
        // The recorder adds up its boxes, so without clearing the second pass would find 2 instead
        // of 1.
        boxes.Clear();
        VXMLReportBuilder builder(false);
        builder.Load(Template(address, L""));
        RunVektonExport(builder, FromFsPath(out), Context());
        EXPECT_TRUE(fs::exists(out / "v.xml"));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << WStringToUtf8(address);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Файл " + FromFsPath(out / "v.xml") + L" не передан");
    }
    // The one body comes from the first pass, where the service received the file and refused it;
    // the closed address adds none.
    EXPECT_EQ(service.GetBodies().size(), 1u);
    EXPECT_TRUE(FtpFiles().empty());
    ExpectNoPassword();
}

// Trip a from 10500 over 1000 m covers the kilometres 10 (10001 to 11001) and 11 (11001 to
// 12001), trip b from 10500 over 3000 m also 12 (12001 to 13200) and 13 (13200 to 14100): four
// kilometres, each once and along the way, each file naming both trips of the one way.
TEST_F(VektonExportTest, ByKilometresOverTwoTripsTakesTheKilometresOfBoth)
{
    // Trip a ends at 11500, inside kilometre 11, and trip b at 13500, inside kilometre 13.
    Enter({"a.t6f", "b.t6f"}, {1000, 3000});
    VXMLReportBuilder builder(false);
    builder.Load(Template(service.GetAddress(), L"127.0.0.1", "km_%PART_NUMBER%.xml"));
    RunVektonExportByKm(builder, FromFsPath(out), Context());
    ASSERT_EQ(service.GetBodies().size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        const std::string written = ::ReadBytes(out / ("km_" + std::to_string(k) + ".xml"));
        EXPECT_EQ(service.GetBodies()[std::size_t(k)], written);
        const std::string km = std::to_string(10 + k);
        EXPECT_NE(written.find("<part>" + std::to_string(k) + "</part>"), std::string::npos) << written;
        // The template's query pairs each section with each selected trip without comparing
        // positions, so the files of kilometres 12 and 13 name a.t6f too, although that trip ends
        // before them.
        EXPECT_NE(written.find("<trip km=\"" + km + "\">a.t6f</trip><trip km=\"" + km + "\">b.t6f</trip>"),
                  std::string::npos)
            << written;
    }
    // A fifth file would mean that a kilometre shared by both trips was taken twice.
    EXPECT_FALSE(fs::exists(out / "km_4.xml"));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// The second kilometre's query divides by zero: the first file, which did not arrive, is named
// before the failure goes on.
TEST_F(VektonExportTest, ByKilometresNamesTheUndeliveredFilesWhenALaterKilometreFails)
{
    Enter({"a.t6f"}, {2000});
    const VScopedExportOption password(L"FTP_PASSWORD", OPTION_PASSWORD);
    const std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(FreeLocalPort()) + L"/service";
    VXMLReportBuilder builder(false);
    peers.Set([](VPeerSettings& s) { s.ftpPort = FreeLocalPort(); });
    // Part 0 gives 1 / (0 - 1) = -1 and is built; part 1 gives 1 / (1 - 1) and fails in the
    // engine; part 2 is not reached.
    builder.Load(Template(closed, L"127.0.0.1", "km_%PART_NUMBER%.xml",
                          "<QUERY sql='select 1 / (cast(%PART_NUMBER% as integer) - 1) as q from rdb$database'>"
                          "<q>%q%</q></QUERY>"));
    try
    {
        RunVektonExportByKm(builder, FromFsPath(out), Context());
        ADD_FAILURE() << "built";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Не удалось получить результаты запроса.");
    }
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The total stays 3, the kilometres planned, although only one file was built before the
    // failure.
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не переданы файлы (1 из 3):\n" + FromFsPath(out / "km_0.xml"));
    // The failing kilometre leaves no half-written file behind.
    EXPECT_FALSE(fs::exists(out / "km_1.xml"));
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
    ExpectNoPassword();
}

} // namespace
