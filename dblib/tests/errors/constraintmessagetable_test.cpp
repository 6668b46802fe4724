/*
 * Compares a fixed list of constraint names and sentences with the table that
 * GetConstraintMessages returns. Each name is looked up as an exact key and its sentence compared
 * character for character, so a changed word, a stray space or a renamed key fails the test.
 * Entries of the table that the list lacks are not looked at.
 */
#include "dblib/errors/constraintmessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The import journal shows these sentences for refused rows of the a-priori imports, in the words
// the users know from the operator's system; two of them name the keys the schema really has.
TEST(ConstraintMessageTableTest, TheImportedKindsTellTheirRulesInTheUsersWords)
{
    // The UNQ_ sentences demand uniqueness within a scope, the VALID_ ones a start date before the
    // end date, and CHECK_STRAIGHT_SIDE_SECTION start coordinates below the end ones. A name
    // listed twice here would lose one of its two sentences without notice, as a map keeps one
    // value for a key.
    const std::map<std::wstring, std::wstring> expected = {
        {L"UNQ_INSULATED_JOINT", L"Участок изостыка должен быть уникальным в пределах периода действия"},
        {L"UNQ_INSULATED_JOINT_PERIOD", L"Период действия изостыков должен быть уникален в пределах пути"},
        {L"VALID_INSULATED_JOINT_PERIOD", L"Дата начала периода действия изостыков должна быть меньше даты окончания действия"},
        {L"UNQ_NON_STD_KM", L"Номер нестандартного километра должен быть уникальным в пределах пути"},
        {L"UNQ_NON_STD_KM_PERIOD", L"Период действия длин нестандартных километров должен быть уникален в пределах пути"},
        {L"VALID_NON_STD_KM_PERIOD", L"Дата начала периода действия нестандартных километров должна быть меньше даты окончания действия"},
        {L"UNQ_STRAIGHT_SIDE", L"Участок рихтовочной нити должен быть уникальным в пределах периода действия"},
        {L"CHECK_STRAIGHT_SIDE_SECTION", L"Координаты начала участка рихтовочной нити должны быть меньше координат конца"},
        {L"UNQ_STRAIGHT_SIDE_PERIOD", L"Период действия участков рихтовочных нитей должен быть уникален в пределах пути"},
        {L"VALID_STRAIGHT_SIDE_PERIOD", L"Дата начала периода действия участков рихтовочных нитей должна быть меньше даты окончания действия"},
        {L"UNQ_PARK", L"Название парка должно быть уникально в пределах станции"},
        {L"UNQ_STATION_WAY", L"Код пути должен быть уникальным в пределах парка"},
        {L"UNQ_STATION_OBJECT", L"Имя и тип объекта должны быть уникальны в пределах парка"},
        {L"UNQ_POINT_TO_OBJECT", L"Точка объекта должна быть уникальна в пределах объекта и пути"},
    };
    const VConstraintMessages& messages = GetConstraintMessages();
    for (const auto& [name, text] : expected)
    {
        const auto found = messages.find(name);
        // A missing name ends the test here, because the next line dereferences the iterator; a
        // differing text only marks a failure and the loop goes on.
        ASSERT_NE(found, messages.end()) << name;
        EXPECT_EQ(found->second, text) << name;
    }
}
