/*
 * Feeds a datagram to ParseDiscoveryAnswer and fails the input when a second parse disagrees with
 * the first or a match lacks the text it must hold. FuzzDiscoveryAnswer wraps Run in
 * RunCatchingEscapes, so a standard or project exception from the parser becomes a failure too.
 */
#include "calclib/fuzz/discoveryanswerfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/udpdiscover.h"

#include <string>

namespace {

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    // Built with an explicit size, so zero bytes inside the datagram reach the parser.
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    const VDiscoveryAnswer kind = ParseDiscoveryAnswer(datagram, "scanlet_left");
    if (ParseDiscoveryAnswer(datagram, "scanlet_left") != kind)
    {
        outcome.failure = "the same datagram parses two ways";
        return;
    }
    switch (kind)
    {
    case VDiscoveryAnswer::MATCH:
        // Looks at the raw bytes without parsing JSON: both words must occur somewhere, whichever
        // field they stand in.
        if (datagram.find("scanlet_left") == std::string::npos || datagram.find("answer") == std::string::npos)
            outcome.failure = "an answer is taken without the wanted service";
        else
            outcome.reached.insert("match");
        break;
    case VDiscoveryAnswer::OTHER:
        outcome.reached.insert("other");
        break;
    case VDiscoveryAnswer::MALFORMED:
        outcome.reached.insert("malformed");
        break;
    }
}

} // namespace

VFuzzOutcome FuzzDiscoveryAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "discovery answer", data, size);
}

std::vector<VFuzzSeed> MakeDiscoveryAnswerSeeds()
{
    return {{"wanted", R"({"type":"answer","service":"scanlet_left","version":"1.2"})"},
            {"other-service", R"({"type":"answer","service":"scanlet_right"})"},
            {"query", R"({"type":"query","service":"any","version":""})"},
            {"array", R"([{"type":"answer","service":"scanlet_left"}])"},
            {"cut-object", R"({"type":"answer","service":"scan)"},
            {"text", "hello\r\n"}};
}
