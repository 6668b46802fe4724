#pragma once

// The second stage of a ride: turns each released sample into a bound frame. It filters the
// operator's mark buttons, holds the frames of a route fragment until its start point is found (a
// marker of the chosen kinds, the fragment's length covered, or by force), lets the operator
// confirm the start point, and then gives every frame its absolute, corrected and way
// coordinates. Used by the ride thread only; the confirmation blocks it in Put.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/frames/liveparameter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// A debounced operator button: a held button fires once and again each time the path has moved
// the minimum distance from its last firing; a button pressed again nearer than that does not.
struct VButtonFilter
{
    bool armed = false;
    double lastPath = 0;
    double minDistance = 3.0;
    std::uint16_t mask = 0;

    // Clears the mask's bits in the buttons word when it does not fire on a pressed button.
    bool Check(std::uint16_t& buttons, double path);
};

// The debounced RFID number: unlike a button it disarms at once when no tag is read.
struct VRfidDetector
{
    bool armed = false;
    double lastPath = 0;
    double minDistance = 3.0;

    // The tag when it fires, otherwise 0.
    std::uint32_t Check(std::uint32_t tag, double path);
};

// The start point of a fragment as the binder found it.
struct VStartPoint
{
    // The ride's path at the binding, m.
    double bindingPath = 0;
    // The absolute coordinate of the start point; the confirmation may replace it.
    double coord = 0;
    VWayCoord wayCoord;
    // How it was found: "км столб", "станция", "стрелка", "пикет", "мост", "начало участка",
    // "принудительно".
    std::wstring text;
};

enum class VStartPointAnswer
{
    CONFIRMED,
    REJECTED,
    // The ride was stopped while the operator was asked.
    STOPPED
};

// What the binder takes of the ride's settings.
struct VCoordBinderSettings
{
    // SensorCoord: the coordinate comes from the measuring computer.
    bool sensorCoord = false;
    // The markers that bind a start point: StartKMS, StartStation, StartSwitch, StartPicket,
    // StartBridge.
    bool startKms = false;
    bool startStation = false;
    bool startSwitch = false;
    bool startPicket = false;
    bool startBridge = false;
    // StartedByControl and AutoStartConfirmCoord: a ride started by a control message asks the
    // operator only with the latter on.
    bool startedByControl = false;
    bool autoStartConfirmCoord = false;
    // Path held for a start point at most, m; beyond it the frames are bound at the fragment's
    // start by force. 0: the fragment's length plus HELD_PATH_MARGIN.
    double heldPathLimit = 0;
    static constexpr double HELD_PATH_MARGIN = 1000.0;
};

// How the binder reaches the ride control.
struct VCoordBinderLinks
{
    // Asks the operator to confirm the start point, which the answer may move (its coord);
    // returns STOPPED as soon as the ride is stopped. Empty: every start point is confirmed.
    std::function<VStartPointAnswer(VStartPoint& point)> confirm;
    // Told of every start point bound.
    std::function<void(const VStartPoint& point)> bound;
};

class VCoordBinder
{
public:
    // Binding kinds of the markers; the length covered and a forced binding have NO_KIND.
    static constexpr std::int32_t NO_KIND = -1;

    VCoordBinder(const VCoordBinderSettings& settings, VCoordBinderLinks links);

    // Begins a route fragment: its a-priori information, index, the absolute coordinates of its
    // start and end points, the direction of the coordinate along the path (+1 or -1), whether
    // its start point is where the operator marks it, and whether frames are held for it. The
    // frames not taken yet are bound again under it.
    void StartSection(const VAprinfo& aprinfo, std::uint64_t sectionIndex, double sectionStart, double sectionEnd,
                      std::int32_t direction, bool bindAtMarker, bool bindingPending);
    // The same with the measuring computer's coordinate.
    void StartSensorSection(const VAprinfo& aprinfo, std::uint64_t sectionIndex, bool bindingPending);
    // The path at which a continued coordinate goes on; before a StartSection without holding.
    void SetRawPath(double path) { pathOrigin = path; }
    // Bind the held frames at the next frame whatever the markers (the ride stops, the file ended).
    void Force() { forceBinding = true; }
    // At the end of the ride, after the last Put: binds what is still held at the fragment's
    // start, without asking, so that no frame is lost.
    void Finish();
    // Gives take the held frames from index first on as Finish would bind them now, one by one;
    // the binder stays as it is, no link is called and no button is filtered again. What the ride
    // keeps of the held frames against a kill.
    void BindHeldProvisionally(std::size_t first, const std::function<void(const VLiveParameter&)>& take) const;

    void Put(const VLiveImportedParameter& sample);
    // The same, but a frame bound at once with no bound frame queued before it is made in storage
    // and given out as PopFrame gives it (true) instead of being queued: a frame passes from the
    // sample to the frame loop with no copy on the way.
    bool PutInto(const VLiveImportedParameter& sample, VLiveParameter& storage);
    bool Empty() const { return output.empty(); }
    // Moves the oldest bound frame into storage and gives it; logs a gap in the frame numbers.
    VLiveParameter& PopFrame(VLiveParameter& storage);

    bool IsBindingPending() const { return bindingPending; }
    std::size_t GetHeldCount() const { return pending.size(); }
    const VStartPoint& GetStartPoint() const { return startPoint; }
    double GetLastPath() const { return lastPath; }
    double GetStartPath() const { return startPath; }
    double GetTotalPath() const { return totalPath; }
    // The path of the ride so far.
    double GetRidePath() const { return lastPath - startPath + totalPath; }

private:
    // What turns a frame's path or the measuring computer's coordinate into its coordinate.
    struct VBinding
    {
        double sectionStart = 0;
        double pathOrigin = 0;
        double direction = 0;
        double sensorCorrection = 0;
    };

    // Put, made in storage when given one and nothing is held or queued; true when it was.
    bool Add(const VLiveImportedParameter& sample, VLiveParameter* storage);
    // A frame given out: a gap in the frame numbers is logged.
    void GiveOut(const VLiveParameter& frame);
    // The start point's absolute coordinate for the way coordinate of x (StartWayCoord); sets the
    // start point's way coordinate.
    double BindPoint(double x, std::int32_t kind);
    // The start point's way coordinate at the way coordinate v: a km post is drawn to the nearer
    // end of its km.
    VWayCoord StartWayCoord(VWayCoord v, std::int32_t kind) const;
    // Where the start point found at the last held frame (the measuring computer's coordinate c
    // there) lies before it is drawn to a marker: c, the fragment's start when atMarker, otherwise
    // the fragment's start at the first held frame.
    double StartPointSource(double c, bool atMarker) const;
    // The binding of the held frames at the start point's absolute coordinate f.
    VBinding BindingAt(double f, double c) const;
    VBinding CurrentBinding() const { return {sectionStart, pathOrigin, direction, sensorCorrection}; }
    void ComputeCoordinate(VLiveParameter& frame, const VBinding& binding) const;
    // Binds the held frames at the start point found at the last of them (the measuring
    // computer's coordinate c there): the fragment's start at that frame when atMarker, otherwise
    // at the first held frame. False when the operator did not confirm.
    bool Bind(double c, const std::wstring& kindText, std::int32_t kind, bool ask, bool atMarker);
    // Binds the held frames by force, the first of them at the fragment's start.
    void BindAtSectionStart();
    // Binds again, under the fragment just begun, every frame not taken yet.
    void Restart();
    double HeldPathLimit() const;

    VCoordBinderSettings settings;
    VCoordBinderLinks links;
    std::deque<VLiveParameter> pending;
    std::deque<VLiveParameter> output;
    bool sensorMode = false;
    bool bindingPending = true;
    double pathOrigin = 0;
    double startPath = 0;
    double lastPath = 0;
    double totalPath = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t sectionIndex = 0;
    std::uint32_t lastFrameNumber = 0;
    VAprinfo aprinfo;
    double sectionStart = 0;
    double sectionEnd = 0;
    bool bindAtMarker = false;
    double direction = 0;
    double sensorCorrection = 0;
    double sensorStart = 0;
    std::int32_t distanceReport = 1;
    double firstCoord = 0;
    std::array<VButtonFilter, 16> buttons;
    VRfidDetector rfid;
    bool forceBinding = false;
    // The operator rejected the start point of this fragment: asked again only at a marker.
    bool rejected = false;
    // The ride was stopped during a confirmation: nobody is asked any more, and only force binds.
    bool stopped = false;
    VStartPoint startPoint;
};
