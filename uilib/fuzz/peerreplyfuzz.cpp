/*
 * Sends the bytes after the first to one of three readers of text received over the network,
 * chosen by that first byte. The checks do not compare with an expected result; they test rules
 * that hold for whatever text arrives, such as a known reason for a refusal or fields that join
 * back into their line. Each check notes the outcome it reached and sets a failure when a rule is
 * broken. Exceptions are caught here and become failures themselves.
 */
#include "uilib/fuzz/peerreplyfuzz.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "uilib/http/httpclient.h"
#include "uilib/update/download.h"
#include "uilib/update/latestxml.h"
#include "uilib/upload/webservicereply.h"

#include <exception>
#include <string>

namespace
{
// A refused text must name one of the three known reasons and leave the offer unknown with an
// empty address, so nothing half read can be used.
void CheckLatest(const std::string& text, VFuzzOutcome& outcome)
{
    const VLatestXml latest = ReadLatestXml(text);
    if (!latest.failure.empty())
    {
        if (latest.failure != L"Некорректный документ xml." && latest.failure != L"Неправильный формат xml." &&
            latest.failure != L"Некорректная информация о версии.")
            outcome.failure = "an unknown reason: " + WStringToUtf8(latest.failure);
        else if (latest.offer.IsKnown() || !latest.offer.url.empty())
            outcome.failure = "a refused text gave an offer";
        outcome.reached.insert("refused");
        return;
    }
    outcome.reached.insert("offer");
    if (const std::optional<std::wstring> name = GetInstallerName(latest.offer.url))
    {
        // The name has to work as a file inside a folder: "." and ".." name folders, and a slash
        // would lead into another one. An address giving no name at all is accepted.
        if (name->empty() || *name == L"." || *name == L".." || name->find(L'/') != std::wstring::npos)
            outcome.failure = "an installer name that is no plain file name";
        outcome.reached.insert("installer");
    }
    if (const std::optional<VHttpUrl> url = ParseHttpUrl(latest.offer.url))
    {
        if (url->host.empty() || url->path.empty() || url->path[0] != '/' ||
            url->path.find_first_of("?#") != std::string::npos)
            outcome.failure = "an address taken apart wrongly";
    }
}

void CheckReply(const std::string& text, VFuzzOutcome& outcome)
{
    const VWebServiceReply reply = ReadWebServiceReply(text);
    const std::wstring answer = L"Ответ web-службы: ";
    if (reply.delivered)
    {
        if (reply.level != LOG_LEVEL_INFO || reply.line.compare(0, answer.size(), answer) != 0)
            outcome.failure = "a delivered reply without its answer at level info";
        outcome.reached.insert("delivered");
        return;
    }
    // A reply that is not delivered may still start with the answer prefix; the level then tells
    // it from a delivered one.
    if (reply.level != LOG_LEVEL_ERROR ||
        (reply.line.compare(0, answer.size(), answer) != 0 && reply.line != L"Не удалось прочитать ответ web-службы" &&
         reply.line != L"Неопознанный формат ответа web-службы"))
        outcome.failure = "a refused reply without its line at level error";
    outcome.reached.insert("not delivered");
}

void CheckChecksumLine(const std::string& text, VFuzzOutcome& outcome)
{
    // Without a line feed the whole text is the line. A carriage return before the line feed stays
    // in the last field.
    const std::string line = text.substr(0, text.find('\n'));
    const std::vector<std::string> fields = SplitText(line, " ");
    // Joining gives the line back only if the split keeps empty fields: "h  abc" with two blanks
    // must give "h", "" and "abc", hence three fields, while "h *abc" gives two.
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i)
        joined += (i > 0 ? " " : "") + fields[i];
    if (joined != line)
        outcome.failure = "the fields do not give the line back";
    outcome.reached.insert(fields.size() == 3 ? "three fields" : "other fields");
}
}

VFuzzOutcome FuzzPeerReply(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    // An empty input has no reader byte, and size - 1 below would wrap around.
    if (size == 0)
        return outcome;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        switch (data[0])
        {
        case 'L':
            CheckLatest(text, outcome);
            break;
        case 'W':
            CheckReply(text, outcome);
            break;
        case 'C':
            CheckChecksumLine(text, outcome);
            break;
        default:
            break;
        }
    }
    catch (const std::exception& error)
    {
        // Replaces a failure a check may have set before the exception.
        outcome.failure = std::string("exception: ") + error.what();
    }
    catch (...)
    {
        outcome.failure = "an exception of no standard type";
    }
    return outcome;
}

// The first letter inside each literal is the reader byte, not part of the peer's text. A new seed
// without it would be ignored or sent to the wrong reader.
std::vector<VFuzzSeed> MakePeerReplySeeds()
{
    return {
        {"latest-root", "L<?xml version=\"1.0\" encoding=\"utf-8\"?><software major=\"3\" minor=\"78\" patch=\"0\" "
                        "url=\"http://updates.example/software/sledix/setup.exe\"/>"},
        {"latest-nested", "L<a><b/><c><software major=\"-4\" minor=\"+0\" patch=\"12\" url=\"http://h:81/x?y\"/></c></a>"},
        {"latest-dot-name", "L<software major=\"4\" minor=\"0\" patch=\"0\" url=\"http://h/dl/..\"/>"},
        {"latest-other-case", "L<Software major=\"4\" minor=\"0\" patch=\"0\"/>"},
        {"latest-empty-patch", "L<software major=\"3\" minor=\"77\" patch=\"\"/>"},
        {"latest-not-xml", "Lmajor=4"},
        {"reply-out", "W<out>ok</out>"},
        {"reply-error-and-out", "W<r><Error>плохо</Error><out>ok</out></r>"},
        {"reply-error", "W<r><ErrorDesc>Сбой</ErrorDesc></r>"},
        {"reply-other", "W<r><OUT>ok</OUT></r>"},
        {"reply-not-xml", "WInternal error"},
        {"checksum-accepted", "Ca9993e364706816aba3e25717850c26c9cd0d89d  abc\r\nsecond"},
        {"checksum-binary", "Ca9993e364706816aba3e25717850c26c9cd0d89d *abc"},
    };
}
