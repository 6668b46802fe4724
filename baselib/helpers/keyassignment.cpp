/*
 * Recognises settings by matching whole lines against an expression built from the key.
 */
#include "baselib/helpers/keyassignment.h"

std::regex MakeKeyAssignmentExpression(const std::string& key)
{
    return std::regex(key + "(\\t|\\s){0,}=(\\t|\\s){0,}.+", std::regex::ECMAScript);
}

bool IsKeyAssignmentLine(const std::string& line, const std::regex& expression)
{
    // The final dot of the expression matches no carriage return, so one left in the range would
    // fail the match.
    auto end = line.end();
    if (!line.empty() && line.back() == '\r')
        --end;
    return std::regex_match(line.begin(), end, expression);
}
