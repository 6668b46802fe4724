/*
 * Tests two commands by what the user gets from them: the check of a document's protection mark
 * and the quality report over trip files. For the first, the fixture has the report builder make a
 * marked document from a one-row table, and tests verify it untouched, altered or replaced,
 * reading the verdict from the message box and the log. For the second, the fixture answers the
 * save dialog with its own path and records what would be opened, and tests count the rows of the
 * written table.
 */
#include "admin/verification.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/filedlg.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

// A file that cannot be opened gives an empty string rather than an exception, so the caller's
// next check fails instead.
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the content is on disk when the
// function returns. Existing content is replaced.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Changes the first occurrence only. Text that is not found fails the test, because an unchanged
// document would otherwise be verified in place of the altered one.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Documents built by the report builder from an export template that asks for the mark: one
// row whose name is an attribute value and whose note is a text.
class DocumentVerificationTest : public testing::Test
{
protected:
    DocumentVerificationTest()
    {
        db.Run({"create table doc_row (id integer primary key, name varchar(50), note varchar(50))"});
        // Tests search the built document for these two values to alter them, so they have to
        // change together with the replacements below.
        db.Run({"insert into doc_row values (1, 'Alpha', 'Beta')"});
    }

    // Builds the document anew on each call and gives its path; the name r.xml comes from
    // out_file, and protect='1' asks for the mark.
    std::filesystem::path Protected()
    {
        const std::filesystem::path templatePath = folder / "t.xml";
        Write(templatePath, "<rows><report service='1' out_file='r.xml' protect='1'/>"
                            "<QUERY sql='select id, name, note from doc_row order by id'>"
                            "<row name='%name%'>%note%</row></QUERY></rows>");
        VXMLReportBuilder builder(false);
        builder.Load(Utf8ToWString(templatePath.string()));
        builder.MakeReportFile(Utf8ToWString(folder.GetPath().string()), L"", db.GetDatabase(), nullptr, 2);
        return folder / "r.xml";
    }

    // Verifies the file and gives the box it showed.
    VMessageBox Verify(const std::filesystem::path& path, bool expected)
    {
        // Set up before the call, so that it catches the box the verification shows.
        VMessageBoxRecorder boxes;
        EXPECT_EQ(VerifyDocument(Utf8ToWString(path.string()), nullptr), expected);
        EXPECT_EQ(boxes.GetBoxes().size(), 1u);
        // The expectation above does not stop the function, so an empty list is answered with an
        // empty box instead of calling front() on it.
        return boxes.GetBoxes().empty() ? VMessageBox() : boxes.GetBoxes().front();
    }

    VMeasurementDatabase db;
    VScratchFolder folder;
};

} // namespace

TEST_F(DocumentVerificationTest, AnUntouchedDocumentIsOkInTheLogAndInABox)
{
    const std::filesystem::path document = Protected();
    // Makes sure the marking instruction was written at all; otherwise the verdict would say
    // nothing about the mark.
    ASSERT_NE(Read(document).find("<?cs "), std::string::npos);
    const VDebugLogCapture log;
    const VMessageBox box = Verify(document, true);
    EXPECT_EQ(box.text, L"Ok!");
    EXPECT_EQ(box.caption, L"Верификация документа");
    // Tests the one bit, as the style may carry other flags beside the icon.
    EXPECT_TRUE(box.style & wxICON_INFORMATION);
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Верификация документа: " + Utf8ToWString(document.string())));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Ok!"));
    EXPECT_FALSE(log.Contains(L"Fail!"));
}

// A single letter changed in a text or in an attribute breaks the mark, and a well-formed document
// that never had one fails in the same way instead of passing as unprotected.
TEST_F(DocumentVerificationTest, OneChangedCharacterOrNoMarkFails)
{
    const std::string built = Read(Protected());
    const std::pair<const char*, std::string> cases[] = {
        {"text", Replaced(built, ">Beta<", ">Betb<")},
        {"attribute", Replaced(built, "\"Alpha\"", "\"Alphb\"")},
        {"no instruction", "<?xml version=\"1.0\"?>\n<rows><row name=\"Alpha\">Beta</row></rows>\n"},
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        const std::filesystem::path changed = folder / "changed.xml";
        Write(changed, text);
        const VDebugLogCapture log;
        const VMessageBox box = Verify(changed, false);
        EXPECT_EQ(box.text, L"Fail!");
        EXPECT_TRUE(box.style & wxICON_ERROR);
        EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Fail!"));
        EXPECT_FALSE(log.Contains(L"Ok!"));
    }
}

TEST_F(DocumentVerificationTest, AFileThatIsNotXmlFailsWithTheParsersReason)
{
    const std::filesystem::path broken = folder / "broken.xml";
    Write(broken, "это не XML <rows>");
    const VMessageBox box = Verify(broken, false);
    // rfind with position 0 matches only at the very start, so the verdict comes first and the
    // parser's reason on the next line.
    EXPECT_EQ(box.text.rfind(L"Fail!\nОшибка загрузки XML:", 0), 0u) << box.text;

    // A path with no file behind it takes the same way out: a failed verdict that names the file,
    // not an exception.
    const VMessageBox missing = Verify(folder / "нет.xml", false);
    EXPECT_EQ(missing.text.rfind(L"Fail!\n", 0), 0u);
    EXPECT_NE(missing.text.find(L"нет.xml"), std::wstring::npos) << missing.text;
}

// The external entity stands where the protected text was, and its file holds that text: a parser
// that read it would find the document untouched.
TEST_F(DocumentVerificationTest, AnExternalEntityIsNeverRead)
{
    const std::string built = Read(Protected());
    Write(folder / "secret.txt", "Beta");
    const std::string doctype = "<!DOCTYPE rows [<!ENTITY x SYSTEM 'file://" + (folder / "secret.txt").string() + "'>]>";
    std::string text = Replaced(built, ">Beta<", ">&x;<");
    // A document type declaration must stand before the root element, so it is put directly in
    // front of it.
    text = Replaced(text, "<rows", doctype + "<rows");
    const std::filesystem::path entity = folder / "entity.xml";
    Write(entity, text);
    const VMessageBox box = Verify(entity, false);
    EXPECT_EQ(box.text.rfind(L"Fail!", 0), 0u);
}

TEST_F(DocumentVerificationTest, TheCommandAsksForAnXmlDocumentAndCancelDoesNothing)
{
    const std::wstring document = Utf8ToWString(Protected().string());
    std::vector<VFileChoice> choices;
    // Empty means that the user cancels the dialog. The chooser captures it by reference, so
    // setting it later changes the answer for the next call.
    std::optional<std::wstring> answer;
    const VFileChooserFunction previous =
        SetFileChooserFunction([&](const VFileChoice& choice) -> std::optional<VChosenFile> {
            choices.push_back(choice);
            if (!answer)
                return std::nullopt;
            return VChosenFile{*answer, 0};
        });
    VMessageBoxRecorder boxes;
    VerifyChosenDocument(nullptr);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].message, L"Открыть файл...");
    EXPECT_EQ(choices[0].folder, L"");
    EXPECT_EQ(choices[0].fileName, L"");
    EXPECT_EQ(choices[0].fileTypes, L"Файлы XML (*.xml)|*.xml");
    EXPECT_EQ(choices[0].style, wxFD_OPEN);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    answer = document;
    VerifyChosenDocument(nullptr);
    SetFileChooserFunction(previous);
    // One box over both calls: the cancelled one added none.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ok!");
}

namespace {

// A progress window that the user stops when the message of the file comes.
class VStopAtFile : public VRecordingProgress
{
public:
    explicit VStopAtFile(std::wstring message) : message(std::move(message)) {}
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        VRecordingProgress::SetMessage(level, text);
        // The base class has recorded the message by now, so the stop does not lose it. The text
        // is compared by content and in full, and only at level 1.
        if (level == 1 && text == message)
            SetStopFlag(true);
    }

private:
    std::wstring message;
};

// The quality report over trips of the fixture way, the save dialog answered with a path of the
// test's folder and the opened files recorded.
class FileQualityCommandTest : public testing::Test
{
protected:
    // The chooser reads output when the dialog is asked for, so a test may change the path before
    // Run().
    FileQualityCommandTest()
        : previousChooser(SetFileChooserFunction([this](const VFileChoice&) -> std::optional<VChosenFile> {
              return VChosenFile{output, 0};
          }))
    {
    }
    // The installed chooser holds a pointer to this fixture and must not stay in place after it.
    ~FileQualityCommandTest() override { SetFileChooserFunction(previousChooser); }

    VFileName Trip(const std::string& name, std::uint64_t seed)
    {
        const std::wstring path = Utf8ToWString((folder / name).string());
        WriteMeasurementTrip(path, MeasurementTripSpec(500, seed));
        return VFileName(path);
    }
    void Run(const std::vector<VFileName>& files, const VTripProgressFactory& progress = QuietProgressFactory())
    {
        // The last argument stands in for opening the report: it only notes the path, so no viewer
        // starts during the test.
        ReportFileQuality(nullptr, files, progress, [this](const std::wstring& path) { opened.push_back(path); });
    }
    // The body rows of the report's one table.
    std::size_t Rows() const
    {
        const std::vector<VHtmlTable> tables = ReadHtmlTables(Read(VFileName(output).GetFsPath()));
        EXPECT_EQ(tables.size(), 1u);
        // The first row is the header: a table of three rows reports two files.
        return tables.empty() ? 0 : tables[0].size() - 1;
    }

    VScratchFolder folder;
    std::wstring output = Utf8ToWString((folder / "quality.html").string());
    std::vector<std::wstring> opened;
    VMessageBoxRecorder boxes;

private:
    VFileChooserFunction previousChooser;
};

} // namespace

// A file whose checks fail is named at the end; the report holds the others and is opened.
TEST_F(FileQualityCommandTest, AFailingFileIsNamedAtTheEndAndTheOthersAreReported)
{
    const std::wstring missing = Utf8ToWString((folder / "нет.t6f").string());
    // The absent file stands in the middle, so the row for b.t6f shows that the run goes on after
    // a failure: three files, two rows.
    Run({Trip("a.t6f", 1), VFileName(missing), Trip("b.t6f", 2)});
    EXPECT_EQ(Rows(), 2u);
    EXPECT_EQ(opened, std::vector<std::wstring>{output});
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Операция завершена с ошибками");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(missing), std::wstring::npos) << boxes.GetBoxes()[0].text;
}

// Cancel while the second file is due: the report holds the first file and is opened.
TEST_F(FileQualityCommandTest, CancelBetweenFilesFinishesTheReportWithTheFilesDone)
{
    VStopAtFile* progress = nullptr;
    const VTripProgressFactory factory = [&progress](unsigned, const std::wstring&, bool) {
        // This message announces the second file. The stop set at that moment takes effect before
        // its row is written, which leaves one row.
        auto window = std::make_unique<VStopAtFile>(L"Файл 2 из 3");
        progress = window.get();
        return window;
    };
    Run({Trip("a.t6f", 1), Trip("b.t6f", 2), Trip("c.t6f", 3)}, factory);
    EXPECT_EQ(Rows(), 1u);
    EXPECT_EQ(opened, std::vector<std::wstring>{output});
    // A cancel is the user's own wish and is not reported as an error.
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(FileQualityCommandTest, AReportThatCannotBeWrittenIsShownAndNotOpened)
{
    // The parent folder does not exist, so the report cannot be created at this path.
    output = Utf8ToWString((folder / "нет папки" / "quality.html").string());
    Run({Trip("a.t6f", 1)});
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось сохранить файл: " + output);
    // The command must not create the folder on its own to make the path work.
    EXPECT_FALSE(std::filesystem::exists(folder / "нет папки"));
}
