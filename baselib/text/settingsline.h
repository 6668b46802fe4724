#pragma once

#include <regex>
#include <string>

// The first line of [first, last) that is, as a whole, the key followed by optional blanks or
// tabs, "=", optional blanks or tabs and at least one more character; last when none is.
// The key is put into the regular expression unchanged.
template <class Iterator>
Iterator FindKeyAssignmentLine(Iterator first, Iterator last, const std::string& key)
{
    const std::regex pattern(key + "(\\t|\\s){0,}=(\\t|\\s){0,}.+", std::regex::ECMAScript);
    for (; first != last; ++first)
    {
        if (std::regex_match(*first, pattern))
            return first;
    }
    return last;
}
