#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the peer-reply target: a first byte choosing the reader and the bytes a peer sent.
// 'L': latest.xml of the update server, read into an offer or refused with one of its three
// reasons (a refused text gives the default version); the offer's address gives an installer
// name that is a plain file name, or none. 'W': the web service's reply, delivered only with
// "Ответ web-службы: " at level info, otherwise one of the refusal lines at level error. 'C': the
// first line of a checksum file, split at blanks into fields that give the line back. Any other
// first byte is ignored; an exception breaks the target.
VFuzzOutcome FuzzPeerReply(const std::uint8_t* data, std::size_t size);

// The answers of the tests' peers: offers at the root and nested, the refused documents, the
// web service's answers and refusals, and the checksum lines accepted and refused.
std::vector<VFuzzSeed> MakePeerReplySeeds();
