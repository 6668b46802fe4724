/*
 * Opens trip files from a scratch folder and checks the progress reported, the joints left in the
 * data set and the lines logged. Open wraps a recorder in a progress box and keeps a pointer to
 * it, through which a test reads the messages after the call. Tests that look at the log create
 * the capture before Open, so that it is listening when the lines are written. An absent or
 * unreadable assessment still counts as a successful opening with default joints; a missing file
 * does not.
 */
#include "uilib/joints/complexjointopening.h"

#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/filename.h"
#include "uilib/tests/joints/jointtripfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The messages of bar 0.
class VStepLines : public VProgressInterface
{
public:
    void SetRange(unsigned, int) override {}
    void SetPosition(unsigned, int) override {}
    // Steps of the nested bars add nothing, so the total can be compared with the messages of the
    // same bar.
    void Step(unsigned level) override { steps += level == 0 ? 1 : 0; }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        if (level == 0)
            messages.push_back(text);
    }
    void SetTitle(const wchar_t*) override {}
    // No stop is ever requested, so an opening ends only by its own success or failure.
    bool GetStopFlag() override { return false; }
    void Update() override {}

    std::vector<std::wstring> messages;
    int steps = 0;
};

class JointAssessmentOpeningTest : public ::testing::Test
{
protected:
    bool Open(const std::filesystem::path& path)
    {
        auto lines = std::make_unique<VStepLines>();
        // The pointer is taken before the move, which leaves lines null. It may be used only while
        // progress holds the box that received the recorder.
        steps = lines.get();
        progress = std::make_unique<VProgressBox>(std::move(lines));
        return OpenComplexJointAssessment(*dataSet, VFileName(path.wstring()), nullptr, *progress);
    }

    static std::size_t Count(const std::vector<std::wstring>& lines, const std::wstring& text)
    {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    VScratchFolder folder;
    std::filesystem::path file = folder / "joints.t6f";
    boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    std::unique_ptr<VProgressBox> progress;
    VStepLines* steps = nullptr;
};

const wchar_t DEFAULTS[] = L"В файле отсутствует комплексная оценка стыка, загружаются значения по умолчанию";

// A trip the dialog never saved: its joints are built, with the one line that says so.
TEST_F(JointAssessmentOpeningTest, TripWithoutAssessmentHasItsDefaultJoints)
{
    VJointTrip::Write(file.wstring());
    VDebugLogCapture log;
    ASSERT_TRUE(Open(file));
    EXPECT_EQ(steps->messages,
              (std::vector<std::wstring>{L"Открытие файла", L"Загрузка априорной информации", L"Загрузка оценки стыка"}));
    EXPECT_EQ(steps->steps, 3);
    EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 6u);
    // Either level will do, but the line must come once in all: 1 + 0 or 0 + 1 passes, while a
    // line on both levels gives 2.
    EXPECT_EQ(Count(log.LinesOf(LOG_LEVEL_INFO), DEFAULTS) + Count(log.LinesOf(LOG_LEVEL_WARN), DEFAULTS), 1u);
    EXPECT_EQ(Count(log.LinesOf(LOG_LEVEL_INFO), L"Комплексная оценка стыка: загружено записей 6"), 1u);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).size() <= 1u) << "at most the missing database";
}

// A stored assessment that does not read is logged; the dialog works on the default joints.
TEST_F(JointAssessmentOpeningTest, DamagedAssessmentIsReplacedByDefaults)
{
    VSyntheticTripSpec spec = VJointTrip::Spec();
    // Block 237 is present but filled with 256 bytes of 1, which fail to read as an assessment.
    // The rest of the trip is untouched, so the same six joints can be built as for a trip without
    // one.
    spec.recordBlocks[237] = {128, 1, std::string(256, '\x01')};
    VJointTrip::Write(file.wstring(), spec);
    VDebugLogCapture log;
    ASSERT_TRUE(Open(file));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::wstring& line) {
        return line.find(L"Ошибка чтения записи комплексной оценки стыка") != std::wstring::npos;
    }));
    EXPECT_EQ(Count(log.LinesOf(LOG_LEVEL_WARN), DEFAULTS), 1u);
    EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 6u);
}

// A file that does not open loads nothing and leaves the data set's text.
TEST_F(JointAssessmentOpeningTest, MissingFileOpensNothing)
{
    const std::filesystem::path missing = folder / "missing.t6f";
    EXPECT_FALSE(Open(missing));
    EXPECT_EQ(dataSet->GetLastError(), L"Не удалось открыть файл для чтения (" + missing.wstring() + L")");
    // Of the three messages of a full opening only the first appears, so the failure ends the work
    // before the later loads begin.
    EXPECT_EQ(steps->messages, (std::vector<std::wstring>{L"Открытие файла"}));
    EXPECT_EQ(dataSet->GetComplexJoints().GetCount(), 0u);
}

// Sources the detection options do not name are logged as errors at opening.
TEST_F(JointAssessmentOpeningTest, UnnamedSourcesAreLogged)
{
    VJointTrip::Write(file.wstring());
    // The options are replaced on the data set before Open, because the sources are looked up
    // during the opening.
    dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE") =
        VOption(1, L"ZAZOR_SOURCE", L"нет", L"Источники данных", L"Зазоры");
    dataSet->GetDetectOptions().GetOption(L"PICTURE_SOURCE") =
        VOption(1, L"PICTURE_SOURCE", L"нет", L"Источники данных", L"Изображения подвагонной камеры");
    VDebugLogCapture log;
    ASSERT_TRUE(Open(file));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // The left and right gaps are separate lists and each reports its source, whereas both rails
    // share one picture list. The opening itself still succeeds.
    EXPECT_EQ(Count(errors, L"Неверная настройка: Источник зазоров"), 2u) << "one for each rail";
    EXPECT_EQ(Count(errors, L"Неверная настройка: Источник изображений подвагонной камеры"), 1u);
}

} // namespace
