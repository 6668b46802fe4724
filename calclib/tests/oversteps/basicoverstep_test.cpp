#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/scopedtimezone.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/aprinfo/switchrecord.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <ctime>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

// A kind that sets the base members directly.
class VTestOverstep : public VBasicOverstep
{
public:
    VTestOverstep(double from, double to, std::uint32_t code = 5, std::uint64_t level = 0)
    {
        start = from;
        end = to;
        absCoord = (from + to) / 2;
        type = code;
        degree = level;
    }

    VTestOverstep& Speeds(const VSpeeds& set, const VSpeeds& allowed, const VSpeeds& temporary = VSpeeds())
    {
        speeds = set;
        restriction = allowed;
        tempSpeeds = temporary;
        return *this;
    }
    VTestOverstep& Centre(double x, const VWayCoord& coord)
    {
        absCoord = x;
        wayCoord = coord;
        return *this;
    }
    VTestOverstep& Values(double amplitude, double metres)
    {
        value = amplitude;
        length = metres;
        return *this;
    }
    VTestOverstep& CloseToUpper()
    {
        closeToUpper = true;
        return *this;
    }
    VTestOverstep& Passport(double radius, double level)
    {
        passportRadius = radius;
        passportLevel = level;
        return *this;
    }
    VTestOverstep& Points(int points)
    {
        penalty = points;
        return *this;
    }
    VTestOverstep& At(double seconds)
    {
        time = seconds;
        return *this;
    }

    int GetPenalty() const override { return penalty; }

    // The context flags that only Bind fills.
    bool OnBridge() const { return onBridge; }
    bool NearExpansionJoint() const { return nearExpansionJoint; }
    bool NearInsulatedJoint() const { return nearInsulatedJoint; }
    bool PrjRestricted() const { return prjRestricted; }
    std::int32_t TestRunKind() const { return testRunKind; }
    std::int32_t TempSpeedReason() const { return tempSpeedReason; }
    std::uint8_t SubgradeMark() const { return subgradeMark; }
    std::int32_t MoveDirection() const { return moveDirection; }
    std::int32_t CarOrientation() const { return carOrientation; }

private:
    int penalty = 0;
};

// Puts a global locale in place for the object's life and the old one back.
class VScopedGlobalLocale
{
public:
    explicit VScopedGlobalLocale(const std::locale& locale) : old(std::locale::global(locale)) {}
    ~VScopedGlobalLocale() { std::locale::global(old); }
    VScopedGlobalLocale(const VScopedGlobalLocale&) = delete;
    VScopedGlobalLocale& operator=(const VScopedGlobalLocale&) = delete;

private:
    std::locale old;
};

// A decimal comma and grouping by blanks, as in a Russian locale.
template <class Char>
class VCommaNumbers : public std::numpunct<Char>
{
protected:
    Char do_decimal_point() const override { return Char(','); }
    Char do_thousands_sep() const override { return Char(' '); }
    std::string do_grouping() const override { return "\3"; }
};

// The locales with a decimal comma: a made one always, ru_RU.UTF-8 where it is installed.
std::vector<std::locale> CommaLocales()
{
    std::vector<std::locale> locales{
        std::locale(std::locale(std::locale::classic(), new VCommaNumbers<char>), new VCommaNumbers<wchar_t>)};
    try
    {
        locales.emplace_back("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
    }
    return locales;
}

const VSpeeds SET_SPEEDS(120, 80);
const VSpeeds RESTRICTED(60, 80);

} // namespace

TEST(BasicOverstep, RoundedEndsAndRangeInEitherOrder)
{
    struct VCase
    {
        double start;
        double end;
        double roundedStart;
        double roundedEnd;
        VInterval range;
    };
    const VCase cases[] = {
        {1000.4, 1010.5, 1000, 1011, VInterval(1000, 1011, true, true)},
        {1010.5, 1000.4, 1011, 1000, VInterval(1000, 1011, true, true)},
        {10.5, -10.5, 11, -10, VInterval(-10, 11, true, true)},
    };
    for (const VCase& c : cases)
    {
        const VTestOverstep o(c.start, c.end);
        EXPECT_EQ(c.roundedStart, o.GetStart()) << c.start;
        EXPECT_EQ(c.roundedEnd, o.GetEnd()) << c.end;
        EXPECT_EQ(c.range, o.GetRange()) << c.start;
    }
}

TEST(BasicOverstep, DistancesBetweenExtents)
{
    struct VCase
    {
        VTestOverstep a;
        VTestOverstep b;
        bool intersects;
        double distance;
        double maxDistance;
    };
    const VCase cases[] = {
        {VTestOverstep(1000, 1010), VTestOverstep(1010, 1020), true, 0, 0},
        {VTestOverstep(1010, 1000), VTestOverstep(1020, 1010), true, 0, 0},
        {VTestOverstep(100, 110), VTestOverstep(113, 120), false, 3, 20},
        {VTestOverstep(120, 113), VTestOverstep(110, 100), false, 3, 20},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(c.intersects, c.a.Intersects(c.b));
        EXPECT_EQ(c.intersects, c.b.Intersects(c.a));
        EXPECT_DOUBLE_EQ(c.distance, c.a.GetDistance(c.b));
        EXPECT_DOUBLE_EQ(c.maxDistance, c.a.GetMaxDistance(c.b));
        EXPECT_TRUE(c.a.IsCloseTo(c.b, c.distance));
        EXPECT_FALSE(c.a.IsCloseTo(c.b, c.distance - 0.5));
        EXPECT_TRUE(c.a.IsNear(c.b));
        if (c.intersects)
        {
            EXPECT_EQ(0, c.a.GetCentreDistance(c.b));
        }
    }
    // Rounded centres 100 and 101.
    const VTestOverstep left = VTestOverstep(90, 95).Centre(100.4, VWayCoord());
    const VTestOverstep right = VTestOverstep(96, 99).Centre(100.6, VWayCoord());
    EXPECT_EQ(1, left.GetCentreDistance(right));
    EXPECT_FALSE(VTestOverstep(100, 110).IsNear(VTestOverstep(114.5, 120)));
}

TEST(BasicOverstep, SeverityFromExclusionRestrictionAndDegree)
{
    struct VCase
    {
        std::uint64_t degree;
        bool closeToUpper;
        bool restricted;
        bool excluded;
        int severity;
    };
    const VCase cases[] = {
        {4, false, true, true, 0}, {2, true, false, true, 0}, {0, false, false, false, 3},
        {1, false, false, false, 3}, {2, false, false, false, 3}, {2, true, false, false, 4},
        {3, false, false, false, 4}, {1, false, true, false, 4},
    };
    for (const VCase& c : cases)
    {
        VTestOverstep o(0, 10, 5, c.degree);
        o.Speeds(SET_SPEEDS, c.restricted ? RESTRICTED : SET_SPEEDS);
        if (c.closeToUpper)
            o.CloseToUpper();
        if (c.excluded)
            o.Exclude(L"Сбой аппаратуры");
        EXPECT_EQ(c.severity, o.GetSeverity()) << c.degree << c.closeToUpper << c.restricted << c.excluded;
    }
}

// A category the set speeds have and the restriction lacks reads -1 there, so the overstep has
// a restriction; RestrictsSpeed of a category asks for an explicit lower speed.
TEST(BasicOverstep, RestrictionAgainstSetAndTemporarySpeeds)
{
    VSpeeds lacksFreight;
    lacksFreight.SetSpeed(SPEED_PASSENGER, 120);
    VSpeeds closed(0, 80);
    struct VCase
    {
        const wchar_t* name;
        VSpeeds restriction;
        VSpeeds temporary;
        bool restricted;
        bool passengerRestricted;
        bool tempRestricted;
        std::wstring passengerText;
        std::wstring freightText;
        std::wstring restrictionText;
    };
    const VCase cases[] = {
        {L"equal", SET_SPEEDS, VSpeeds(), false, false, false, L"-", L"-", L""},
        {L"passenger lowered", RESTRICTED, VSpeeds(), true, true, false, L"60", L"-", L"60/-"},
        {L"below temporary", RESTRICTED, VSpeeds(80, 80), true, true, true, L"60", L"-", L"60/-"},
        {L"above temporary", RESTRICTED, VSpeeds(40, 40), true, true, false, L"60", L"-", L"60/-"},
        {L"equal to temporary", RESTRICTED, VSpeeds(60, 80), true, true, false, L"60", L"-", L"60/-"},
        {L"closed", closed, VSpeeds(), true, true, false, L"0", L"-", L"0/-"},
        {L"category missing", lacksFreight, VSpeeds(), true, false, false, L"-", L"-", L"-/-"},
        {L"category missing, temporary set", lacksFreight, VSpeeds(80, 80), true, false, true, L"-", L"-", L"-/-"},
        {L"empty", VSpeeds(), VSpeeds(), false, false, false, L"-", L"-", L""},
        {L"empty, temporary set", VSpeeds(), VSpeeds(80, 80), false, false, false, L"-", L"-", L""},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name);
        VTestOverstep o(0, 10, 5, 3);
        o.Speeds(SET_SPEEDS, c.restriction, c.temporary);
        EXPECT_EQ(c.restricted, o.HasRestriction());
        EXPECT_EQ(c.passengerRestricted, o.RestrictsSpeed(SPEED_PASSENGER));
        EXPECT_FALSE(o.RestrictsSpeed(SPEED_FREIGHT));
        EXPECT_EQ(c.tempRestricted, o.HasTempRestriction());
        EXPECT_EQ(c.passengerText, o.GetRestrictionSpeedText(SPEED_PASSENGER));
        EXPECT_EQ(c.freightText, o.GetRestrictionSpeedText(SPEED_FREIGHT));
        EXPECT_EQ(c.restrictionText, o.GetRestrictionText());
        o.Exclude(L"Сбой аппаратуры");
        EXPECT_FALSE(o.RestrictsSpeed(SPEED_PASSENGER));
        EXPECT_EQ(c.restricted, o.HasRestriction());
        EXPECT_EQ(L"", o.GetRestrictionText());
    }
}

TEST(BasicOverstep, PenaltyCheckAgainstDegreeAndRestriction)
{
    struct VCase
    {
        int penalty;
        std::uint64_t degree;
        bool restricted;
        bool inconsistent;
        int checked;
    };
    const VCase cases[] = {
        {50, 1, false, true, 0},   {40, 1, false, true, 0},    {40, 0, false, true, 0},   {0, 3, false, true, 0},
        {150, 4, true, false, 150}, {50, 3, true, true, 50},   {0, 1, false, false, 0},
        {20, 2, false, false, 20}, {-5, 3, false, false, -5},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.penalty << " " << c.degree << " " << c.restricted);
        VTestOverstep o(0, 10, 5, c.degree);
        o.Speeds(SET_SPEEDS, c.restricted ? RESTRICTED : SET_SPEEDS);
        const VDebugLogCapture log;
        int penalty = c.penalty;
        EXPECT_EQ(c.inconsistent, o.CheckPenalty(penalty));
        EXPECT_EQ(c.checked, penalty);
        const std::vector<std::wstring> lines = log.Lines();
        ASSERT_EQ(c.inconsistent ? 1u : 0u, lines.size());
        if (c.inconsistent)
        {
            EXPECT_EQ(L"Ошибка вычисления баллов: " + o.GetDescription(), lines.front());
        }
    }
}

TEST(BasicOverstep, PenaltyTableVerifiedOnlyUnder436)
{
    VTestOverstep o(0, 10, 5, 1);
    o.Speeds(SET_SPEEDS, SET_SPEEDS);
    {
        // The option takes no other document: "ГН-515" would load the default "УТН-436/р".
        const VScopedDetectOption instruction(L"INSTRUCTION", L"ГН-617");
        const VDebugLogCapture log;
        int penalty = 40;
        EXPECT_FALSE(o.VerifyPenaltyTable(penalty, 1520, 600, 5));
        EXPECT_EQ(40, penalty);
        EXPECT_TRUE(log.Lines().empty());
    }

    const VScopedDetectOption instruction(L"INSTRUCTION", L"УТН-436/р");
    struct VCase
    {
        int norm;
        int radius;
        int wear;
        std::wstring tail;
    };
    const VCase cases[] = {
        {1520, 49999, 5, L"Норма 1520 R 49999 Изн 5 Балл 40"},
        {0, 50000, 0, L"Балл 40"},
        {0, 0, 2, L"Изн 2 Балл 40"},
    };
    for (const VCase& c : cases)
    {
        const VDebugLogCapture log;
        int penalty = 40;
        EXPECT_TRUE(o.VerifyPenaltyTable(penalty, c.norm, c.radius, c.wear));
        EXPECT_EQ(0, penalty);
        const std::vector<std::wstring> lines = log.Lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(L"Penalty table verification warning: " + o.GetDescription() + L"  Прк 120/80 " + c.tail,
                  lines.front());
    }
}

TEST(BasicOverstep, CommentsPrefixesAndPatterns)
{
    VTestOverstep o(0, 10);
    EXPECT_EQ(L"", o.WriteComments());
    EXPECT_FALSE(o.HasComment(L".*", true));
    o.AddComment(L"[мост]");
    o.AddComment(L"[мост]");
    o.AddComment(L"ис");
    EXPECT_EQ(L"[мост] ис", o.WriteComments());
    EXPECT_EQ(L"[мост]\tис", o.GetComment());
    o.AddPrefix(L"3");
    o.AddPrefix(L"3");
    EXPECT_EQ(L"33", o.WritePrefix());

    struct VCase
    {
        std::wstring text;
        bool asPattern;
        bool found;
    };
    const VCase cases[] = {
        {L"[мост]", false, true}, {L"мост", false, false}, {L"\\[мост\\]", true, true},
        {L"\\[м.*", true, true},  {L"мост", true, false},   {L"[мост]", true, false},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(c.found, o.HasComment(c.text, c.asPattern)) << c.text << " " << c.asPattern;
    EXPECT_EQ(L"ис", o.FindComment(L"и."));
    EXPECT_EQ(L"", o.FindComment(L"и"));

    o.MarkCloseToUnsafe(false);
    o.MarkCloseToUnsafe(true);
    EXPECT_EQ(L"[мост] ис ?", o.WriteComments());
    EXPECT_TRUE(o.IsCloseToUnsafe());
    EXPECT_EQ(L"Близкое к предельному", o.GetExclReason());
    o.Unexclude();
    EXPECT_FALSE(o.IsExcluded());
    EXPECT_EQ(L"", o.GetExclReason());
}

TEST(BasicOverstep, CodeAndGroup)
{
    struct VCase
    {
        std::uint32_t type;
        std::uint32_t code;
        int group;
    };
    const VCase cases[] = {
        {0x01000005, 5, 1}, {5, 5, 1}, {56, 56, 1}, {10083, 10083, 1}, {21, 21, 2},
        {20101, 20101, 2},  {0x04000004, 4, 2}, {10, 10, 0}, {0x02000010, 16, 0},
    };
    for (const VCase& c : cases)
    {
        const VTestOverstep o(0, 10, c.type);
        EXPECT_EQ(c.code, o.GetCode()) << c.type;
        EXPECT_TRUE(o.IsOfCode(c.code)) << c.type;
        EXPECT_EQ(c.group, o.GetGroup()) << c.type;
    }
}

TEST(BasicOverstep, DescriptionKeepsBlanksOfEmptyParts)
{
    VTestOverstep o(123450, 123460, 5, 3);
    o.Centre(123456.4, VWayCoord(123, 456.4f)).Values(25, 8.2);
    EXPECT_EQ(L"123 км 456 м (123456.00) Пр.лв 3 25 8.2   ", o.GetDescription());

    o.Speeds(SET_SPEEDS, RESTRICTED);
    o.AddComment(L"м");
    o.AddPrefix(L"3");
    ASSERT_EQ(L"60/-", o.GetRestrictionText());
    EXPECT_EQ(L"123 км 456 м (123456.00) 3Пр.лв 3 25 8.2  " + o.GetRestrictionText() + L" м", o.GetDescription());
    o.Exclude(L"Сбой аппаратуры");
    EXPECT_EQ(L"123 км 456 м (123456.00) 3Пр.лв  25 8.2   м", o.GetDescription());
}

TEST(BasicOverstep, ColumnTexts)
{
    const VTestOverstep typed(0, 10, 0x01000005, 4);
    EXPECT_EQ(L"Пр.лв. м ", typed.GetTypeText());
    EXPECT_EQ(L"4", typed.GetDegreeText());
    EXPECT_EQ(L"", VTestOverstep(0, 10, 5, 0).GetDegreeText());
    EXPECT_EQ(L"", typed.GetPenaltyText());

    struct VCase
    {
        double radius;
        double level;
        std::wstring radiusText;
        std::wstring levelText;
    };
    const VCase cases[] = {
        {0, 0, L"-", L"-"}, {50000, -5, L"-", L"-5"}, {49999, 120, L"49999", L"120"}, {1, 0.5, L"1", L"0.5"},
    };
    for (const VCase& c : cases)
    {
        VTestOverstep o(0, 10);
        o.Passport(c.radius, c.level);
        EXPECT_EQ(c.radiusText, o.GetPassportRadiusText()) << c.radius;
        EXPECT_EQ(c.levelText, o.GetPassportLevelText()) << c.level;
    }

    VTestOverstep speeds(0, 10);
    speeds.Speeds(SET_SPEEDS, RESTRICTED);
    EXPECT_EQ(L"120", speeds.GetSpeedText(SPEED_PASSENGER));
    EXPECT_EQ(L"-", speeds.GetSpeedText(SPEED_TALGO));
    EXPECT_EQ(L"-", speeds.GetOnSwitchText());
    EXPECT_EQ(L"0", speeds.GetWayClassText());
}

TEST(BasicOverstep, DegreeOneVisibleByOption)
{
    for (const wchar_t* show : {L"Да", L"Нет"})
    {
        const VScopedDetectOption option(L"SHOW_DEGREE1_GEOMETRY", show);
        for (std::uint64_t degree = 0; degree <= 4; ++degree)
        {
            const VTestOverstep o(0, 10, 5, degree);
            const bool visible = degree != 1 || std::wstring(show) == L"Да";
            EXPECT_EQ(visible, o.IsVisible()) << degree;
            EXPECT_EQ(visible, o.IsVisibleSecondary()) << degree;
        }
    }
}

TEST(OverstepList, EmptyUntilFilledAndBoundsChecked)
{
    VOverstepList list;
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_THROW(list.GetItem(0), std::out_of_range);

    list.Add(boost::make_shared<VTestOverstep>(0, 10));
    list.Add(boost::make_shared<VTestOverstep>(20, 30));
    list.SetLoaded();
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(20, list.GetItem(1)->GetStart());
    EXPECT_THROW(list.GetItem(2), std::out_of_range);

    list.Unload();
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(0u, list.GetCount());
}

TEST(BasicOverstep, BindOutsideTheDirection)
{
    VSituation situation;
    situation.SetCarNumber(L"ВИК-051");
    situation.SetMoveDirection(-1);
    situation.SetCarOrientation(1);
    VTestOverstep o(100.4, 110.6, 5, 2);
    o.Bind(situation);
    EXPECT_EQ(L"ВИК-051", o.GetCarNumber());
    EXPECT_EQ(L"Выход за пределы направления", o.GetRoadName());
    EXPECT_EQ(L"Выход за пределы направления", o.GetRoadCode());
    EXPECT_EQ(situation.GetDirCode(), o.GetDirectionCode());
    EXPECT_EQ(situation.GetWayName(), o.GetWayName());
    EXPECT_EQ(-1, o.GetWayClass());
    EXPECT_EQ(~std::uint64_t(0), o.GetAdminIndex());
    EXPECT_EQ(50000, o.GetPassportRadius());
    EXPECT_EQ(L"-", o.GetPassportRadiusText());
    EXPECT_FALSE(o.IsOnSwitch());
    EXPECT_FALSE(o.OnBridge());
    EXPECT_FALSE(o.NearExpansionJoint());
    EXPECT_FALSE(o.NearInsulatedJoint());
    EXPECT_FALSE(o.PrjRestricted());
    EXPECT_EQ(0, o.TestRunKind());
    EXPECT_EQ(0, o.TempSpeedReason());
    EXPECT_EQ(0, o.SubgradeMark());
    EXPECT_EQ(-1, o.MoveDirection());
    EXPECT_EQ(1, o.CarOrientation());
}

TEST(BasicOverstep, BindOnTheTestWay)
{
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        const wchar_t* name;
        double start;
        double end;
        double centre;
        bool onBridge;
        bool nearInsulatedJoint;
        bool nearExpansionJoint;
        bool onSwitch;
    };
    const VCase cases[] = {
        {L"30 m bridge", 612, 618, 615, true, false, false, false},
        {L"20 m bridge", 707, 713, 710, false, false, false, false},
        {L"joint 6 m off", 504, 508, 506, false, true, false, false},
        {L"joint 6.5 m off, rounded to 7", 504, 509, 506.5, false, false, false, false},
        {L"expansion joint 5 m off", 815, 819, 817, false, false, true, false},
        {L"expansion joint 11 m off", 821, 825, 823, false, false, false, false},
        {L"zero-value expansion records only", 100, 110, 105, false, false, false, false},
        {L"touching the switch point", 2290, 2300, 2295, false, false, false, true},
        {L"away from the switch", 2000, 2010, 2005, false, false, false, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name);
        VTestOverstep o(c.start, c.end);
        o.Centre(c.centre, VWayCoord());
        o.Bind(situation);
        EXPECT_EQ(c.onBridge, o.OnBridge());
        EXPECT_EQ(c.nearInsulatedJoint, o.NearInsulatedJoint());
        EXPECT_EQ(c.nearExpansionJoint, o.NearExpansionJoint());
        EXPECT_EQ(c.onSwitch, o.IsOnSwitch());
    }

    VTestOverstep inside(95, 115);
    inside.Bind(situation);
    EXPECT_EQ(2, inside.GetWayClass());
    EXPECT_EQ(L"5", inside.GetPchNum());
    EXPECT_EQ(0u, inside.GetAdminIndex());

    VTestOverstep curve(1295, 1305);
    curve.Bind(situation);
    EXPECT_EQ(VSituationTestWay::CurveRadius, curve.GetPassportRadius());
    EXPECT_EQ(VSituationTestWay::CurveLevel, curve.GetPassportLevel());

    VTestOverstep beyond(2700, 2710);
    beyond.Bind(situation);
    EXPECT_EQ(L"Выход за пределы направления", beyond.GetRoadName());
    EXPECT_EQ(L"Выход за пределы направления", beyond.GetRoadCode());
    EXPECT_EQ(-1, beyond.GetWayClass());
    EXPECT_EQ(~std::uint64_t(0), beyond.GetAdminIndex());
}

TEST(BasicOverstep, IsNearWithinTheDebugDistance)
{
    // The distance is read once per process: a child process with a home whose ".debug" sets it
    // to 2 m.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VTestOverstep left(100, 110);
    const VTestOverstep right(113, 120);
    // The built-in 4 m, read before the home changes.
    if (!VChildProcessHome::IsChild("BASIC_OVERSTEP_HOME"))
    {
        EXPECT_TRUE(left.IsNear(right));
    }
    const VChildProcessHome home("BASIC_OVERSTEP_HOME", {{".debug", "WAVE_SELECTOR_DISTANCE = 2\n"}});
    EXPECT_EXIT(std::exit(DebugOptionValue<debugtags::WAVE_SELECTOR_DISTANCE>() == 2 && !left.IsNear(right) &&
                                  left.IsNear(VTestOverstep(112, 120))
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST(BasicOverstep, BindTheContextOfTheDetailedWay)
{
    const VSituation situation(VSituationTestWay::MakeDetailed());
    const double frog = VSituationTestWay::SwitchPoint + GetSwitchLength(VSituationTestWay::SwitchMark, 2);
    struct VCase
    {
        const wchar_t* name;
        double start;
        double end;
        std::int32_t testRunKind;
        std::int32_t tempSpeedReason;
        std::uint8_t subgradeMark;
        bool onSwitch;
        std::uint64_t adminIndex;
    };
    const VCase cases[] = {
        {L"temporary restriction of reason 10", 345, 355, 2, 10, 0, false, 0},
        {L"subgrade record", 915, 925, 0, 0, VSituationTestWay::SubgradeValue, false, 0},
        {L"inside the switch zone", 2305, 2310, 0, 0, 0, true, (std::uint64_t(1) << 32) | 2},
        {L"touching the frog", frog, frog + 5, 0, 0, 0, true, (std::uint64_t(1) << 32) | 2},
        {L"second division", 1595, 1605, 0, 0, 0, false, (std::uint64_t(1) << 32) | 1},
        {L"nothing", 1985, 1995, 0, 0, 0, false, (std::uint64_t(1) << 32) | 1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name);
        VTestOverstep o(c.start, c.end);
        o.Bind(situation);
        EXPECT_EQ(c.testRunKind, o.TestRunKind());
        EXPECT_EQ(c.tempSpeedReason, o.TempSpeedReason());
        EXPECT_EQ(c.subgradeMark, o.SubgradeMark());
        EXPECT_EQ(c.onSwitch, o.IsOnSwitch());
        EXPECT_EQ(c.adminIndex, o.GetAdminIndex());
    }
}

TEST(BasicOverstep, CopyIsIndependent)
{
    VTestOverstep original(100, 110, 0x01000005, 3);
    original.Speeds(SET_SPEEDS, RESTRICTED, VSpeeds(80, 80));
    original.AddComment(L"м");
    original.AddPrefix(L"3");
    original.Exclude(L"Сбой аппаратуры");
    original.Bind(VSituation(VSituationTestWay::MakeDetailed()));
    const VTestOverstep copy(original);
    const std::wstring description = copy.GetDescription();
    EXPECT_EQ(original.GetDescription(), description);
    EXPECT_EQ(original.GetPchNum(), copy.GetPchNum());

    original.AddComment(L"ис");
    original.AddPrefix(L"x");
    original.SetRestriction(SET_SPEEDS);
    original.Unexclude();
    original.SetDegree(1);
    EXPECT_EQ(L"м", copy.GetComment());
    EXPECT_EQ(L"3", copy.WritePrefix());
    EXPECT_EQ(RESTRICTED, copy.GetRestriction());
    EXPECT_TRUE(copy.IsExcluded());
    EXPECT_EQ(L"Сбой аппаратуры", copy.GetExclReason());
    EXPECT_EQ(3u, copy.GetDegree());
    EXPECT_EQ(description, copy.GetDescription());
}

TEST(BasicOverstep, CommentsMatchWholeAsText)
{
    const VTestOverstep none(0, 10);
    EXPECT_EQ(L"", none.WriteComments());
    EXPECT_EQ(L"", none.GetComment());
    EXPECT_EQ(L"", none.FindComment(L".*"));
    EXPECT_FALSE(none.HasComment(L"", false));

    VTestOverstep bridge(0, 10);
    bridge.AddComment(L"мост");
    struct VCase
    {
        std::wstring text;
        bool asPattern;
        bool found;
    };
    const VCase cases[] = {
        {L"м", false, false}, {L"мост", false, true}, {L"м.*", true, true},
        {L"ст", true, false}, {L"МОСТ", false, false}, {L"[а-я]+", true, true},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(c.found, bridge.HasComment(c.text, c.asPattern)) << c.text << " " << c.asPattern;
    EXPECT_EQ(L"мост", bridge.FindComment(L"м.*"));
}

TEST(BasicOverstep, MarkCloseToUnsafe)
{
    VTestOverstep marked(0, 10, 5, 2);
    marked.AddComment(L"м");
    marked.AddComment(L"?");
    marked.MarkCloseToUnsafe(false);
    EXPECT_TRUE(marked.IsCloseToUnsafe());
    EXPECT_EQ(L"м\t?", marked.GetComment());
    EXPECT_FALSE(marked.IsExcluded());
    EXPECT_EQ(L"", marked.GetExclReason());
    EXPECT_EQ(2u, marked.GetDegree());

    VTestOverstep excluded(0, 10, 5, 2);
    excluded.Exclude(L"Крестовина");
    excluded.MarkCloseToUnsafe(true);
    EXPECT_TRUE(excluded.IsExcluded());
    EXPECT_EQ(L"Близкое к предельному", excluded.GetExclReason());
    EXPECT_EQ(L"?", excluded.GetComment());
}

TEST(BasicOverstep, ExclusionMarks)
{
    struct VCase
    {
        std::wstring reason;
        std::wstring mark;
    };
    const VCase cases[] = {
        {L"Стрелка или уравнительный прибор", L"?"},
        {L"Крестовина", L"?"},
        {L"Съезд на боковой путь", L"?"},
        {L"Км исключен из оценки", L"?"},
        {L"Сбой аппаратуры", L"У"},
        {L"Несоответствие паспортных данных", L"У"},
        {L"Ошибка привязки", L"У"},
        {L"Ошибка ПМО", L"У"},
        {L"Плеть бесстыкового пути", L"У"},
        {L"Не оценивается", L"~"},
        {L"Близкое к предельному", L"~"},
        {L"Ошибка пмо", L""},
        {L"", L""},
    };
    for (const VCase& c : cases)
    {
        VTestOverstep o(0, 10);
        o.Exclude(c.reason);
        EXPECT_EQ(c.mark, GetExclusionMark(o)) << c.reason;
        o.Unexclude();
        EXPECT_EQ(L"", GetExclusionMark(o)) << c.reason;
    }
}

// The "%1%" form: up to 6 significant digits, no trailing zeros, exponent form at the extremes,
// and a point whatever the global locale.
TEST(BasicOverstep, NumberTextsIgnoreTheGlobalLocale)
{
    struct VCase
    {
        double value;
        std::wstring text;
    };
    const VCase cases[] = {
        {25, L"25"},           {8.2, L"8.2"},         {0.05, L"0.05"},          {-0.31, L"-0.31"},
        {123456.7, L"123457"}, {1234567, L"1.23457e+06"}, {1e-05, L"1e-05"},
    };
    VTestOverstep described(123450, 123460, 5, 3);
    described.Centre(123456.4, VWayCoord(123, 456.4f)).Values(25, 8.2);
    const std::wstring description = L"123 км 456 м (123456.00) Пр.лв 3 25 8.2   ";
    EXPECT_EQ(description, described.GetDescription());

    for (const std::locale& locale : CommaLocales())
    {
        const VScopedGlobalLocale global(locale);
        SCOPED_TRACE(locale.name());
        for (const VCase& c : cases)
        {
            VTestOverstep o(0, 10);
            o.Values(c.value, c.value);
            EXPECT_EQ(c.text, o.GetValueText()) << c.value;
            EXPECT_EQ(c.text, o.GetLengthText()) << c.value;
        }
        EXPECT_EQ(description, described.GetDescription());
        EXPECT_EQ(L"49999", VTestOverstep(0, 10).Passport(49999, 1234.5).GetPassportRadiusText());
        EXPECT_EQ(L"1234.5", VTestOverstep(0, 10).Passport(49999, 1234.5).GetPassportLevelText());
        EXPECT_EQ(L"123456", VTestOverstep(0, 10).Centre(0, VWayCoord(123456, 0)).GetKmText());
    }
}

TEST(BasicOverstep, TypeDegreeAndPenaltyTexts)
{
    VTestOverstep typed(0, 10, 0x01000005, 4);
    typed.AddPrefix(L"3");
    EXPECT_EQ(L"3Пр.лв", typed.GetFullTypeText());
    EXPECT_EQ(L"Пр.лв. м ", typed.GetTypeText());

    typed.Points(150);
    EXPECT_EQ(L"4", typed.GetDegreeText());
    EXPECT_EQ(L"150", typed.GetPenaltyText());
    typed.Exclude(L"Сбой аппаратуры");
    EXPECT_EQ(L"", typed.GetDegreeText());
    EXPECT_EQ(L"", typed.GetPenaltyText());
}

TEST(BasicOverstep, SpeedsAsSlashText)
{
    VSpeeds high(140, 90);
    high.SetSpeed(SPEED_TARVEL, 200);
    VSpeeds allHigh(150, 90);
    allHigh.SetSpeed(SPEED_TARVEL, 200);
    allHigh.SetSpeed(SPEED_VELTON, 180);
    allHigh.SetSpeed(SPEED_MIRENA, 160);
    VSpeeds noFreight;
    noFreight.SetSpeed(SPEED_PASSENGER, 100);
    struct VCase
    {
        VSpeeds speeds;
        std::wstring text;
    };
    const VCase cases[] = {
        {SET_SPEEDS, L"120/80"},
        {high, L"140/90/200/-/-"},
        {allHigh, L"150/90/200/160/180"},
        {noFreight, L"100/-"},
        {VSpeeds(), L"-/-"},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(c.text, SpeedsToSlashText(c.speeds)) << c.text;
}

TEST(BasicOverstep, RestrictionSpeedsOfTheExportTables)
{
    VSpeeds restriction(60, 40);
    VSpeeds special(60, 40);
    special.SetSpeed(SPEED_TARVEL, 120);
    special.SetSpeed(SPEED_MIRENA, 100);
    special.SetSpeed(SPEED_VELTON, 80);
    VSpeeds freightOnly;
    freightOnly.SetSpeed(SPEED_FREIGHT, 25);
    EXPECT_EQ(L"60/40", FormatRestrictionSpeeds(restriction));
    EXPECT_EQ(L"60/40/120/100/80", FormatRestrictionSpeeds(special));
    EXPECT_EQ(L"-/25", FormatRestrictionSpeeds(freightOnly));
    EXPECT_EQ(L"-/-", FormatRestrictionSpeeds(VSpeeds()));
}

TEST(BasicOverstep, TimeTextWithMilliseconds)
{
    const VScopedTimeZone utc("UTC0");
    const std::wstring text = VTestOverstep(0, 10).At(0.5).GetTimeText();
    const std::wstring later = VTestOverstep(0, 10).At(86400 + 3723.25).GetTimeText();
    EXPECT_EQ(L"01.01.1970 00:00:00:500", text);
    EXPECT_EQ(L"02.01.1970 01:02:03:250", later);
}

TEST(BasicOverstep, MetreTextStaysTheBaseOne)
{
    // A kilometre-level kind shows no metre on the tapes, but the statement keeps the metre.
    class VKmRecord : public VTestOverstep
    {
    public:
        VKmRecord() : VTestOverstep(123450, 123460) { Centre(123455.5, VWayCoord(123, 455.5f)); }
        std::wstring GetMText() const override { return std::wstring(); }
    };
    const VKmRecord km;
    const VBasicOverstep& base = km;
    EXPECT_EQ(L"", base.GetMText());
    EXPECT_EQ(L"456", base.GetMetreText());
    EXPECT_EQ(L"123", base.GetKmText());
    EXPECT_EQ(L"456", VTestOverstep(0, 10).Centre(0, VWayCoord(123, 455.6f)).GetMText());
}
