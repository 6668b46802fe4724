#pragma once

// The notices of a ride addressed to the head of the track division where a speed-restricting
// defect was found, written as HTML pages into the sub-folder "Уведомления" of the ride's output
// folder:
// - a geometry overstep that restricts speed gets at once one page holding the notification and
//   its tear-off coupon side by side;
// - restricting oversteps of the additional parameters (joint gaps and side wear among them) are
//   collected per division and written as one notification file and one tear-off coupon file of
//   up to 25 oversteps, when the division changes, when the 26th arrives, and on a flush.
// These are safety notices: a page that cannot be saved is never dropped without a word. Its
// failure goes to the log as an error naming the file; a gap and wear notice keeps its oversteps
// and its number and is saved again at every later reason to write, a geometry page once more,
// and a page given up is logged as lost. AddOverstep and Flush never throw into the ride's
// processing: what fails is logged.
// The writer is used on the ride thread only.

#include "calclib/aprinfo/aprinfo.h"

#include "baselib/time/timelib.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class VBasicOverstep;
class VUtf8Stream;

class VNotificationWriter
{
public:
    // The sub-folder of the output folder the notices go into.
    static constexpr const wchar_t* FOLDER_NAME = L"Уведомления";
    // The most oversteps one gap and wear notice lists.
    static constexpr std::size_t MAX_ROWS = 25;

    // For the whole ride: no folder, prefix or a-priori information yet, both numberings at 0.
    explicit VNotificationWriter(const VTime& rideDate);
    // Flushes; what still cannot be saved is logged as lost.
    ~VNotificationWriter();
    VNotificationWriter(const VNotificationWriter&) = delete;
    VNotificationWriter& operator=(const VNotificationWriter&) = delete;

    // A new route fragment: its output folder, file-name prefix and a-priori information. The
    // numberings and the collected oversteps stay; the ride control flushes before.
    void SetTrip(const std::wstring& folder, const std::wstring& prefix, const VAprinfo& aprinfo);
    // The ride date printed on the notices.
    void SetDate(const VTime& date);
    // Writes the collected oversteps whatever their number and division.
    void Flush();

    // A restricting geometry overstep (group 1) is written at once; a restricting overstep of the
    // additional parameters (group 2) is collected for its division, whose short name comes from
    // the process-wide situation at the overstep's centre ("ПЧ-0" outside every distance).
    // Others are ignored.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    // The page of one geometry overstep, numbered by the next geometry number.
    void WriteGeometryNotification(const boost::shared_ptr<VBasicOverstep>& overstep);
    // Writes the collected oversteps when the division has changed, the list is full or `flush`
    // is set. A list without a gap or wear overstep makes no notice: its oversteps are logged
    // as warnings and dropped, so that no notice names an overstep of another division.
    void WriteGapWearNotification(bool flush);

    // What was asked for so far (notice numbers given out).
    std::uint64_t GetGeometryCount() const { return geometryCount; }
    std::uint64_t GetGapWearCount() const { return gapWearCount; }
    std::size_t GetCollectedCount() const { return collected.size(); }
    // Pages not saved yet, waiting for the next reason to write.
    std::size_t GetPendingCount() const { return pending.size(); }

private:
    // A page made but not saved yet; a geometry page gets one more try, a gap and wear page
    // as many as the ride gives.
    struct VPendingPage
    {
        std::wstring path;
        std::shared_ptr<const VUtf8Stream> page;
        bool once = false;
    };

    std::wstring GetFolder() const;
    // The full path of a notice file in the sub-folder, its name cleaned of file-name characters.
    std::wstring MakePath(const std::wstring& name) const;
    // The page saved whole (the sub-folder made first); the failure logged.
    static bool Save(const VPendingPage& page);
    // Saves a page made now; one that fails waits with its tries.
    void SaveOrKeep(VPendingPage page);
    // WriteGapWearNotification; a list whose pages cannot be made is logged and dropped.
    void WriteCollected(bool flush);
    // Tries the pages waiting; a geometry page out of tries is logged as lost.
    void RetryPending();
    // "direction code-way code", as the titles start.
    std::wstring WayTitle() const;

    std::wstring folder;
    std::wstring prefix;
    VTime date;
    VAprinfo aprinfo;
    std::uint64_t geometryCount = 0;
    std::vector<boost::shared_ptr<VBasicOverstep>> collected;
    std::wstring lastDivision = L"ПЧ-0";
    std::wstring currentDivision = L"ПЧ-0";
    std::uint64_t gapWearCount = 0;
    std::deque<VPendingPage> pending;
};
