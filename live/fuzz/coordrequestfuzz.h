#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the coordinate request target: a control byte (bit 0: a reference pair is held, bit 1:
// a-priori information of one way is loaded, bit 2: the ride thread stored its latest answers),
// then the bytes a client sends on one connection. Requests are taken as the server takes them:
// a signature, then the body its kind fixes. Every whole request is answered by the server's
// answerer with 313 bytes ("CXANSWER" or all zero) or 1024 ("CXANSWRX" or zero but for the VPS
// texts) as its kind asks, a status of 0 or 1 and every text field ending in a NUL; a foreign
// signature drops the connection, and so does a stream that ends inside a request.
VFuzzOutcome FuzzCoordRequestStream(const std::uint8_t* data, std::size_t size);

// Requests of the three kinds in a row, "now" requests and offsets with and without a ride, a
// foreign signature after a good request, a stream cut inside a body.
std::vector<VFuzzSeed> MakeCoordRequestSeeds();
