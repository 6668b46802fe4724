/*
 * Runs the same small calculation through a progress box with and without an interface behind it.
 * With the recording interface, forwarded calls become texts in a vector of the test, which is
 * compared with the expected order. The vector and the destroyed flag belong to the test because
 * the box destroys the recorder before they are checked.
 */
#include "baselib/progress/progressbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call, and that it was destroyed, so the forwarding can be checked.
class VRecordingProgress : public VProgressInterface
{
public:
    VRecordingProgress(std::vector<std::wstring>& calls, bool& destroyed) : calls(calls), destroyed(destroyed) {}
    ~VRecordingProgress() override { destroyed = true; }

    void SetRange(unsigned level, int range) override { Record(L"range", level, range); }
    void SetPosition(unsigned level, int value) override { Record(L"position", level, value); }
    // A step has no value, so 0 fills its place and the text for level 0 is "step 0 0".
    void Step(unsigned level) override { Record(L"step", level, 0); }
    void SetMessage(unsigned level, const wchar_t* text) override { calls.push_back(L"message " + std::to_wstring(level) + L" " + text); }
    void SetTitle(const wchar_t* text) override { calls.push_back(std::wstring(L"title ") + text); }
    // Not recorded, so the expected calls do not depend on how often the flag is asked.
    bool GetStopFlag() override { return stop; }
    void Update() override { calls.push_back(L"update"); }

    bool stop = false;

private:
    void Record(const wchar_t* what, unsigned level, int value)
    {
        calls.push_back(std::wstring(what) + L" " + std::to_wstring(level) + L" " + std::to_wstring(value));
    }
    // Both references must outlive the recorder, whose destructor still writes the flag.
    std::vector<std::wstring>& calls;
    bool& destroyed;
};

// A calculation that reports through a box, as the processing code does.
int Sum(VProgressBox& box, int count)
{
    box.SetRange(0, count);
    box.SetMessage(0, L"Расчет");
    int sum = 0;
    // The flag is asked before each step, so one set beforehand gives the sum 0.
    for (int i = 0; i < count && !box.GetStopFlag(); ++i)
    {
        sum += i;
        box.Step(0);
    }
    box.SetPosition(1, 7);
    return sum;
}

} // namespace

TEST(ProgressBoxTest, ForwardsToItsInterfaceAndOwnsIt)
{
    std::vector<std::wstring> calls;
    bool destroyed = false;
    {
        VProgressBox box(std::make_unique<VRecordingProgress>(calls, destroyed));
        EXPECT_FALSE(box.IsEmpty());
        // 0 + 1 + 2 = 3, with one step for each of the three rounds.
        EXPECT_EQ(Sum(box, 3), 3);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    const std::vector<std::wstring> expected = {L"range 0 3", L"message 0 Расчет", L"step 0 0",
                                                L"step 0 0", L"step 0 0",  L"position 1 7"};
    EXPECT_EQ(calls, expected);
}

TEST(ProgressBoxTest, StopFlagEndsTheCalculation)
{
    std::vector<std::wstring> calls;
    bool destroyed = false;
    auto progress = std::make_unique<VRecordingProgress>(calls, destroyed);
    // Set before the move, after which the pointer is null.
    progress->stop = true;
    VProgressBox box(std::move(progress));
    EXPECT_TRUE(box.GetStopFlag());
    EXPECT_EQ(Sum(box, 1000), 0);
}

TEST(ProgressBoxTest, EmptyBoxRunsTheSameCalculation)
{
    VProgressBox box;
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.GetInterface(), nullptr);
    EXPECT_FALSE(box.GetStopFlag());
    // The full sum 999 * 1000 / 2 shows that an empty box never stops the loop.
    EXPECT_EQ(Sum(box, 1000), 499500);
}
