/*
 * Plays one client connection against a coordinate server object, without a socket. The first
 * input byte chooses the state PrepareState gives the server; the rest is split into requests,
 * each answered by one answerer that lives as long as the stream. CheckAnswer inspects the raw
 * bytes of every answer of the expected form, and the loop ends at the first failure, a foreign
 * signature or the end of the bytes.
 */
#include "live/fuzz/coordrequestfuzz.h"

#include "live/coordserver/coordserver.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One check serves both answer forms; the caller must pass the field table and signature that
// belong to the record type, because offsets are taken from the table unchecked.
template <class R, std::size_t M>
void CheckAnswer(const R& answer, const std::array<VAnswerFieldInfo, M>& fields, std::string_view signature,
                 VFuzzOutcome& outcome)
{
    const std::uint8_t* bytes = answer.bytes.data();
    // An all-zero signature is accepted as well as the expected one, and is reported as "now"
    // whatever the status byte holds.
    const bool zero = std::all_of(bytes, bytes + COORD_SIGNATURE_SIZE, [](std::uint8_t b) { return b == 0; });
    if (!zero && std::memcmp(bytes, signature.data(), signature.size()) != 0)
        outcome.failure = "an answer of a foreign signature";
    if (bytes[12] > 1)
        outcome.failure = "a status other than 0 and 1";
    // Only fields longer than 8 bytes are treated as text, which leaves numbers out. For a field
    // at offset 20 of size 16 the byte tested is 35, its last.
    for (const VAnswerFieldInfo& info : fields)
        if (info.field != VAnswerField::SIGNATURE && info.size > 8 && bytes[info.offset + info.size - 1] != 0)
            outcome.failure = "a text field without its NUL";
    outcome.reached.insert(zero ? "now" : bytes[12] == 1 ? "computed" : "no data");
}

// The bits are independent: 7 sets up the pair, the way and the latest answer, while 0 leaves just
// the VPS texts, which are set in every case.
void PrepareState(VLiveCoordServer& server, std::uint8_t control)
{
    if (control & 1)
        server.referencePair.Set({1000, 500, 3000, 596});
    if (control & 2)
    {
        VAprinfo aprinfo(1);
        aprinfo.SetWay(L"012", L"1");
        aprinfo.SetKmList({VAprinfoKmRecord(1, 0.0, 1000.0), VAprinfoKmRecord(2, 1000.0, 2000.0)});
        aprinfo.SetLoadMode(VAprinfo::Manual);
        server.aprinfo.Set(aprinfo);
    }
    if (control & 4)
    {
        VCoordAnswerValues values;
        values.dpp = 2000;
        values.status = 1;
        std::shared_ptr<const VCoordAnswerTexts> texts;
        server.latestPlace.Set(VCoordAnswerPlace::Take(values, texts));
    }
    server.vpsTexts.Set({L"ВПС-1", L"ВЕКТОН"});
}

// The size must be at least 12, for 8 signature bytes and the 4 of dpp. The offset needs 16 and
// the switch 20, so a 12-byte request silently drops both arguments. Bytes not written stay zero.
std::string Request(const char* signature, std::size_t size, std::uint32_t dpp, float offset, std::int32_t answerSwitch)
{
    std::string bytes(size, '\0');
    std::memcpy(bytes.data(), signature, 8);
    std::memcpy(bytes.data() + 8, &dpp, 4);
    if (size >= 16)
        std::memcpy(bytes.data() + 12, &offset, 4);
    if (size >= 20)
        std::memcpy(bytes.data() + 16, &answerSwitch, 4);
    return bytes;
}

} // namespace

VFuzzOutcome FuzzCoordRequestStream(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the coordinate requests", [&](VFuzzOutcome& outcome) {
        if (size == 0)
            return;
        VLiveCoordServer server;
        PrepareState(server, data[0]);
        VLiveCoordServer::VAnswerer answerer(server);
        // Byte 0 was the control byte. The position moves only past requests known to be whole, so
        // it never exceeds size and the unsigned subtractions below cannot wrap.
        std::size_t at = 1;
        while (outcome.failure.empty())
        {
            if (size - at < COORD_SIGNATURE_SIZE)
            {
                outcome.reached.insert(at == size ? "ended" : "cut");
                return;
            }
            // The signature is known to be complete here. It fixes the kind, the kind fixes the
            // size, and only then may the body be decoded.
            const std::optional<VCoordRequestKind> kind = CoordRequestKindOf(data + at);
            if (!kind)
            {
                outcome.reached.insert("dropped");
                return;
            }
            if (size - at < CoordRequestSize(*kind))
            {
                outcome.reached.insert("cut");
                return;
            }
            const VCoordRequest request = DecodeCoordRequest(*kind, data + at);
            at += CoordRequestSize(*kind);
            const VCoordAnswerRecord answer = answerer.Answer(request, L"127.0.0.1");
            // Tested first, so that std::get below is reached only with the alternative the
            // variant holds and cannot throw.
            if (std::holds_alternative<CoordAnswerX>(answer) != request.WantsLongAnswer())
                outcome.failure = "an answer of the other form";
            else if (request.WantsLongAnswer())
                CheckAnswer(std::get<CoordAnswerX>(answer), COORD_ANSWER_X_FIELDS, COORD_ANSWER_X_SIGNATURE, outcome);
            else
                CheckAnswer(std::get<CoordAnswer>(answer), COORD_ANSWER_FIELDS, COORD_ANSWER_SIGNATURE, outcome);
        }
    });
}

std::vector<VFuzzSeed> MakeCoordRequestSeeds()
{
    const std::string three = Request("CXQUESTI", 12, 1500, 0, 0) + Request("CXQUESTJ", 16, 2500, 1.5f, 0) +
                              Request("CXQUEST2", 64, 3500, 0, 1) + Request("CXQUEST2", 64, 3500, -2, 0);
    const std::string now = Request("CXQUESTI", 12, 0, 0, 0) + Request("CXQUESTJ", 16, 0, 0, 0) +
                            Request("CXQUESTJ", 16, 0, 10, 0);
    // The one-character constructor is needed for the zero control byte, since a "\x00" literal
    // would convert to an empty string. The last seed keeps 40 of 64 bytes: the signature is
    // whole, the body is not.
    return {
        {"ride-three-kinds", std::string(1, '\x07') + three},
        {"no-ride-three-kinds", std::string(1, '\x00') + three},
        {"pair-only", std::string(1, '\x01') + three},
        {"now-and-offsets", std::string(1, '\x07') + now},
        {"now-before-a-ride", std::string(1, '\x00') + now},
        {"foreign-signature", std::string(1, '\x07') + Request("CXQUESTI", 12, 5, 0, 0) + "CXQUESTXabcd"},
        {"cut-inside-a-body", std::string(1, '\x07') + Request("CXQUEST2", 64, 5, 0, 1).substr(0, 40)},
    };
}
