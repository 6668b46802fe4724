/*
 * Checks the list of ready-made graphs, in which an entry pairs a title with the expression that
 * draws it. Most tests read the shared list from GetPredefinedGraphList and compare its order, its
 * uniqueness, its lookups in both directions and the form of its expressions with fixed tables.
 * One test fills a list of its own to check Add, and the last starts a separate process in which
 * eight threads ask for the shared list at once. Lookups that find nothing answer with an empty
 * text, which the tables use to mark expected misses.
 */
#include "grlib/layout/predefinedgraphlist.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/queries/querycatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Latin letters among the Cyrillic ones are written as escapes, so that no editor "mends" them:
// \u0070 is the Latin "p", \u0063 the Latin "c", \u0043\u006f the Latin "Co".
struct VListedGraph
{
    // Counts from 1, while GetTitle and GetExpression count from 0, so the test subtracts 1.
    std::size_t number;
    const wchar_t* title;
    const wchar_t* expression;
};

// A sample of the list that includes its first and last entries. An entry inserted or dropped in
// the middle shifts the later numbers and so fails here, even if the total is still right.
const VListedGraph listedGraphs[] = {
    {1, L"ШК (стандарт) [мм]", L"PARAMETER(WIDTH)"},
    {5, L"Уклон [‰]", L"PARAMETER(GRADIENT)"},
    {18, L"Темпе\u0070ату\u0070а левого \u0070ельса [°\u0043]", L"PARAMETER(TEMP_LEFT)"},
    {24, L"Зазо\u0070 левого \u0070ельса (опт.) [мм]", L"PARAMETER(ZAZOR_LEFT)"},
    {28, L"Зазо\u0070 левого рельса (ППР) [мм]", L"PARAMETER(PPR_ZAZOR_LEFT)"},
    {37, L"Износ правого \u0070ельса [мм]", L"PARAMETER(WEAR_RIGHT)"},
    {47, L"Вертикальное ускорение [м/\u00632]", L"PARAMETER(USK_VERT)"},
    {48, L"Горизонтальное ускорение [м/с2]", L"PARAMETER(USK_HOR)"},
    {51, L"Гироскопный тангаж [рад]", L"PARAMETER(TANGAGE)"},
    {52, L"Анп Пасс.", L"ANP_REAL(0)"},
    {58, L"Анп Орвенский экспресс", L"ANP_REAL(9)"},
    {64, L"Пси Норида с наклоном кузова", L"PSI_REAL(8)"},
    {65, L"Пси Орвенский экспресс", L"PSI_REAL(9)"},
    {66, L"Скорость подъема колеса", L"PARAMETER(CLIMBING_SPEED)"},
    {80, L"ППР: Зазор левый [мм]", L"PARAMETER(PPR_ZAZOR_LEFT)"},
    {82, L"ППР: Эквивалентная конусность", L"PARAMETER(EQUIVALENT_CONICITY)"},
    {83, L"RFID метки", L"SPALA_MARKER"},
    {84, L"Все отметки", L"MARK(0xFFFF)"},
    {92, L"Накладки правые", L"MARK(0x1000)"},
    {93, L"Ширина колеи [мм]", L"PARAMETER(ACTIVE_WIDTH)"},
    {98, L"Горизонтальные неровности [мм]", L"PARAMETER(JAGGY_PLAN)"},
    {99, L"СССП по километрам [км/ч]", L"TRAIL_QUERY(SSSP_KM)"},
    {102, L"\u0043\u006f по пикетам", L"TRAIL_QUERY(Co_PK)"},
    {103, L"Участки скоростей по приказу [км/ч]", L"APRINFO_SPEED_SECTIONS"},
    {110, L"Переезды", L"APRINFO_CROSSING_SECTIONS"},
    {111, L"Участки скоростей по приказу из БД [км/ч]", L"QUERY(SPEED_SECTIONS)"},
    {128, L"Плети бесстыкового пути (правые) из БД", L"QUERY(LONG_RAILS_RIGHT)"},
    {129, L"Короткие неровности левого рельса на базе 0.2м [мм]", L"PARAMETER(SHNL02)"},
    {135, L"ППР: Короткие неровности левого рельса на базе 0.2м [мм]", L"PARAMETER(NER_SHORT_LEFT)"},
    {144, L"Ступеньки горизонтальные правые [мм]", L"PARAMETER(STEP_HORIZONTAL_RIGHT)"},
    // The axle-box accelerations, made of the registry's title and unit (the unit's "c" is Latin).
    {145, L"Ускорения на буксе по оси X (левая нить) [м/\u00632]", L"PARAMETER(USK_BUKS_X_LEFT)"},
    {146, L"Ускорения на буксе по оси Y (левая нить) [м/\u00632]", L"PARAMETER(USK_BUKS_Y_LEFT)"},
    {147, L"Ускорения на буксе по оси Z (левая нить) [м/\u00632]", L"PARAMETER(USK_BUKS_Z_LEFT)"},
    {148, L"Ускорения на буксе по оси X (правая нить) [м/\u00632]", L"PARAMETER(USK_BUKS_X_RIGHT)"},
    {149, L"Ускорения на буксе по оси Y (правая нить) [м/\u00632]", L"PARAMETER(USK_BUKS_Y_RIGHT)"},
    {150, L"Ускорения на буксе по оси Z (правая нить) [м/\u00632]", L"PARAMETER(USK_BUKS_Z_RIGHT)"},
    {151, L"Подвагонная камера (левая)", L"CAMERA_UNDERCARRIAGE_LEFT"},
    {152, L"Подвагонная камера (правая)", L"CAMERA_UNDERCARRIAGE_RIGHT"},
};

// Eight threads that wait for each other and then make the first lookups at the same moment.
bool EightThreadsSeeOneList()
{
    constexpr std::size_t THREADS = 8;
    std::barrier start(THREADS);
    // Each thread writes only its own element of the two arrays, so no lock is needed. They are
    // read after the joins, which make the writes visible to this thread.
    std::array<const VPredefinedGraphList*, THREADS> seen{};
    std::array<std::wstring, THREADS> titles;
    std::vector<std::thread> threads;
    // The position is captured by value because the loop goes on changing it while the threads
    // run. The rest is captured by reference and outlives the threads, as they are joined before
    // the function returns.
    for (std::size_t t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            // No thread passes before the eighth arrives. Without this the first thread could
            // finish the list before the others start, and the test would show nothing about
            // simultaneous first use.
            start.arrive_and_wait();
            // The expression belongs to entry 150 of 152, so a thread that saw a half-filled list
            // would probably miss it and get an empty title.
            titles[t] = GetPredefinedGraphList().FindByExpression(L"PARAMETER(USK_BUKS_Z_RIGHT)");
            seen[t] = &GetPredefinedGraphList();
        });
    for (std::thread& thread : threads)
        thread.join();
    bool same = true;
    // Equal addresses show that one list was made, the count that it was filled once and
    // completely. The loop goes on after a mismatch so that every thread with a wrong result is
    // reported.
    for (std::size_t t = 0; t < THREADS; ++t)
        if (seen[t] != seen[0] || seen[t]->GetCount() != 152 ||
            titles[t] != L"Ускорения на буксе по оси Z (правая нить) [м/\u00632]")
        {
            // Plain error output is used because a failed expectation inside the child process
            // would not by itself fail the test in the parent. The outcome travels back through
            // the return value and the exit code.
            std::cerr << "thread " << t << " saw " << seen[t]->GetCount() << " entries and \""
                      << WStringToUtf8(titles[t]) << "\"\n";
            same = false;
        }
    return same;
}

} // namespace

TEST(PredefinedGraphListTest, HoldsItsEntriesInTheOrderOfTheChoice)
{
    const VPredefinedGraphList& list = GetPredefinedGraphList();
    // An assertion rather than an expectation, so that a shorter list stops the test before the
    // table asks for entries beyond its end.
    ASSERT_EQ(152u, list.GetCount());
    for (const VListedGraph& graph : listedGraphs)
    {
        EXPECT_EQ(graph.title, list.GetTitle(graph.number - 1)) << graph.number;
        EXPECT_EQ(graph.expression, list.GetExpression(graph.number - 1)) << graph.number;
    }
    // The last valid position is 151, so 152 is the first one that must be refused.
    EXPECT_THROW(list.GetTitle(152), std::out_of_range);
}

TEST(PredefinedGraphListTest, EveryTitleIsListedOnceAndOnlyTwoExpressionsTwice)
{
    const VPredefinedGraphList& list = GetPredefinedGraphList();
    std::set<std::wstring> titles;
    std::multiset<std::wstring> expressions;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        // The insertion reports false in its second member when the title is already in the set,
        // which is how a repeated title is found.
        EXPECT_TRUE(titles.insert(list.GetTitle(i)).second) << WStringToUtf8(list.GetTitle(i));
        EXPECT_FALSE(list.GetTitle(i).empty()) << i + 1;
        expressions.insert(list.GetExpression(i));
    }
    // A multiset keeps repeated expressions, so a shared one is visited and checked twice. Two
    // expressions listed twice among 152 entries leave 150 different ones.
    for (const std::wstring& expression : expressions)
    {
        const bool gapOfTheProfileMeter =
            expression == L"PARAMETER(PPR_ZAZOR_LEFT)" || expression == L"PARAMETER(PPR_ZAZOR_RIGHT)";
        EXPECT_EQ(gapOfTheProfileMeter ? 2u : 1u, expressions.count(expression)) << WStringToUtf8(expression);
    }
}

TEST(PredefinedGraphListTest, LookupsMatchWholeTextsAndTakeTheFirstEntry)
{
    const VPredefinedGraphList& list = GetPredefinedGraphList();
    // The misses show that a title must match in full: a different case, a space at either end, a
    // mere beginning of a title or a look-alike letter from the other alphabet finds nothing.
    const struct
    {
        const wchar_t* title;
        const wchar_t* expression;
    } byTitle[] = {
        {L"Мосты", L"APRINFO_BRIDGE_SECTIONS"},
        {L"Участки мостов из БД", L"QUERY(BRIDGE_SECTIONS)"},
        {L"ППР: Зазор левый [мм]", L"PARAMETER(PPR_ZAZOR_LEFT)"},
        {L"Подвагонная камера (правая)", L"CAMERA_UNDERCARRIAGE_RIGHT"},
        {L"мосты", L""},
        {L"Мосты ", L""},
        {L" Мосты", L""},
        {L"Мост", L""},
        // Cyrillic letters where the list has Latin ones.
        {L"Зазор левого рельса (опт.) [мм]", L""},
        {L"Со по километрам", L""},
        {L"Вертикальное ускорение [м/с2]", L""},
        // Latin where the list has Cyrillic.
        {L"Горизонтальное ускорение [м/\u00632]", L""},
        {L"", L""},
    };
    for (const auto& entry : byTitle)
        EXPECT_EQ(entry.expression, list.FindByTitle(entry.title)) << WStringToUtf8(entry.title);

    // Expressions are compared just as strictly. MARK(0x00fc) names the same number as
    // MARK(0x00FC) but is a different text, and so it is not found.
    const struct
    {
        const wchar_t* expression;
        const wchar_t* title;
    } byExpression[] = {
        // Entries 28 and 80 share their expression, as 29 and 81 do: the first one answers.
        {L"PARAMETER(PPR_ZAZOR_LEFT)", L"Зазо\u0070 левого рельса (ППР) [мм]"},
        {L"PARAMETER(PPR_ZAZOR_RIGHT)", L"Зазо\u0070 правого рельса (ППР) [мм]"},
        {L"APRINFO_LEVEL", L"Паспортные линии (уровень)"},
        {L"MARK(0x00FC)", L"Метки оператора"},
        {L"TRAIL_QUERY(Co_KM)", L"\u0043\u006f по километрам"},
        {L"", L""},
        {L"PARAMETER(width)", L""},
        {L"PARAMETER(WIDTH) ", L""},
        {L"PARAMETER(SIDEWAYS)", L""},
        {L"MARK(0x00fc)", L""},
        {L"QUERY(SPEED_SECTIONS", L""},
        {L"TRAIL_QUERY(CO_KM)", L""},
    };
    for (const auto& entry : byExpression)
        EXPECT_EQ(entry.title, list.FindByExpression(entry.expression)) << WStringToUtf8(entry.expression);
}

TEST(PredefinedGraphListTest, AnAddedEntryIsCopiedAndFoundAfterTheEarlierOnes)
{
    // A separate list, so that the additions do not reach the shared one. While it is empty, both
    // lookups must answer with an empty text.
    VPredefinedGraphList list;
    EXPECT_EQ(L"", list.FindByTitle(L""));
    EXPECT_EQ(L"", list.FindByExpression(L""));

    std::wstring expression = L"PARAMETER(LEVEL)";
    std::wstring title = L"Уровень";
    list.Add(expression, title);
    // Changing the variables after the call shows that Add stored copies: entry 0 must still have
    // the earlier texts when it is read below.
    expression = L"PARAMETER(LEVEL_ZERO)";
    title = L"Уровень (нулевая линия)";
    // Add accepts repeats. This entry reuses the title of the first with another expression, and
    // the next one reuses the expression of the first with another title.
    list.Add(expression, L"Уровень");
    list.Add(L"PARAMETER(LEVEL)", title);

    ASSERT_EQ(3u, list.GetCount());
    EXPECT_EQ(L"PARAMETER(LEVEL)", list.GetExpression(0));
    EXPECT_EQ(L"Уровень", list.GetTitle(0));
    // Two entries have this title, with LEVEL and LEVEL_ZERO, and the earlier one answers. The
    // next line checks the same for the expression that entries 0 and 2 share.
    EXPECT_EQ(L"PARAMETER(LEVEL)", list.FindByTitle(L"Уровень"));
    EXPECT_EQ(L"Уровень", list.FindByExpression(L"PARAMETER(LEVEL)"));
    // An entry whose expression is already taken can still be found by its own title.
    EXPECT_EQ(L"PARAMETER(LEVEL)", list.FindByTitle(L"Уровень (нулевая линия)"));
    EXPECT_EQ(L"Уровень", list.FindByExpression(L"PARAMETER(LEVEL_ZERO)"));
}

TEST(PredefinedGraphListTest, EveryExpressionNamesWhatTheChartsKnow)
{
    // Parameters by the registry's names, speed categories that exist, marks by a 16-bit mask,
    // queries by the catalogue's names; nothing else but the trip's a-priori lists, the RFID tags
    // and the two cameras.
    const std::wregex parameter(L"PARAMETER\\(([A-Z0-9_]+)\\)");
    // The pattern accepts any digit, and the set below then narrows it: 1, 2 and 3 pass here but
    // fail the check of the category.
    const std::wregex speedCategory(L"(ANP|PSI)_REAL\\(([0-9])\\)");
    const std::wregex mark(L"MARK\\(0x[0-9A-F]{4}\\)");
    // The optional prefix takes up the first group even when it is absent, so the name of the
    // query is in group 2 for both forms.
    const std::wregex query(L"(TRAIL_)?QUERY\\(([A-Za-z0-9_]+)\\)");
    const std::wregex other(
        L"APRINFO_[A-Z_]+|SPALA_MARKER|CAMERA_UNDERCARRIAGE_LEFT|CAMERA_UNDERCARRIAGE_RIGHT");
    const std::set<std::wstring> speedCategories = {L"0", L"4", L"5", L"6", L"7", L"8", L"9"};

    const VPredefinedGraphList& list = GetPredefinedGraphList();
    std::size_t parameters = 0, categories = 0, marks = 0, queries = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const std::wstring& expression = list.GetExpression(i);
        const std::string shown = std::to_string(i + 1) + " " + WStringToUtf8(expression);
        std::wsmatch match;
        // regex_match needs the whole text to fit, and the patterns exclude one another, so the
        // order of the branches does not affect the result.
        if (std::regex_match(expression, match, parameter))
        {
            // A code of 0 counts as an unknown name, so a misspelt parameter fails here with its
            // number in the list.
            EXPECT_NE(0, GetParameterCodeByName(match[1].str())) << shown;
            ++parameters;
        }
        else if (std::regex_match(expression, match, speedCategory))
        {
            // For ANP_REAL(9) the groups are ANP and 9: the parameter looked up is ANP_REAL, and 9
            // must be among the known categories.
            EXPECT_NE(0, GetParameterCodeByName(match[1].str() + L"_REAL")) << shown;
            EXPECT_EQ(1u, speedCategories.count(match[2].str())) << shown;
            ++categories;
        }
        else if (std::regex_match(expression, mark))
            ++marks;
        else if (std::regex_match(expression, match, query))
        {
            EXPECT_EQ(1u, GetQueryCatalogue().count(match[2].str())) << shown;
            ++queries;
        }
        else
            EXPECT_TRUE(std::regex_match(expression, other)) << shown;
    }
    // The sums make 96 parameters, 14 categories, 9 marks and 22 queries, or 141 in all, which
    // leaves 11 of the 152 entries for the last pattern. Adding or removing a graph means changing
    // the matching total here.
    EXPECT_EQ(51u + 17u + 6u + 16u + 6u, parameters);
    // Seven categories for each of the two prefixes. As no such expression may be listed twice, a
    // total of 14 means that every combination is present.
    EXPECT_EQ(14u, categories);
    EXPECT_EQ(9u, marks);
    EXPECT_EQ(4u + 18u, queries);
}

TEST(PredefinedGraphListTest, EightThreadsMakingTheFirstLookupSeeOneList)
{
    // A fresh process, so that these are the first lookups whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" style runs the test program anew for the child instead of only forking it.
    // The child ends with code 0 if the threads agreed and 1 otherwise, and the empty pattern
    // accepts whatever it printed.
    EXPECT_EXIT(std::exit(EightThreadsSeeOneList() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
