#pragma once

#include <ibase.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A start block of a service action: the action byte, then items; texts are UTF-8 (the attach
// block says so). Every length is checked against its field, so a long path is refused, never cut.
class VServiceBlock
{
public:
    explicit VServiceBlock(char action);

    // An item with a 2-byte length; VSimpleException when the text is longer than 65535 bytes.
    VServiceBlock& AddText(char tag, const std::string& text);
    // An item with a 4-byte little-endian value.
    VServiceBlock& AddNumber(char tag, std::uint32_t value);
    VServiceBlock& AddTag(char tag);

    const std::string& GetBytes() const { return bytes; }

private:
    std::string bytes;
};

// Starts the action on an attached service; a failure throws std::runtime_error with the
// server's text.
void StartServiceAction(isc_svc_handle& handle, const VServiceBlock& block);

// Keeps every start block tried on this thread while it exists, in the order tried, so that the
// requests of a sequence of actions can be compared byte for byte; an inner recorder takes them
// until it ends.
class VServiceStartRecorder
{
public:
    VServiceStartRecorder();
    ~VServiceStartRecorder();
    VServiceStartRecorder(const VServiceStartRecorder&) = delete;
    VServiceStartRecorder& operator=(const VServiceStartRecorder&) = delete;

    const std::vector<std::string>& GetBlocks() const { return blocks; }

    // Called by every start of an action before the block is sent.
    static void Record(const VServiceBlock& block);

private:
    std::vector<std::string> blocks;
    VServiceStartRecorder* outer = nullptr;
};

// How the output of a service action ended.
enum class VServiceEnd
{
    Finished,      // the service reported its end
    UnexpectedTag, // a reply without a line item
    BadEndState,   // an empty line whose end byte was not the end of the output
    Failed,        // a query failed; its status is the caller's to judge
};

// One reply to a query of one output line.
struct VServiceReply
{
    enum Kind
    {
        Line,          // a line of output follows; more may come
        Finished,      // an empty line and the end of the output: the service has finished
        UnexpectedTag, // not a line item, or a line followed by neither end nor truncation
        BadEndState,   // an empty line not followed by the end of the output
        NotReady,      // an empty line and "no data yet": the service is still working; ask again
    };
    Kind kind = UnexpectedTag;
    std::string line;
    // The tag or end byte that ended the reply.
    int value = 0;
};

// Reads one reply: the line item, a 2-byte little-endian length, the line, then the end tag.
VServiceReply ParseServiceReply(const char* reply, std::size_t size);

// Reads the output of the running action one line at a time (each non-empty line goes to the
// log at debug level and to the receiver) until it ends; a failed query throws
// std::runtime_error with the server's text, or, when the caller takes the failure, leaves its
// messages there and ends with Failed. The end tells whether the service finished.
VServiceEnd ReadServiceOutput(isc_svc_handle& handle, const std::function<void(const std::string&)>& receiver,
                              int& endValue, std::vector<std::string>* failure = nullptr);

// The messages of a failed call's status vector, each as the server wrote it (UTF-8).
std::vector<std::string> StatusMessages(const ISC_STATUS* status);
