/*
 * Holds the fixed dimensions of the known frog marks and looks them up by the exact text of the
 * mark.
 */
#include "calclib/aprinfo/switchrecord.h"

#include <map>

const VSwitchLengths* FindSwitchLengths(const std::wstring& crossMark)
{
    // Built once on first use, read only afterwards.
    static const std::map<std::wstring, VSwitchLengths> table{
        {L"1/5", {0.704, 13.741, 1.385}},
        {L"1/6", {0.737, 15.426, 1.38}},
        {L"1/7", {1.712, 18.98, 1.735}},
        {L"1/9", {2.359, 25.185, 2.2}},
        {L"1/11", {2.765, 28.048, 2.55}},
        {L"1/11п", {2.765, 28.048, 8.83}},
        {L"1/18", {3.836, 49.264, 4.428}},
        {L"1/18п", {3.836, 49.258, 8.72}},
        {L"проект 2870", {3.832, 49.258, 8.57}},
        {L"1/22", {5.034, 60.446, 5.06}},
        {L"1/22п", {2.165, 69.91, 7.8}},
        {L"Дв.перекр.", {10, 27, 10}},
        {L"Гл.пер.2/6", {10, 0, 10}},
        {L"Гл.пер.2/9", {10, 0, 10}},
        {L"Гл.пер.2/11", {10, 0, 10}},
    };
    // The pointer leads into the static table, so callers may keep it and must not free it. A text
    // that differs in case or spacing finds nothing and gives nullptr.
    const auto found = table.find(crossMark);
    return found == table.end() ? nullptr : &found->second;
}
