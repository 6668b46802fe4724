/*
 * Tests how the key channels of a trip file decide which measurement imports are on offer, and how
 * the dialog turns that into enabled and ticked boxes. WriteKeyTrip writes small synthetic trips
 * with chosen keys; FindMeasureImports is asked about them directly, and the dialog is then built
 * from such paths. The dialog tests compare its boxes and its answers as two lists of five in one
 * fixed order, the PPR boxes before the RA ones.
 */
#include "uilib/importexport/importmeasuredialog.h"
#include "uilib/importexport/measureimports.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A short trip (200 frames) carrying the key channels given; its stored a-priori block is whole,
// or damaged so that the trip opens without it.
std::wstring WriteKeyTrip(const VScratchFolder& folder, const std::wstring& name, const std::vector<std::int32_t>& keys,
                          bool damagedAprinfo = false)
{
    VSyntheticTripSpec spec;
    spec.length = 50;
    // These channels are in each trip written here, so a trip without keys still has content and
    // its negative answer comes from the missing keys alone.
    spec.codes = {ABS_COORD, SPEED};
    (damagedAprinfo ? spec.damagedAprinfoBlocks : spec.aprinfoBlocks) = {10};
    // One value for each of the 200 frames. The value itself plays no part, as the tests ask only
    // which channels exist.
    for (const std::int32_t code : keys)
        spec.counterChannels[code] = std::vector<std::uint32_t>(200, 7);
    const std::wstring path = (folder / name).wstring();
    WriteSyntheticTrip(path, spec);
    return path;
}

// One row of the table: the text shown when a check fails, the keys written into the trip and the
// two answers expected for it.
struct VKeysCase
{
    const char* what;
    std::vector<std::int32_t> keys;
    bool ppr;
    bool radioavionika;
};
// The PPR import needs the file code and the frame code together, so either one alone gives false.
// The system coordinate decides the other import independently, which is why the row with all
// three keys expects both.
const std::vector<VKeysCase> KEY_CASES = {
    {"both PPR keys", {PPR_FILE_CODE, PPR_KADR_CODE}, true, false},
    {"the PPR file code alone", {PPR_FILE_CODE}, false, false},
    {"the PPR frame code alone", {PPR_KADR_CODE}, false, false},
    {"the system coordinate alone", {RA_SYSCOORD}, false, true},
    {"all three", {PPR_FILE_CODE, PPR_KADR_CODE, RA_SYSCOORD}, true, true},
    {"none", {}, false, false},
};

} // namespace

TEST(MeasureImportsTest, TheKeysOfTheTripChooseTheImports)
{
    const VScratchFolder folder;
    for (std::size_t i = 0; i < KEY_CASES.size(); ++i)
    {
        const VKeysCase& c = KEY_CASES[i];
        SCOPED_TRACE(c.what);
        // The index keeps the files apart in the shared folder: trip0.t6f up to trip5.t6f.
        const std::wstring name = L"trip" + std::to_wstring(i) + L".t6f";
        const VMeasureImports imports = FindMeasureImports(WriteKeyTrip(folder, name, c.keys));
        EXPECT_EQ(imports.ppr, c.ppr);
        EXPECT_EQ(imports.radioavionika, c.radioavionika);
    }
}

// The imports need the keys, not the a-priori information: a trip whose stored block cannot be
// read still offers them.
TEST(MeasureImportsTest, ADamagedAprioriBlockDoesNotHideTheKeys)
{
    const VScratchFolder folder;
    // The final true moves the a-priori entry from aprinfoBlocks to damagedAprinfoBlocks. The keys
    // equal those of the row "all three", so both answers must be the same as for the undamaged
    // trip.
    const VMeasureImports imports =
        FindMeasureImports(WriteKeyTrip(folder, L"trip.t6f", {PPR_FILE_CODE, PPR_KADR_CODE, RA_SYSCOORD}, true));
    EXPECT_TRUE(imports.ppr);
    EXPECT_TRUE(imports.radioavionika);
}

TEST(MeasureImportsTest, AFileThatDoesNotOpenSupportsNone)
{
    const VScratchFolder folder;
    // A path that leads nowhere gives two negative answers and no exception, so a caller needs no
    // check of its own before asking.
    const VMeasureImports missing = FindMeasureImports((folder / "missing.t6f").wstring());
    EXPECT_FALSE(missing.ppr);
    EXPECT_FALSE(missing.radioavionika);
    // Both paths exist and carry the trip extension, so neither existence nor the name may be
    // taken as proof of a trip.
    std::ofstream(folder / "text.t6f") << "no trip file";
    std::filesystem::create_directory(folder / "folder.t6f");
    for (const char* name : {"text.t6f", "folder.t6f"})
    {
        SCOPED_TRACE(name);
        const VMeasureImports unreadable = FindMeasureImports((folder / name).wstring());
        EXPECT_FALSE(unreadable.ppr);
        EXPECT_FALSE(unreadable.radioavionika);
    }
}

// The file is closed again: it can be removed while the dialog's answers are still read.
TEST(MeasureImportsTest, TheFileIsClosedAfterwards)
{
    const VScratchFolder folder;
    const std::wstring path = WriteKeyTrip(folder, L"trip.t6f", {RA_SYSCOORD});
    ASSERT_TRUE(FindMeasureImports(path).radioavionika);
    // The rename throws if the system refuses it, which fails the test. Asking again under the new
    // name shows that the first reading left the file usable.
    std::filesystem::rename(path, folder / "moved.t6f");
    EXPECT_TRUE(FindMeasureImports((folder / "moved.t6f").wstring()).radioavionika);
}

class ImportMeasureDialogTest : public testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // TearDown runs even when SetUp did not get as far as an application, and then there are
        // no windows to flush.
        if (wxTheApp)
            FlushWindows();
    }

    // Two lists in the same box order, so one index means the same box in both.
    struct VAnswers
    {
        std::vector<bool> enabled;
        std::vector<bool> wants;
    };
    // The order is PPR measurements, PPR pictures, RA gaps, RA sleepers, RA beacon shifts. The
    // boxes above and the answers below must keep to it, because the expected lists are written by
    // position.
    static VAnswers Answers(const VImportMeasureDialog& d)
    {
        VAnswers a;
        for (const wxCheckBox* box : {d.GetPprMeasurementsBox(), d.GetPprPicturesBox(), d.GetRaGapsBox(),
                                      d.GetRaSleepersBox(), d.GetRaBeaconShiftsBox()})
            a.enabled.push_back(box->IsEnabled());
        a.wants = {d.WantsPprMeasurements(), d.WantsPprPictures(), d.WantsRaGaps(), d.WantsRaSleepers(),
                   d.WantsRaBeaconShifts()};
        return a;
    }

    const VScratchFolder folder;
};

TEST_F(ImportMeasureDialogTest, BoxesFollowTheKeysOfTheTrip)
{
    // Serves for both lists: a box whose keys are present starts enabled and ticked, while a
    // disabled one answers false.
    const std::vector<bool> pprOnly = {true, true, false, false, false};
    const std::vector<bool> none(5, false);
    {
        // Each dialog has its own block, so it is destroyed before the next one is built.
        VImportMeasureDialog dialog(nullptr, WriteKeyTrip(folder, L"ppr.t6f", {PPR_FILE_CODE, PPR_KADR_CODE}));
        EXPECT_EQ(dialog.GetTitle(), L"Импорт измерений");
        const VAnswers a = Answers(dialog);
        EXPECT_EQ(a.enabled, pprOnly);
        EXPECT_EQ(a.wants, pprOnly);
        EXPECT_TRUE(dialog.GetPprMeasurementsBox()->GetValue());
        EXPECT_FALSE(dialog.GetRaGapsBox()->GetValue());
    }
    {
        // Half of the PPR pair must not enable even one of the two PPR boxes.
        VImportMeasureDialog dialog(nullptr, WriteKeyTrip(folder, L"file.t6f", {PPR_FILE_CODE}));
        EXPECT_EQ(Answers(dialog).enabled, none);
        EXPECT_EQ(Answers(dialog).wants, none);
    }
    {
        // The dialog can still be built for a missing file; it simply offers nothing.
        VImportMeasureDialog dialog(nullptr, (folder / "missing.t6f").wstring());
        EXPECT_EQ(Answers(dialog).enabled, none);
        EXPECT_EQ(Answers(dialog).wants, none);
    }
}

// The operator clears "Диаграммы поперечных сечений" with the mouse and presses "Ok": the dialog
// ends with 5100, the cleared box answers false and the other PPR box true.
TEST_F(ImportMeasureDialogTest, AClearedBoxAnswersFalse)
{
    VImportMeasureDialog dialog(nullptr, WriteKeyTrip(folder, L"all.t6f", {PPR_FILE_CODE, PPR_KADR_CODE, RA_SYSCOORD}));
    VTestPicture picture;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitForPainted(dialog));
        wxCheckBox* box = dialog.GetPprPicturesBox();
        // The label makes the box wide, so the click goes 8 pixels from the left edge, onto the
        // mark, at half the height.
        ASSERT_TRUE(MovePointerTo(box->ClientToScreen(wxPoint(8, box->GetSize().y / 2))));
        wxUIActionSimulator().MouseClick();
        WaitFor([box] { return !box->GetValue(); }, "the click to clear the box");
        // A fixed box takes the focus before the picture is taken, so the focus mark does not
        // depend on where the click left it.
        dialog.GetRaSleepersBox()->SetFocus();
        picture = GrabPainted(dialog);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(ShowModalWithin(dialog), wxID_OK);
    const VAnswers a = Answers(dialog);
    EXPECT_EQ(a.enabled, std::vector<bool>(5, true));
    // Only index 1, the box for the pictures, has changed; the other four keep the tick they
    // started with.
    EXPECT_EQ(a.wants, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("importmeasuredialog.png"), TEXT_PICTURE));
}

TEST_F(ImportMeasureDialogTest, CancelEndsWith5101)
{
    VImportMeasureDialog dialog(nullptr, WriteKeyTrip(folder, L"ra.t6f", {RA_SYSCOORD}));
    // No wait for painting is needed here, as the press uses neither the pointer nor a picture.
    wxTheApp->CallAfter([&] { Press(dialog, wxID_CANCEL); });
    // wxID_CANCEL is 5101 in wxWidgets, the number in the test's name.
    EXPECT_EQ(ShowModalWithin(dialog), wxID_CANCEL);
}
