#pragma once

// What the handling of one control message gathers from it: the ride identifiers, the database to
// use, the command and whether every required value was there.

#include "calclib/pipeline/hostinfo.h"

#include <cstdint>
#include <string>

struct VControlRequest
{
    // This machine's adapters first; the readers add the registration and fragment identifiers,
    // and every fragment they complete gets a copy of all three.
    VHostInfo ids;
    // Set from the message, or "default"; empty until a reader sets it.
    std::wstring databaseId;
    // 0 stop, any other value start; -1 until a reader sets it.
    std::int32_t command = -1;
    // Cleared by a reader for every required value that is missing.
    bool sufficient = true;
};
