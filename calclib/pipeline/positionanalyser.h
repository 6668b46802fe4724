#pragma once

// Where the measuring car is: for every frame the analyser looks the frame's coordinate up in the
// a-priori information, compares it with the previous frame and queues a track event (kind 1)
// for every change of direction, division, station, long rail, speed, norm, structure, curve and
// the like, and an operator mark (kind 2) for every mark of the frame. A few plausibility checks
// of the frame stream go into the program log instead.

#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/coordanswer.h"
#include "calclib/pipeline/exchangepacket.h"
#include "calclib/pipeline/hostinfo.h"
#include "calclib/pipeline/livemessagedata.h"
#include "baselib/dataflow/dataflow.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class VAprinfo;

// The sleeper type of the a-priori information as a frame shows it: 0 "ж/б", 1 "ж/б до 96 г.",
// 2 "дерево", any other "не указано".
const wchar_t* SleeperTypeText(std::int32_t type);

// A frame together with the a-priori values at its coordinate.
struct VPositionFrame
{
    // The operator marks in the order the analyser reports them: bridge, radar, station, switch,
    // picket, km post, then the switch and joint-bar marks.
    static constexpr std::size_t MARK_COUNT = 14;

    // 1 when the state holds a frame.
    std::uint8_t valid = 0;
    // Metres travelled since the first frame.
    double pathPassed = 0;
    double absCoord = 0;
    float leftAlignment = 0;
    std::uint8_t leftAlignmentFlag = 0;
    float rightAlignment = 0;
    std::uint8_t rightAlignmentFlag = 0;
    std::uint64_t frameNumber = 0;
    std::uint32_t dpp = 0;
    VWayCoord wayCoord;
    // -1 against the coordinate, +1 along it.
    std::int32_t moveDirection = 0;
    std::array<std::uint8_t, MARK_COUNT> marks{};
    // 0 for none.
    std::uint32_t rfidTag = 0;

    // Filled by VPositionAnalyser::UpdateLocation.
    VSpeeds speeds;
    VSpeeds tempSpeeds;
    VSpeeds testRunSpeeds;
    // Passport zero-line element: 0 none, 1 straight, 2 outer transition, 3 circular part,
    // 4 inner transition.
    std::int32_t planElement = 0;
    std::int32_t levelElement = 0;
    bool inLevelCurve = false;
    float levelNorm = 0;
    float gaugeNorm = 0;
    std::int32_t sleeperType = 0;
    std::int32_t straightThread = 0;
    // 0 none, 1 the structure, 2 its protection zone; the length in whole metres on the structure.
    std::int32_t bridge = 0;
    std::int32_t bridgeLength = 0;
    std::int32_t tunnel = 0;
    std::int32_t tunnelLength = 0;

    // The measured part of the frame (marks 1 to 14 of its operator mark), valid.
    static VPositionFrame FromFrame(const VLiveParameter& frame);
};

// The texts of the place a frame lies at.
struct VTrackLocation
{
    std::wstring dirCode;
    // The station or stage code, 0 for none.
    std::int32_t pointCode = 0;
    std::wstring divisionShortName;
    std::wstring roadCode;
    std::wstring roadName;
    std::wstring dirName;
    std::wstring wayCode;
    std::wstring divisionName;
    // "Ст. " and the name of a station, the stage's name in the direction of motion; the same
    // with the distance to its end.
    std::wstring pointName;
    std::wstring pointNameWithDistance;
    std::wstring vektonCode;
    // The ride identifiers the program riding the car gave (SetRideTexts), as they are.
    std::array<std::wstring, 3> rideTexts;
    std::uint8_t rideByte = 0;
    // The long rail of each side: the state code of its record (0 none) and its name.
    std::uint8_t leftRailState = 0;
    std::uint8_t rightRailState = 0;
    std::wstring leftRailName;
    std::wstring rightRailName;
    // The machine of the test run, empty outside one; its speed of the first category, -1 for
    // none.
    std::wstring testRunText;
    std::int32_t testRunSpeed = -1;
    std::wstring lineClass;
    std::wstring specialisation;
    // The machine the record was made on.
    VHostInfo host;

    // Texts empty, numbers 0, test-run speed -1, the host of this machine.
    VTrackLocation() = default;
    // The same with a host already described, so that no adapter list is read again.
    explicit VTrackLocation(const VHostInfo& host) : host(host) {}

    // Texts empty, numbers 0, test-run speed -1; the host stays.
    void Clear();

    bool operator==(const VTrackLocation&) const = default;
};

class VPositionAnalyser : public VDataOut<VLiveMessageData>
{
public:
    // Both frame states fresh, both location records cleared.
    VPositionAnalyser();
    ~VPositionAnalyser() override;
    VPositionAnalyser(const VPositionAnalyser&) = delete;
    VPositionAnalyser& operator=(const VPositionAnalyser&) = delete;

    // Per frame, in this order: the frame, its a-priori values and place, the events (with the
    // switch and joint-bar marks when asked), then, after the rest of the chain, KeepFrame.
    void SetFrame(const VPositionFrame& frame);
    void UpdateLocation(const VAprinfo& aprinfo);
    void DetectEvents(const VAprinfo& aprinfo, bool switchMarks);
    void KeepFrame();

    // The texts of the place are made again only when the frame reaches another a-priori
    // record, or another a-priori information: one changed in place needs ClearLocation.
    // A route fragment starts: the current place is empty until the next UpdateLocation.
    void ClearLocation();
    // The ride identifiers every location record carries from the next UpdateLocation on.
    void SetRideTexts(const std::array<std::wstring, 3>& texts, std::uint8_t value);

    // A ride's bound frame, on the ride thread, every frame in this order: SetFrame (the frame
    // before becomes the previous bound frame), SetRideIdentifiers, UpdateDirections,
    // UpdateLocation, then the packet and the answers of the frame.
    void SetFrame(const VLiveParameter& frame);
    // The machine, registration and fragment identifiers the answers carry; the last two name the location.
    void SetRideIdentifiers(const VHostInfo& identifiers);
    // The directions by the measuring computer's coordinate and by the binder's coordinate
    // against the previous bound frame; a frame whose two directions differ is turned over. Then
    // the sign of the speed.
    void UpdateDirections();
    // Both bound frames valid on one route section with different route-change marks.
    bool IsRouteChangeAhead() const;
    // The answers and the packet of the current bound frame and its place, with the ride's time
    // (seconds since 1970), direction and speed. The short answer carries the number read from
    // the short designation of the distance, the long one the registration identifier and the
    // stage named by the frame's direction by coordinate.
    CoordAnswer BuildAnswer(std::int64_t rideTime, std::int32_t rideDirection, float speed) const;
    // The car's two VPS texts are converted only when they change.
    CoordAnswerX BuildAnswerX(std::int64_t rideTime, std::int32_t rideDirection, float speed, const std::wstring& vps,
                              const std::wstring& vpsVekton, std::int32_t pprFileCode, std::int32_t pprFrameCode,
                              const VAprinfo& aprinfo);
    ExchangePacket BuildExchangePacket(std::int64_t rideTime) const;
    // The same place kept for answers written later: the values of both answers but the VPS
    // texts and the version; the texts shared with the place taken before while none changed.
    VCoordAnswerPlace GetAnswerPlace(std::int64_t rideTime, std::int32_t rideDirection, float speed,
                                     std::int32_t pprFileCode, std::int32_t pprFrameCode, const VAprinfo& aprinfo);

    const VLiveParameter& GetCurrentBoundFrame() const { return bound[currentSlot]; }
    const VLiveParameter& GetPreviousBoundFrame() const { return bound[previousSlot]; }
    // Where the next SetFrame keeps its frame: a frame made here is not copied again.
    VLiveParameter& GetNextBoundFrame() { return bound[NextSlot()]; }

    const VPositionFrame& GetCurrentFrame() const { return current; }
    const VPositionFrame& GetPreviousFrame() const { return previous; }
    const VTrackLocation& GetCurrentLocation() const { return location; }
    const VTrackLocation& GetPreviousLocation() const { return previousLocation; }
    const VHostInfo& GetHost() const { return host; }

private:
    // The location texts as the packet and the answers carry them (CP1251), made when they
    // change, and the numbers read from them.
    struct VNarrowLocation
    {
        std::string dirCode;
        std::int32_t dirNumber = 0;
        std::string divisionShortName;
        std::int32_t divisionNumber = 0;
        std::string roadCode;
        std::string roadName;
        std::string dirName;
        std::string wayCode;
        std::string divisionName;
        std::string pointName;
        std::string vektonCode;
    };
    // A ride identifier as given and as the answers carry it.
    struct VNarrowText
    {
        std::wstring text;
        std::string converted;

        void Update(const std::wstring& newText);
    };
    struct VNarrowIdentifiers
    {
        VNarrowText host;
        VNarrowText registration;
        VNarrowText fragment;
        VNarrowText vps;
        VNarrowText vpsVekton;
    };

    // The fields both answers share.
    VCoordAnswerValues AnswerValues(std::int64_t rideTime, std::int32_t rideDirection, float speed) const;
    // The fields of the long answer but the VPS texts and the version.
    VCoordAnswerValues LongAnswerValues(std::int64_t rideTime, std::int32_t rideDirection, float speed,
                                        std::int32_t pprFileCode, std::int32_t pprFrameCode,
                                        const VAprinfo& aprinfo) const;

    // The records under the last located frame; texts are made again only when one of them
    // changes, not for every frame.
    struct VRecordIndices
    {
        const VAprinfo* aprinfo = nullptr;
        std::int64_t speeds = -2;
        std::int64_t tempSpeeds = -2;
        std::int64_t planElement = -2;
        std::int64_t levelElement = -2;
        std::int64_t levelNorm = -2;
        std::int64_t gaugeNorm = -2;
        std::int64_t sleeper = -2;
        std::int64_t thread = -2;
        std::int64_t bridge = -2;
        std::int64_t tunnel = -2;
        std::int64_t distance = -2;
        std::int64_t point = -2;
        std::int64_t leftRail = -2;
        std::int64_t rightRail = -2;
        std::int64_t testRun = -2;
        std::int64_t lineClass = -2;
        std::int32_t pointDirection = 0;
        // Where the distance in the point name was last made.
        double pointDistanceCoord = 0;
    };

    void Emit(std::int32_t kind, const std::wstring& text);
    void CheckFrameStream() const;
    void DetectMarks(bool switchMarks);
    void DetectPlaceEvents();
    void DetectRailEvents(const wchar_t* side, std::uint8_t state, const std::wstring& name,
                          std::uint8_t& previousState, std::wstring& previousName);
    void DetectTestRunEvents();
    void DetectTrackEvents(const VAprinfo& aprinfo);
    void DetectStructureEvents();
    void DetectCurveEvents(const VAprinfo& aprinfo);
    void CheckStep() const;
    // "Кривая (Пр, 2R)" for the curve at the coordinate, nothing for an orientation of 0 or a
    // curve without circular parts.
    void EmitCurveStart(const VAprinfo& aprinfo, double coord);

    // Described once, first: both location records copy it.
    VHostInfo host;
    VPositionFrame current;
    VPositionFrame previous;
    VTrackLocation location{host};
    std::array<std::wstring, 3> rideTexts;
    std::uint8_t rideByte = 0;
    VTrackLocation previousLocation{host};
    VRecordIndices indices;
    // The a-priori values of the records under the last located frame.
    VPositionFrame located;
    // The current, the previous and the next bound frame, which change places at each frame, so
    // that a frame is copied once at most.
    std::size_t NextSlot() const { return 3 - currentSlot - previousSlot; }
    std::array<VLiveParameter, 3> bound;
    std::size_t currentSlot = 0;
    std::size_t previousSlot = 1;
    VNarrowLocation narrow;
    VNarrowIdentifiers identifiers;
    // The texts of the last place taken for the answers.
    std::shared_ptr<const VCoordAnswerTexts> answerTexts;
};
