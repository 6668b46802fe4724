#pragma once

// The fixed texts and mask bits of the train categories of VSpeeds.

#include "t6flib/coords/speeds.h"

struct VSpeedCategoryText
{
    const wchar_t* name;         // SpeedCategoryName
    std::uint16_t bit;           // mask bit value of the packed form
    const wchar_t* abbreviation; // the category's part of the short texts, or empty
    const wchar_t* longLabel;    // opening of its part of the long text, or empty
};

// The row of a category 0 to 13, or null for any other code.
const VSpeedCategoryText* FindSpeedCategoryText(VSpeedCategory category);
