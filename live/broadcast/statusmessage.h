#pragma once

// The JSON status messages with which the program tells the ride-control system what it does, the
// objects they embed, and the process-wide message number they carry.

#include <atomic>
#include <cstdint>
#include <string>

struct VDirWay;
struct VWayCoord;

// Numbers the messages of a process: 0 first, each taken number one more than the one before,
// however many threads take them at once.
class VMessageNumbers
{
public:
    std::uint64_t Take() { return next.fetch_add(1); }

private:
    std::atomic<std::uint64_t> next{0};
};

// The numbers of the status messages: started with the program, never reset.
VMessageNumbers& NumPac();

// The status message of the code, its lines each ended by a line feed:
//   {
//     "meta": {
//       "protocolVersion": "1.0",
//      "softwareVersion": "1.0",
//      "timeStamp": "<local time, yyyy-mm-dd hh:mm:ss>"
//     },
//     "common": {
//       "code": "<code>",
//       "comment": "<comment>",        (only for a comment that is not empty)
//       "lumora": <embedded object>,   (only for an object that is not empty; written as given)
//       "NumPac": "<number>"
//     }
//   }
// The comment is escaped as a JSON string; the object must be a JSON object already. Takes its
// number from NumPac, whether the message is sent or not.
std::wstring MakeStatusMessage(std::int32_t code, const std::wstring& comment, const std::wstring& embedded);

// {"system": "1"}: what the start-up message and the failure messages embed.
std::wstring MakeSystemObject();
// {"system": "1", "siteid": …, "upnom": …, "putnom": …}: the system object with the way of a
// fragment whose a-priori information lacks data.
std::wstring MakeSystemObject(const VDirWay& way);
// The object of the message that announces a route fragment: "fragid", "t6f" (the trip file),
// the way's members, "beg_km" and "beg_m" of the fragment's start (metres truncated toward zero).
std::wstring MakeFragmentObject(const std::wstring& fragmentId, const std::wstring& tripFile, const VDirWay& way,
                                const VWayCoord& start);
// The object of the message after a trip file was written: "t6f", "siteid" ("0" for a way without
// a road number), "upnom", "putnom", "beg_km", "beg_m", "end_km", "end_m", "guid", "fragid".
std::wstring MakeNotificationObject(const std::wstring& tripFile, const VDirWay& way, const VWayCoord& begin,
                                    const VWayCoord& end, const std::wstring& registrationId,
                                    const std::wstring& fragmentId);
// The comment of the message for a trip file that could not be written.
std::wstring MakeWriteFailureComment(const std::wstring& tripFile, const std::wstring& error);
