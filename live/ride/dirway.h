#pragma once

// The direction and way of a route fragment, with the texts that name them.

#include "t6flib/coords/waysection.h"

#include <cstdint>
#include <string>

struct VDirWay
{
    // The control message's "upnom" or "direction".
    std::wstring directionCode;
    // "putnom" or "putNumber".
    std::wstring wayNumber;
    std::wstring directionName;
    // "siteid".
    std::wstring roadNumber;
    // -1 while unknown.
    std::int64_t wayId = -1;
    VWaySection section;
    std::int32_t sectionTail = -1;
    // 0, 1 or 2 as the database keeps it, -1 for any other value; 1 and 2 are station ways.
    std::int32_t directionType = -1;

    // "<code>-<way> (<direction name>)".
    std::wstring GetDirWayText() const;
    // GetDirWayText, a blank and the section as FormatWaySection writes it.
    std::wstring GetSectionText() const;
    // The three members of a fragment in a JSON object, without braces or a trailing comma:
    // "siteid": "<road>", "upnom": "<code>", "putnom": "<way>", each value escaped as a JSON
    // string, so that a quote in a message's field cannot break the status message it goes into.
    std::wstring GetFragmentJson() const;
};
