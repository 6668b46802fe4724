/*
 * Builds status vectors by hand and checks what is read from them: FormatStatusVector turns one
 * into UTF-8 text, with a known constraint name replaced by its sentence from
 * GetConstraintMessages, and StatusContainsCode looks for a code in the chain. A vector is a run
 * of tagged arguments closed by isc_arg_end, in which strings are stored as pointers cast to
 * ISC_STATUS. The vector does not own those strings, so they must outlive the call that reads it.
 */
#include "dblib/errors/constraintmessages.h"
#include "dblib/errors/statusvector.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

namespace
{

// The status vector of a unique-key violation of a constraint on a table.
std::wstring UniqueViolationText(const char* constraint)
{
    const ISC_STATUS status[] = {isc_arg_gds, isc_unique_key_violation, isc_arg_string,
                                 reinterpret_cast<ISC_STATUS>(constraint), isc_arg_string,
                                 reinterpret_cast<ISC_STATUS>("MSR_TRAIL"), isc_arg_end};
    return Utf8ToWString(FormatStatusVector(status));
}

} // namespace

TEST(StatusVectorTest, TableHoldsEveryConstraint)
{
    const VConstraintMessages& messages = GetConstraintMessages();
    // The count is exact, so adding or removing a sentence in the table means changing this number
    // too.
    EXPECT_EQ(266u, messages.size());
    for (const auto& [name, message] : messages)
        EXPECT_FALSE(message.empty()) << name;
    EXPECT_EQ(L"Поездка может быть добавлена только один раз", messages.at(L"UNQ_TRAIL"));
    EXPECT_EQ(L"Скорость не должна превышать 160 км/ч для пассажирских, 160 км/ч для грузовых, 90 км/ч для порожних поездов",
              messages.at(L"CHECK_APR_SPEED_SPEEDS_VALUE"));
    EXPECT_TRUE(messages.count(L"UNQ_DISTNATION_SECTION"));
    EXPECT_TRUE(messages.count(L"CHECK_PD_SECTION"));
}

TEST(StatusVectorTest, ConstraintNameIsReplacedByItsMessage)
{
    const std::wstring text = UniqueViolationText("UNQ_TRAIL");
    EXPECT_NE(std::wstring::npos, text.find(L"\"Поездка может быть добавлена только один раз\"")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"MSR_TRAIL")) << text;
    // The name must be gone and not merely followed by its sentence; the table name MSR_TRAIL,
    // which is no constraint, stays.
    EXPECT_EQ(std::wstring::npos, text.find(L"UNQ_TRAIL")) << text;
    EXPECT_EQ(L' ', text.back());

    const std::wstring period = UniqueViolationText("UNQ_CURVE_PERIOD");
    EXPECT_NE(std::wstring::npos, period.find(L"Период действия априорных кривых должен быть уникален в пределах пути"));
    EXPECT_EQ(std::wstring::npos, period.find(L"Априорная кривая")) << period;

    // The lookup ignores case: the lower-case name gets the same sentence.
    const std::wstring lower = UniqueViolationText("unq_trail");
    EXPECT_NE(std::wstring::npos, lower.find(L"Поездка может быть добавлена только один раз")) << lower;

    // This name begins with the known UNQ_TRAIL but is longer, so it is left as it stands.
    const std::wstring unknown = UniqueViolationText("UNQ_TRAILS_OF_MINE");
    EXPECT_NE(std::wstring::npos, unknown.find(L"UNQ_TRAILS_OF_MINE")) << unknown;
}

TEST(StatusVectorTest, OnlyWholeNamesAndTheFirstPlaceAreReplaced)
{
    // A comma ends a name, so the first UNQ_TRAIL is replaced; the second stays because one
    // replacement is made for a name.
    EXPECT_EQ(L"x Поездка может быть добавлена только один раз, UNQ_TRAIL",
              ReplaceConstraintNames(L"x UNQ_TRAIL, UNQ_TRAIL"));
    // An underscore before the name or a digit after it makes it part of a longer name, and the
    // text comes back unchanged.
    EXPECT_EQ(L"MY_UNQ_TRAIL UNQ_TRAIL2", ReplaceConstraintNames(L"MY_UNQ_TRAIL UNQ_TRAIL2"));
}

TEST(StatusVectorTest, NoFailureGivesSuccess)
{
    const ISC_STATUS clean[] = {isc_arg_gds, 0, isc_arg_end};
    EXPECT_EQ("Success!", FormatStatusVector(clean));
    // A leading zero is isc_arg_end itself, so this vector ends before its first code; the one
    // above has a code, but it is zero.
    const ISC_STATUS empty[] = {0, 0, 0};
    EXPECT_EQ("Success!", FormatStatusVector(empty));
}

TEST(StatusVectorTest, Cp1251AndUtf8MessagesReadAlike)
{
    // The same 13 characters take 13 bytes in Cp1251 and 25 in UTF-8, and the vector does not say
    // which encoding it carries, so the formatter has to tell from the bytes.
    const std::wstring russian = L"Ошибка записи";
    const std::string cp1251 = WStringToCp1251(russian);
    const std::string utf8 = WStringToUtf8(russian);
    for (const std::string* bytes : {&cp1251, &utf8})
    {
        const ISC_STATUS status[] = {isc_arg_gds, isc_random, isc_arg_string,
                                     reinterpret_cast<ISC_STATUS>(bytes->c_str()), isc_arg_end};
        EXPECT_EQ(russian + L" ", Utf8ToWString(FormatStatusVector(status)));
    }
}

TEST(StatusVectorTest, CodesAreFoundAnywhereInTheChainButNotAmongArguments)
{
    const char* file = "/data/база.fdb";
    const ISC_STATUS refused[] = {isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<ISC_STATUS>("lock"),
                                  isc_arg_string, reinterpret_cast<ISC_STATUS>(file), isc_arg_gds,
                                  isc_already_opened, isc_arg_end};
    EXPECT_TRUE(StatusContainsCode(refused, isc_already_opened));
    EXPECT_TRUE(StatusContainsCode(refused, isc_io_error));
    EXPECT_FALSE(StatusContainsCode(refused, isc_lock_dir_access));
    // A counted string takes a length and a pointer; a number is an argument, not a code.
    const ISC_STATUS counted[] = {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, reinterpret_cast<ISC_STATUS>(file),
                                  isc_arg_number, isc_already_opened, isc_arg_gds, isc_lock_dir_access, isc_arg_end};
    // Counting slots from 0, the counted string fills 2 to 4, so the next tags are at 5, 7 and 9.
    // A walk in fixed steps of two would visit 4, 6 and 8, miss this code and step over the end
    // marker at 9.
    EXPECT_TRUE(StatusContainsCode(counted, isc_lock_dir_access));
    EXPECT_FALSE(StatusContainsCode(counted, isc_already_opened));
    const ISC_STATUS clean[] = {isc_arg_gds, 0, isc_arg_end};
    // The zero after isc_arg_gds means success, so even a search for 0 does not find it.
    EXPECT_FALSE(StatusContainsCode(clean, 0));
}
