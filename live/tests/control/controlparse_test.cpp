/*
 * Feeds control messages in XML and JSON form to ParseControlXml and checks the returned verdict
 * together with the exact list of error lines logged on the way. A table of named cases drives one
 * parameterised test; a case builds its text from the helpers below and states its errors in the
 * order they must appear. A separate test covers text that cannot be parsed at all, where the
 * wording comes from the parser and is checked merely for being present.
 */
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "live/control/controlparse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The trailing space matters: cases append the parameter name straight to this prefix and the
// result is compared as a whole line.
const std::wstring MISSING = L"В управляющей посылке отсутствует необходимый параметр: ";

// An XML message with every element the receiver needs, one of them left out when named.
std::wstring XmlMessage(const std::wstring& without = std::wstring(), const std::wstring& extra = std::wstring())
{
    std::wstring text = L"<registrationStart>";
    // The default empty name matches no element, so XmlMessage() is complete; a misspelt name
    // would likewise drop nothing and leave a valid message.
    for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{{L"direction", L"90001"},
                                                                                       {L"putNumber", L"1"},
                                                                                       {L"startCOORD_KM", L"12"},
                                                                                       {L"startCOORD_M", L"0"},
                                                                                       {L"startType", L"1"},
                                                                                       {L"kmChange", L"1"},
                                                                                       {L"rideType", L"0"}})
        if (name != without)
            text += L"<" + name + L">" + value + L"</" + name + L">";
    // The extra markup lands inside the root after the required elements and is inserted as it
    // stands, so it must be well formed.
    return text + extra + L"</registrationStart>";
}

struct VParseCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    std::wstring text;
    bool valid;
    // The error lines written, in order.
    std::vector<std::wstring> errors;
};

class ControlParseTest : public ::testing::TestWithParam<VParseCase>
{
};

TEST_P(ControlParseTest, AcceptsCompleteMessagesAndNamesWhatIsMissing)
{
    const VParseCase& c = GetParam();
    const VDebugLogCapture log;
    EXPECT_EQ(ParseControlXml(c.text), c.valid);
    // Comparing whole vectors also fails on an extra, repeated or reordered line, and for valid
    // messages it requires that no error was logged.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors);
}

const std::wstring ROUTE_ONE =
    L"\"route\": {\"upnom\": \"90001\", \"putnom\": \"1\", \"start_km\": 12, \"start_m\": 0, \"end_km\": 14, \"end_m\": 0}";
// The second fragment has nothing but upnom, so accepting this text shows that completeness is
// judged on the first one.
const std::wstring ROUTE_TWO = L"\"route\": [{\"upnom\": \"90001\", \"putnom\": \"1\", \"start_km\": 12, \"start_m\": 0, "
                               L"\"end_km\": 14, \"end_m\": 0}, {\"upnom\": \"90002\"}]";

// ROUTE_ONE and ROUTE_TWO carry no start_type, yet pass when lumora/start is given; with neither
// present, as in JsonRouteOfTwoWithoutEnd, start_type is reported missing. Names from an array of
// two carry the index, as in route#0, while a message without a route uses plain route. A stop,
// regStatus 0, needs no route.
INSTANTIATE_TEST_SUITE_P(
    Messages, ControlParseTest,
    ::testing::Values(
        VParseCase{"XmlComplete", XmlMessage(), true, {}},
        VParseCase{"XmlWithoutInstNumPasses", XmlMessage(L"", L"<RegStart>1</RegStart>"), true, {}},
        VParseCase{"XmlWithoutDirection", XmlMessage(L"direction"), false, {MISSING + L"direction"}},
        VParseCase{"XmlWithoutPutNumber", XmlMessage(L"putNumber"), false, {MISSING + L"putNumber"}},
        VParseCase{"XmlWithoutStartKm", XmlMessage(L"startCOORD_KM"), false, {MISSING + L"startCOORD_KM"}},
        VParseCase{"XmlWithoutStartM", XmlMessage(L"startCOORD_M"), false, {MISSING + L"startCOORD_M"}},
        VParseCase{"XmlWithoutStartType", XmlMessage(L"startType"), false, {MISSING + L"startType"}},
        VParseCase{"XmlWithoutKmChange", XmlMessage(L"kmChange"), false, {MISSING + L"kmChange"}},
        VParseCase{"XmlWithoutRideType", XmlMessage(L"rideType"), false, {MISSING + L"rideType"}},
        VParseCase{"XmlEmptyValueIsMissing",
                   L"<registrationStart><direction> </direction><putNumber>1</putNumber><startCOORD_KM>1</startCOORD_KM>"
                   L"<startCOORD_M>0</startCOORD_M><startType>1</startType><kmChange>1</kmChange><rideType/>"
                   L"</registrationStart>",
                   false,
                   {MISSING + L"direction", MISSING + L"rideType"}},
        VParseCase{"JsonStopNumber", L"{\"common\": {\"regStatus\": 0}}", true, {}},
        VParseCase{"JsonStopText", L"{\"common\": {\"regStatus\": \"0\"}}", true, {}},
        VParseCase{"JsonStartWithoutRoute",
                   L"{\"common\": {\"regStatus\": 1}}",
                   false,
                   {MISSING + L"common/route/upnom", MISSING + L"common/route/putnom", MISSING + L"common/route/start_km",
                    MISSING + L"common/route/start_m", MISSING + L"common/route/start_type",
                    MISSING + L"common/route/end_km", MISSING + L"lumora/ride"}},
        VParseCase{"JsonRouteOfOne",
                   L"{\"common\": {\"regStatus\": 1, " + ROUTE_ONE + L"}, \"lumora\": {\"ride\": 0, \"start\": 1}}", true, {}},
        VParseCase{"JsonRouteOfTwoCheckedOnTheFirst",
                   L"{\"common\": {\"regStatus\": 1, " + ROUTE_TWO + L"}, \"lumora\": {\"ride\": 0, \"start\": 1}}", true, {}},
        VParseCase{"JsonRouteOfTwoWithoutEnd",
                   L"{\"common\": {\"regStatus\": 1, \"route\": [{\"upnom\": \"1\", \"putnom\": \"1\", \"start_km\": 1, "
                   L"\"start_m\": 0, \"end_km\": 2}, {}]}, \"lumora\": {\"ride\": 0}}",
                   false,
                   {MISSING + L"common/route#0/start_type", MISSING + L"common/route#0/end_km"}},
        VParseCase{"JsonEmptyValueIsMissing",
                   L"{\"common\": {\"regStatus\": 1, " + ROUTE_ONE + L"}, \"lumora\": {\"ride\": \"\", \"start\": 1}}",
                   false,
                   {MISSING + L"lumora/ride"}},
        VParseCase{"Empty", L"", false, {L"Пустая управляющая посылка"}},
        VParseCase{"LeadingBlank", L" " + XmlMessage(), false, {L"Неопознанный формат управляющей посылки"}},
        VParseCase{"LeadingByteOrderMark", L"\uFEFF{\"common\": {\"regStatus\": 0}}", false,
                   {L"Неопознанный формат управляющей посылки"}}),
    [](const ::testing::TestParamInfo<VParseCase>& info) { return std::string(info.param.name); });

TEST(ControlParse, LogsTheParserErrorOfABrokenMessage)
{
    for (const std::wstring& text : {std::wstring(L"<registrationStart>"), std::wstring(L"{\"common\": ")})
    {
        // Created anew for each text, so the count of one below belongs to that text alone.
        const VDebugLogCapture log;
        EXPECT_FALSE(ParseControlXml(text));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        // Stops the test before errors[0] would be read from an empty vector.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(errors[0].empty());
    }
}

} // namespace
