/*
 * Tests the commands that fetch gap camera pictures for the joints of a trip and bind them to the
 * joints' left and right sides. Two local peers play the camera services and answer with the
 * counter they were asked for, so a picture's bytes show which service supplied it and for which
 * frame. Each test with the fixture opens a trip, fills its joint list, runs a command on the
 * value of Request(), and then compares the bound pictures with the recorded requests, boxes and
 * progress calls. The options that hold the service ports must be set before a command runs, and
 * the peers' scripts are shared with their threads under a mutex.
 */
#include "uilib/joints/jointimages.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "t6flib/datafile/picture.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VReply = VTestPeer::VReply;

// Common start of the error texts. It is compared alone where the system's own text follows, and
// with a fixed ending where the command supplies the reason itself.
const std::wstring CAMERA_FAILURE = L"Не удалось получить изображения зазоров: ";

std::int32_t AskedCounter(const std::string& request)
{
    // The counter takes the four bytes at offset 36 of a request. In the trips here it is 1000 + 4
    // * frame, so a request for frame 10 carries 1040.
    return static_cast<std::int32_t>(ReadLittle(request, 36, 4));
}

std::string Picture(const std::string& bytes)
{
    // An answer is a four-byte length followed by that many bytes. A length of zero therefore
    // means that the service has no picture.
    std::string answer;
    AppendLittle(answer, bytes.size(), 4);
    return answer + bytes;
}

std::string Bytes(const VPicture& picture)
{
    // The image bytes are returned as text, so that a bound picture can be compared directly with
    // an answer such as "L1040".
    return std::string(picture.image.begin(), picture.image.end());
}

// A rail with a gap at the frame: the trip's DPP there, the coordinate by the frame.
VJointObservation Rail(std::int64_t frame, std::int32_t gapType = JOINT_KIND_BOLTED)
{
    // The gap of 6 makes the rail present; a test that needs an absent rail with a kind sets the
    // gap to -1 afterwards. For frame 10 the DPP is 1040 and the coordinate 122459.2.
    VJointObservation rail;
    rail.frameIndex = frame;
    rail.gap = 6;
    rail.dpp = VSyntheticTripSpec::DppAt(static_cast<std::size_t>(frame));
    rail.coordinate = 122456.7 + 0.25 * static_cast<double>(frame);
    rail.gapType = gapType;
    return rail;
}

VComplexJoint Joint(const VJointObservation& left, const VJointObservation& right)
{
    // Sides are numbered -1 for the left rail and 1 for the right one, here and in every call that
    // takes a side.
    VComplexJoint joint;
    joint.GetSide(-1) = left;
    joint.GetSide(1) = right;
    return joint;
}

VComplexJoint LeftOnly(std::int64_t frame)
{
    // The absent right rail does not keep the right camera from being asked, so such a joint can
    // still get two pictures.
    return Joint(Rail(frame), VJointObservation::Absent());
}

VPicture OldPicture(const std::string& bytes, std::int32_t type)
{
    // Frame and id are both 1 and the time is empty, unlike in a fetched picture. The type should
    // match the side it is bound to: 1 for the left camera, 2 for the right.
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", 1, 1, VTime(), type);
    return picture;
}

boost::shared_ptr<VBasicOverstep> GapOverstep(const std::wstring& exclusion)
{
    // An empty exclusion text leaves the overstep in effect; any reason stores it as excluded.
    VStoredOverstepSpec spec;
    spec.type = 21;
    spec.value = 35;
    spec.exclusion = exclusion;
    return MakeStoredOverstep(spec);
}

// The gap camera services of both rails on 127.0.0.1, each answering "L<counter>" or
// "R<counter>" except for the counters it has no picture of; the joint commands over the image
// trip, their boxes answered and their progress windows recorded.
class JointImagesTest : public ::testing::Test
{
protected:
    // The port options read the ports of the two peers, which works because the peers are declared
    // before the options and so already exist. Members are constructed in the order of
    // declaration, not of this list.
    JointImagesTest()
        : discovery(L"ENABLE_SCANLET_SERVER_DISCOVERY", L"Нет"), leftAddress(L"LEFT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"),
          leftPort(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(left.GetPort())),
          rightAddress(L"RIGHT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"),
          rightPort(L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(right.GetPort()))
    {
    }

    // The peers read the counters they have no picture of on their own threads.
    VTestPeer::VAnswer Camera(const std::string& name, const std::set<std::int32_t>& missing)
    {
        // The name is captured by value, but the set by reference, so a later SetMissing changes
        // the answers of a peer that is already running.
        return [this, name, &missing](const std::string& request) {
            const std::int32_t counter = AskedCounter(request);
            const std::lock_guard<std::mutex> lock(script);
            if (missing.count(counter) != 0)
                return VReply{std::string(4, '\0')};
            return VReply{Picture(name + std::to_string(counter))};
        };
    }
    void SetMissing(std::set<std::int32_t>& missing, std::set<std::int32_t> counters)
    {
        // The set is replaced as a whole, not added to, and stays in force for later commands of
        // the same test.
        const std::lock_guard<std::mutex> lock(script);
        missing = std::move(counters);
    }

    boost::shared_ptr<VDataSet> Trip(const VSyntheticTripSpec& spec = VImageSourceTrip::Spec())
    {
        // Each call uses a new file name, joints1.t6f and then joints2.t6f, because the previous
        // data set is still held by the member while the next file is written and opened.
        dataSet = VImageSourceTrip::Open((folder / ("joints" + std::to_string(++trips) + ".t6f")).wstring(), spec);
        return dataSet;
    }

    VComplexJointList& Joints() { return dataSet->GetComplexJoints(); }
    const VComplexJoint& At(std::size_t index) { return dataSet->GetComplexJoints().GetItem(index); }

    VJointImageRequest Request()
    {
        // The callbacks capture the fixture and append to its records, so a request must not
        // outlive the test. Nothing clears the records between commands: a test that runs several
        // sees their sum.
        VJointImageRequest request;
        request.dataSet = dataSet;
        request.newProgress = [this](unsigned levels, const std::wstring& title, bool allowCancel) {
            windows.emplace_back(levels, title, allowCancel);
            return std::make_unique<VKeptRecordingProgress>(progress);
        };
        request.shown = [this](std::size_t joint, std::int32_t side, const VPicture& picture) {
            shown.emplace_back(joint, side, Bytes(picture));
        };
        // Limits how long a test can hang on a peer that does not answer.
        request.timeout = 500ms;
        return request;
    }

    static std::vector<std::int32_t> Asked(const VTestPeer& peer)
    {
        // The counters stay in the order of arrival with repeats kept, so a comparison also proves
        // that nothing was asked twice.
        std::vector<std::int32_t> counters;
        for (const std::string& request : peer.Requests())
            counters.push_back(AskedCounter(request));
        return counters;
    }

    std::vector<std::wstring> Messages() const
    {
        std::vector<std::wstring> texts;
        for (const VProgressCall& call : progress)
            if (call.operation == "SetMessage")
                texts.push_back(call.text);
        return texts;
    }

    std::size_t Steps() const
    {
        return static_cast<std::size_t>(
            std::count_if(progress.begin(), progress.end(), [](const VProgressCall& call) { return call.operation == "Step"; }));
    }

    // Guards both sets below, which the test thread writes and the peer threads read. The mutex
    // and the sets stand before the peers so that they are constructed first and destroyed last.
    std::mutex script;
    std::set<std::int32_t> leftMissing;
    std::set<std::int32_t> rightMissing;
    VTestPeer left{{VImageSourceZazor::REQUEST_SIZE, false}, Camera("L", leftMissing)};
    VTestPeer right{{VImageSourceZazor::REQUEST_SIZE, false}, Camera("R", rightMissing)};
    VScopedCalcOption discovery;
    VScopedCalcOption leftAddress;
    VScopedCalcOption leftPort;
    VScopedCalcOption rightAddress;
    VScopedCalcOption rightPort;
    VScratchFolder folder;
    int trips = 0;
    boost::shared_ptr<VDataSet> dataSet;
    // Questions are answered No unless a test sets another answer, so old pictures are kept by
    // default.
    VMessageBoxRecorder boxes{wxNO};
    std::vector<std::tuple<unsigned, std::wstring, bool>> windows;
    std::vector<VProgressCall> progress;
    std::vector<std::tuple<std::size_t, std::int32_t, std::string>> shown;
};

// Three joints at the frames 10, 20 and 30 with pictures bound before; the left service has no
// picture of the second joint's frame (DPP 1080).
TEST_F(JointImagesTest, TheAnswerToTheQuestionDecidesWhatHappensToAPictureTheServiceDoesNotReplace)
{
    struct Case
    {
        int answer;
        bool oldLeftPictureStays;
    };
    // The second round opens a fresh trip, since the first one has already replaced pictures in
    // its joints.
    for (const Case c : {Case{wxNO, true}, Case{wxYES, false}})
    {
        SCOPED_TRACE(c.answer == wxYES ? "Yes" : "No");
        Trip();
        SetMissing(leftMissing, {1080});
        for (const std::int64_t frame : {10, 20, 30})
            Joints().Add(Joint(Rail(frame), Rail(frame)));
        Joints().GetItem(1).SetImage(OldPicture("old left", 1), -1);
        Joints().GetItem(1).SetImage(OldPicture("old right", 2), 1);
        // The recorder keeps its boxes across rounds; without the clearing the second round would
        // count two questions.
        boxes.Clear();
        boxes.SetAnswer(c.answer);

        // Three joints with two sides make six requests, and the left service has nothing for
        // counter 1080, which leaves five bound pictures.
        EXPECT_EQ(RequestAllJointImages(Request()), 5u);

        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Удалить уже загруженные изображения?");
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Вопрос");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_QUESTION);
        // Yes removes the old pictures before anything is fetched, so a side without a new picture
        // ends up empty. With No the old picture is only overwritten when a new one arrives.
        ASSERT_EQ(At(1).HasImage(-1), c.oldLeftPictureStays);
        if (c.oldLeftPictureStays)
        {
            EXPECT_EQ(Bytes(At(1).GetImage(-1)), "old left");
        }
        // The right service replaced the old right picture either way.
        EXPECT_EQ(Bytes(At(1).GetImage(1)), "R1080");
        EXPECT_EQ(Bytes(At(0).GetImage(-1)), "L1040");
        EXPECT_EQ(Bytes(At(2).GetImage(1)), "R1120");
    }
}

// A two-rail joint (frames 10 and 12: joint frame 11, DPP the smaller, 1040, while the trip's
// DPP at frame 11 is 1044) and a joint with only a left gap at frame 20.
TEST_F(JointImagesTest, BothRailsAreAskedAtTheJointFrameAndThePictureCarriesTheJointDpp)
{
    Trip();
    Joints().Add(Joint(Rail(10), Rail(12)));
    Joints().Add(LeftOnly(20));

    // The result counts bound pictures, not joints: two for each of the two joints.
    EXPECT_EQ(RequestAllJointImages(Request()), 4u);

    // The sources are made at the first joint and moved to the second.
    EXPECT_EQ(Asked(left), (std::vector<std::int32_t>{1044, 1080}));
    EXPECT_EQ(Asked(right), (std::vector<std::int32_t>{1044, 1080}));
    const VPicture& first = At(0).GetImage(-1);
    EXPECT_EQ(first.frameIndex, 11);
    // The request used the trip's counter at frame 11, 1000 + 4 * 11 = 1044, but the picture's id
    // is the joint's own DPP, the smaller of 1040 and 1048.
    EXPECT_EQ(first.id, 1040);
    EXPECT_EQ(first.sourceType, 1);
    EXPECT_EQ(first.name, L"image/png");
    EXPECT_EQ(Bytes(first), "L1044");
    EXPECT_NE(first.time.year, 0);
    // The second joint has no right gap, yet its right side gets a picture of the same frame.
    const VPicture& noGap = At(1).GetImage(1);
    EXPECT_EQ(noGap.frameIndex, 20);
    EXPECT_EQ(noGap.id, 1080);
    EXPECT_EQ(noGap.sourceType, 2);
    EXPECT_EQ(Bytes(noGap), "R1080");
    using Shown = std::tuple<std::size_t, std::int32_t, std::string>;
    // Pictures are reported joint by joint, the left side before the right.
    EXPECT_EQ(shown, (std::vector<Shown>{{0, -1, "L1044"}, {0, 1, "R1044"}, {1, -1, "L1080"}, {1, 1, "R1080"}}));

    ASSERT_EQ(windows.size(), 1u);
    // One progress level, and the user cannot cancel.
    EXPECT_EQ(windows[0], std::make_tuple(1u, std::wstring(L"Загрузка изображений зазоров"), false));
    EXPECT_EQ(progress.front(), (VProgressCall{"SetRange", 0, 2, {}}));
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Запись 1 из 2", L"Запись 2 из 2"}));
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(JointImagesTest, TheOverNormCommandAsksOnlyForInsulatedJointsAndGapOverstepsInEffect)
{
    Trip();
    // 1: insulated left rail; 2: only an excluded gap overstep; 3: a gap overstep in effect on the
    // right rail; 4: an excluded gap overstep included again in the dialog.
    Joints().Add(Joint(Rail(10, JOINT_KIND_INSULATED), Rail(10)));
    VComplexJoint excluded = Joint(Rail(20), Rail(20));
    // The last argument is the side that the overstep belongs to, -1 for left and 1 for right.
    excluded.AddZazorOverstep(GapOverstep(L"Ошибка оператора"), 0, -1);
    Joints().Add(excluded);
    VComplexJoint over = Joint(Rail(30), Rail(30));
    over.AddZazorOverstep(GapOverstep(L""), 1, 1);
    Joints().Add(over);
    VComplexJoint included = Joint(Rail(40), Rail(40));
    included.AddZazorOverstep(GapOverstep(L"Ошибка оператора"), 2, -1);
    // Lifting the exclusion in the dialog does not put the stored overstep back in effect for this
    // command, so the fourth joint is not asked.
    included.SetDeferredExclusion(-1, false);
    Joints().Add(included);

    // Joints 1 and 3 qualify with two pictures each. One qualifying rail is enough to have both
    // sides fetched.
    EXPECT_EQ(RequestOverNormJointImages(Request()), 4u);

    EXPECT_EQ(Asked(left), (std::vector<std::int32_t>{1040, 1120}));
    EXPECT_EQ(Asked(right), (std::vector<std::int32_t>{1040, 1120}));
    EXPECT_TRUE(At(0).HasImage(-1));
    EXPECT_FALSE(At(1).HasImage(-1));
    EXPECT_FALSE(At(1).HasImage(1));
    EXPECT_EQ(Bytes(At(2).GetImage(1)), "R1120");
    EXPECT_FALSE(At(3).HasImage(-1));
    EXPECT_FALSE(At(3).HasImage(1));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(std::get<1>(windows[0]), L"Загрузка изображений сверхнорм. зазоров");
    // The range covers the whole list, and the messages number joints by their place in it, hence
    // "3 из 4" directly after "1 из 4". Only the two chosen joints make a step.
    EXPECT_EQ(progress.front(), (VProgressCall{"SetRange", 0, 4, {}}));
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Запись 1 из 4", L"Запись 3 из 4"}));
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

TEST(JointImagesOverNormTest, TheConditionsAreTheInsulatedKindOfAPresentRailAndAGapOverstepInEffect)
{
    // The expected values amount to one rule: a present rail of the insulated kind, or an overstep
    // excluded neither in the file nor in the dialog.
    struct Case
    {
        const char* name;
        std::int32_t leftKind;
        std::int32_t rightKind;
        bool rightPresent;
        std::wstring overstepExclusion; // "-" for none
        std::int32_t overstepSide;
        // Turns the stored state around: a stored exclusion is lifted, while an overstep in effect
        // gets excluded. The last two rows of the table use one direction each.
        bool includedAgain;
        bool expected;
    };
    const Case cases[] = {
        {"bolted, no overstep", JOINT_KIND_BOLTED, JOINT_KIND_BOLTED, true, L"-", -1, false, false},
        {"insulated right rail", JOINT_KIND_BOLTED, JOINT_KIND_INSULATED, true, L"-", -1, false, true},
        {"insulated kind on the absent rail", JOINT_KIND_BOLTED, JOINT_KIND_INSULATED, false, L"-", -1, false, false},
        {"welded", JOINT_KIND_WELDED, JOINT_KIND_WELDED, true, L"-", -1, false, false},
        {"left overstep in effect", JOINT_KIND_BOLTED, JOINT_KIND_BOLTED, true, L"", -1, false, true},
        {"right overstep in effect", JOINT_KIND_BOLTED, JOINT_KIND_BOLTED, true, L"", 1, false, true},
        {"right overstep excluded", JOINT_KIND_BOLTED, JOINT_KIND_BOLTED, true, L"Ошибка оператора", 1, false, false},
        {"excluded overstep included again", JOINT_KIND_BOLTED, JOINT_KIND_BOLTED, true, L"Ошибка оператора", 1, true,
         false},
        {"overstep excluded in the dialog", JOINT_KIND_BOLTED, JOINT_KIND_BOLTED, true, L"", -1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VJointObservation rightRail = Rail(5, c.rightKind);
        // Only the gap is made negative and the insulated kind stays, which shows that the kind of
        // an absent rail does not count.
        if (!c.rightPresent)
            rightRail.gap = -1;
        VComplexJoint joint = Joint(Rail(5, c.leftKind), rightRail);
        // The dash stands for no overstep at all, because the empty text already means an overstep
        // in effect.
        if (c.overstepExclusion != L"-")
        {
            joint.AddZazorOverstep(GapOverstep(c.overstepExclusion), 0, c.overstepSide);
            if (c.includedAgain)
                joint.SetDeferredExclusion(c.overstepSide, c.overstepExclusion.empty());
        }
        EXPECT_EQ(IsOverNormJoint(joint), c.expected);
    }
}

// Each parameter the commands load first, missing from the trip in turn.
TEST_F(JointImagesTest, AParameterThatCannotBeLoadedIsLoggedAndNothingIsFetched)
{
    struct Case
    {
        std::int32_t code;
        std::wstring title;
    };
    for (const Case& c : {Case{SPEED, L"Скорость вагона"}, Case{PPR_FILE_CODE, L"ППР: Код файла"},
                          Case{PPR_KADR_CODE, L"ППР: Код кадра"}})
    {
        SCOPED_TRACE(c.code);
        VSyntheticTripSpec spec = VImageSourceTrip::Spec();
        // The code has to leave both the counter channels and the code list, so that the written
        // trip does not contain the parameter.
        spec.counterChannels.erase(c.code);
        std::erase(spec.codes, c.code);
        const std::wstring file = (folder / ("missing" + std::to_string(c.code) + ".t6f")).wstring();
        WriteSyntheticTrip(file, spec);
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(file), 1));
        ASSERT_TRUE(dataSet->Load(APRINFO));
        Joints().Add(LeftOnly(10));
        Joints().GetItem(0).SetImage(OldPicture("old", 2), 1);
        boxes.Clear();

        const VDebugLogCapture log;
        // Each of the three commands tries to load the parameter and logs one error, so the log
        // below holds three lines in the order of the calls.
        EXPECT_EQ(RequestAllJointImages(Request()), 0u);
        EXPECT_EQ(RequestOverNormJointImages(Request()), 0u);
        EXPECT_EQ(RequestJointImages(Request(), 0), 0u);

        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  (std::vector<std::wstring>{L"Не удалось загрузит параметр: " + c.title,
                                             L"Не удалось загрузит параметр: " + c.title,
                                             L"Не удалось загрузить параметр: " + c.title}));
        // Only the two questions, answered No.
        EXPECT_EQ(boxes.GetBoxes().size(), 2u);
        EXPECT_EQ(Bytes(At(0).GetImage(1)), "old");
        // What the user chose to remove stays removed.
        boxes.SetAnswer(wxYES);
        // The question is asked and carried out before the parameters are loaded, so the old
        // picture is gone although the command then fetches nothing.
        EXPECT_EQ(RequestAllJointImages(Request()), 0u);
        // The next parameter's round expects its questions to be answered No again.
        boxes.SetAnswer(wxNO);
        EXPECT_FALSE(At(0).HasImage(1));
        // Loading comes before any contact with the cameras, so a failure there sends no request
        // at all.
        EXPECT_TRUE(left.Requests().empty());
        EXPECT_TRUE(right.Requests().empty());
    }
}

TEST_F(JointImagesTest, AnUnreachableServiceIsShownAsAnErrorAndNothingIsFetched)
{
    Trip();
    Joints().Add(LeftOnly(10));
    Joints().GetItem(0).SetImage(OldPicture("old", 1), -1);
    // Overrides the fixture's right port with one where nobody listens, until the end of the test.
    const VScopedCalcOption closed(L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    for (const bool all : {true, false})
    {
        SCOPED_TRACE(all ? "all joints" : "selected joint");
        boxes.Clear();
        const VDebugLogCapture log;
        EXPECT_EQ(all ? RequestAllJointImages(Request()) : RequestJointImages(Request(), 0), 0u);
        // The command for all joints asks its question first and then shows the error; the one for
        // a selected joint shows only the error.
        ASSERT_EQ(boxes.GetBoxes().size(), all ? 2u : 1u);
        const VMessageBox& error = boxes.GetBoxes().back();
        EXPECT_EQ(error.caption, L"Ошибка");
        EXPECT_EQ(error.style, wxOK | wxICON_ERROR);
        // The system's text of the refused connection follows.
        EXPECT_EQ(error.text.rfind(CAMERA_FAILURE, 0), 0u);
        EXPECT_GT(error.text.size(), CAMERA_FAILURE.size());
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
        EXPECT_EQ(Bytes(At(0).GetImage(-1)), "old");
        EXPECT_FALSE(At(0).HasImage(1));
    }
    // The left source was made (and asked) before the right one failed; nothing was bound.
    EXPECT_EQ(Asked(left), (std::vector<std::int32_t>{1040, 1040}));
    // Both sources must exist before a picture is bound, so the left answer already received is
    // dropped when the right service refuses.
    EXPECT_TRUE(shown.empty());
}

TEST_F(JointImagesTest, AnEmptyListIsShownAsAFailureToMakeTheSources)
{
    Trip();
    const VDebugLogCapture log;
    EXPECT_EQ(RequestAllJointImages(Request()), 0u);
    EXPECT_EQ(RequestOverNormJointImages(Request()), 0u);
    // Two commands with a question and an error each; the errors stand at positions 1 and 3.
    ASSERT_EQ(boxes.GetBoxes().size(), 4u);
    for (const std::size_t at : {1u, 3u})
    {
        EXPECT_EQ(boxes.GetBoxes()[at].text, CAMERA_FAILURE + L"Список стыков пуст");
        EXPECT_EQ(boxes.GetBoxes()[at].caption, L"Ошибка");
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>(2, CAMERA_FAILURE + L"Список стыков пуст"));
    // The progress window is opened even for an empty list, but no joint is announced in it.
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(left.Requests().empty());
    EXPECT_TRUE(right.Requests().empty());
}

// The right service drops the connection at its second request, the second joint's: the
// first joint's pictures and the second's left one stay bound.
TEST_F(JointImagesTest, AServiceThatFailsOnTheWayEndsTheCommandWithAnErrorAndKeepsWhatWasBound)
{
    // Counts the requests to the replacement right service. The peer's thread changes it, so it is
    // declared before the peer and outlives it.
    int count = 0;
    VTestPeer failing({VImageSourceZazor::REQUEST_SIZE, false}, [&count](const std::string& request) {
        if (++count == 2)
            return VReply{"", VReply::CLOSE};
        return VReply{Picture("R" + std::to_string(AskedCounter(request)))};
    });
    const VScopedCalcOption port(L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(failing.GetPort()));
    Trip();
    for (const std::int64_t frame : {10, 20, 30})
        Joints().Add(Joint(Rail(frame), Rail(frame)));

    // The pictures bound before the break are L1040, R1040 and L1080.
    EXPECT_EQ(RequestAllJointImages(Request()), 3u);

    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the prefix.
    EXPECT_EQ(boxes.GetBoxes()[1].text.rfind(CAMERA_FAILURE, 0), 0u);
    EXPECT_EQ(Bytes(At(0).GetImage(1)), "R1040");
    EXPECT_EQ(Bytes(At(1).GetImage(-1)), "L1080");
    EXPECT_FALSE(At(1).HasImage(1));
    EXPECT_FALSE(At(2).HasImage(-1));
    // The third joint is never asked: the first failure ends the command instead of moving on to
    // the next joint.
    EXPECT_EQ(Asked(left), (std::vector<std::int32_t>{1040, 1080}));
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Запись 1 из 3", L"Запись 2 из 3"}));
}

// A gap list that points beyond the 200 frames of the trip: that joint is not asked and keeps
// its picture, the others are.
TEST_F(JointImagesTest, AJointBeyondTheTripIsNotAsked)
{
    Trip();
    Joints().Add(LeftOnly(10));
    Joints().Add(LeftOnly(500));
    Joints().Add(LeftOnly(30));
    // The list orders joints by frame, so the joint added second stands last and the one at frame
    // 30 has index 1.
    ASSERT_EQ(At(2).GetIndex(), 500);
    Joints().GetItem(2).SetImage(OldPicture("old", 1), -1);
    boxes.SetAnswer(wxNO);

    EXPECT_EQ(RequestAllJointImages(Request()), 4u);

    EXPECT_EQ(Asked(left), (std::vector<std::int32_t>{1040, 1120}));
    EXPECT_EQ(Bytes(At(1).GetImage(-1)), "L1120");
    EXPECT_EQ(Bytes(At(2).GetImage(-1)), "old");
    EXPECT_FALSE(At(2).HasImage(1));
    // The joint that cannot be asked is still announced, and the single box below shows that
    // skipping it raises no error.
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Запись 1 из 3", L"Запись 2 из 3", L"Запись 3 из 3"}));
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

TEST_F(JointImagesTest, TheSelectedJointIsAskedOnceWithoutQuestionOrProgress)
{
    Trip();
    SetMissing(rightMissing, {1080});
    Joints().Add(LeftOnly(10));
    Joints().Add(Joint(Rail(20), Rail(20)));
    Joints().GetItem(1).SetImage(OldPicture("old right", 2), 1);
    Joints().GetItem(1).SetImage(OldPicture("old left", 1), -1);

    // The left picture is replaced and counted. The right service has nothing for 1080, so the old
    // right picture stays: without a question nothing is removed beforehand.
    EXPECT_EQ(RequestJointImages(Request(), 1), 1u);

    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(Asked(left), std::vector<std::int32_t>{1080});
    EXPECT_EQ(Asked(right), std::vector<std::int32_t>{1080});
    const VPicture& picture = At(1).GetImage(-1);
    EXPECT_EQ(Bytes(picture), "L1080");
    EXPECT_EQ(picture.frameIndex, 20);
    EXPECT_EQ(picture.id, 1080);
    EXPECT_EQ(picture.sourceType, 1);
    EXPECT_EQ(Bytes(At(1).GetImage(1)), "old right");
    EXPECT_FALSE(At(0).HasImage(-1));
    using Shown = std::tuple<std::size_t, std::int32_t, std::string>;
    EXPECT_EQ(shown, (std::vector<Shown>{{1, -1, "L1080"}}));
}

TEST_F(JointImagesTest, WithoutASelectedJointOnlyTheRequestToChooseOneIsShown)
{
    Trip();
    Joints().Add(LeftOnly(10));
    // With one joint only row 0 is valid. -1 stands for no selection, and 1 is the first row past
    // the end.
    for (const long row : {-1L, 1L})
    {
        SCOPED_TRACE(row);
        boxes.Clear();
        const VDebugLogCapture log;
        EXPECT_EQ(RequestJointImages(Request(), row), 0u);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Выберите зазор");
        EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK);
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    }
    EXPECT_TRUE(left.Requests().empty());
    EXPECT_TRUE(right.Requests().empty());
    // The row is checked before the parameters are loaded, so a wrong row leaves the data set
    // untouched.
    EXPECT_FALSE(dataSet->IsLoaded(PPR_KADR_CODE));
}

// The dialog's window: the boxes stand over it, and it stays frozen while a list command binds
// pictures, also when the command ends with an error.
class JointImagesWindowTest : public JointImagesTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Стыки");
        frame->Show();
        FlushWindows();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even if SetUp ended early, in which case the frame is still
        // null. Destroying a top-level wxWidgets window only schedules its deletion, so the flush
        // follows.
        if (frame)
            frame->Destroy();
        FlushWindows();
    }

    wxFrame* frame = nullptr;
};

TEST_F(JointImagesWindowTest, TheListCommandsFreezeTheWindowUntilTheyEnd)
{
    Trip();
    Joints().Add(LeftOnly(10));
    Joints().Add(LeftOnly(500));
    VJointImageRequest request = Request();
    request.window = frame;
    std::vector<bool> frozen;
    // Replaces the fixture's recorder and notes the window's state at the moment of each report;
    // after the command it would be too late to see the freeze.
    request.shown = [&](std::size_t, std::int32_t, const VPicture&) { frozen.push_back(frame->IsFrozen()); };

    // Only the joint at frame 10 yields pictures; frame 500 lies beyond the trip.
    EXPECT_EQ(RequestAllJointImages(request), 2u);
    EXPECT_EQ(frozen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(frame->IsFrozen());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].parent, frame);

    const VScopedCalcOption closed(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    // Neither joint is over the norm, yet the command fails: the sources are made at the first
    // joint of the list before it is known whether any joint qualifies.
    EXPECT_EQ(RequestOverNormJointImages(request), 0u);
    EXPECT_FALSE(frame->IsFrozen());
    EXPECT_EQ(RequestJointImages(request, 0), 0u);
    // The question and the error of the over-norm command, the error of the selected joint.
    ASSERT_EQ(boxes.GetBoxes().size(), 4u);
    // The boxes were not cleared after the first command, so position 0 is its question, checked
    // above.
    for (const std::size_t at : {1u, 2u, 3u})
        EXPECT_EQ(boxes.GetBoxes()[at].parent, frame);
}

} // namespace
