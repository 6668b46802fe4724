#include "admin/csvinm.h"
#include "admin/tests/mainframewindow.h"
#include "calclib/tests/fixtures/debuglogcapture.h"

#include "uilib/dialogs/filechooser.h"

#include <gmock/gmock.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class AdminFrameCsvInmTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        previous = SetFileChooserFunction([this](const VFileChoice& choice) {
            asked.push_back(choice);
            return answer;
        });
        VAdminFrameSetup setup = FrameSetup();
        setup.developerMode = true;
        OpenFrame(setup);
    }
    void TearDown() override
    {
        SetFileChooserFunction(previous);
        VAdminFrameTest::TearDown();
    }

    void Answer(const std::wstring& path) { answer = VChosenFile{path, 0}; }

    std::vector<VFileChoice> asked;
    std::optional<VChosenFile> answer;
    VFileChooserFunction previous;
};

// Each of the four conversions asks for the table in the same open dialog over the frame and
// writes the INM file of its source beside the table, showing nothing.
TEST_F(AdminFrameCsvInmTest, ConversionsWriteTheInmBesideTheChosenTable)
{
    struct VCase
    {
        int id;
        std::string table;
        // The path of the record written from the table's one line.
        double path;
    };
    const VDebugLogCapture log;
    const std::vector<VCase> cases = {
        {125, "1;10;0;0;2;3;5;1520;0;1;1;40;0\n", 2916.6},
        {126, "0;0;0;1;2;3;0;0;1520;1;1\n", 0},
        {127, "100 0 36 - 1470 0 90 30 0.5 0 0 0 55 37 150 0 0 0\n", 0},
        {128, "1000;0;0;1;1520;1;1;2;2\n", 0},
    };
    for (const VCase& item : cases)
    {
        SCOPED_TRACE(item.id);
        const std::string name = "table" + std::to_string(item.id);
        WriteBytes(Path(name + ".csv"), "header\n" + item.table);
        Answer(Path(name + ".csv"));
        Command(item.id);
        ASSERT_EQ(ReadBytes(Path(name + ".inm")).size(), 512u);
        double stored = -1;
        std::memcpy(&stored, ReadBytes(Path(name + ".inm")).data() + 128, sizeof stored);
        EXPECT_EQ(stored, item.path);
        EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Записан файл " + Path(name + ".inm") + L": записей 1, пропущено строк 0"));
    }
    ASSERT_EQ(asked.size(), 4u);
    for (const VFileChoice& choice : asked)
    {
        EXPECT_EQ(choice.message, L"Выберите файл CSV");
        EXPECT_EQ(choice.fileTypes, L"Файл CSV (*.csv)|*.csv");
        EXPECT_EQ(choice.folder, L"");
        EXPECT_EQ(choice.fileName, L"");
        EXPECT_EQ(choice.style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        EXPECT_EQ(choice.parent, frame);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// Cancel in the dialog does nothing; a table that cannot be read and an INM that cannot be
// written are shown in a box naming the file, and the INM already there stays.
TEST_F(AdminFrameCsvInmTest, FailuresAreShownNamingTheFile)
{
    answer.reset();
    for (int id : {125, 126, 127, 128, 148})
        Command(id);
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "trips"), {}), 0);

    const VDebugLogCapture log;
    std::filesystem::create_directories(folder / "folder.csv");
    WriteBytes(Path("folder.inm"), "kept");
    Answer(Path("folder.csv"));
    Command(126);
    std::filesystem::create_directories(folder / "blocked.inm");
    WriteBytes(Path("blocked.csv"), "header\n1000;0;0;1;1520;1;1;2;2\n");
    Answer(Path("blocked.csv"));
    Command(128);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось прочитать файл " + Path("folder.csv"));
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, frame);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось записать файл " + Path("blocked.inm"));
    EXPECT_EQ(ReadBytes(Path("folder.inm")), "kept");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Не удалось прочитать файл " + Path("folder.csv")));
}

// The short-irregularity test writes its page beside the table and shows nothing; a table it
// cannot read, or a page it cannot write, is shown in a box.
TEST_F(AdminFrameCsvInmTest, ShortIrregularityTestWritesItsPageBesideTheTable)
{
    WriteBytes(Path("jaggy.csv"), "1;0;0;0.1;0.7;0.2;0.2;0.3;0.4\n");
    Answer(Path("jaggy.csv"));
    Command(148);
    EXPECT_THAT(ReadBytes(Path("jaggy.csv.html")), ::testing::HasSubstr("<tbody>"));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    WriteBytes(Path("bad.csv"), "1;0;0;x;0.7;0.2;0.2;0.3;0.4\n");
    Answer(Path("bad.csv"));
    Command(148);
    std::filesystem::create_directories(folder / "blocked.csv.html");
    WriteBytes(Path("blocked.csv"), "1;0;0;0.1;0.7;0.2;0.2;0.3;0.4\n");
    Answer(Path("blocked.csv"));
    Command(148);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Некорректная строка файла CSV строка 1: 1;0;0;x;0.7;0.2;0.2;0.3;0.4 (файл " + Path("bad.csv") + L")");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось записать файл " + Path("blocked.csv.html"));
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.csv.html"));
}

} // namespace
