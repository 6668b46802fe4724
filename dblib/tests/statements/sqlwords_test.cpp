#include "dblib/statements/sqlwords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::pair<VSqlTokenKind, std::string>> Tokens(std::string_view sql)
{
    std::vector<std::pair<VSqlTokenKind, std::string>> tokens;
    for (const VSqlToken& token : SplitSqlTokens(sql))
    {
        if (token.kind != VSqlTokenKind::Space)
            tokens.emplace_back(token.kind, std::string(token.text));
    }
    return tokens;
}

} // namespace

TEST(SqlWordsTest, StringsNamesAndCommentsAreOneTokenEach)
{
    using K = VSqlTokenKind;
    using T = std::vector<std::pair<VSqlTokenKind, std::string>>;
    EXPECT_EQ(Tokens("select 'it''s', \"a\"\"b\" from t$1 -- c\n/* d */1.5e-3"),
              (T{{K::Word, "select"}, {K::String, "'it''s'"}, {K::Symbol, ","}, {K::QuotedName, "\"a\"\"b\""},
                 {K::Word, "from"}, {K::Word, "t$1"}, {K::Comment, "-- c\n"}, {K::Comment, "/* d */"},
                 {K::Number, "1.5e-3"}}));
    // The q'…' strings of Firebird 3 hold single quotes; brackets close with their pair.
    EXPECT_EQ(Tokens("q'(it's)' Q'!a'b!' q'<>'"),
              (T{{K::String, "q'(it's)'"}, {K::String, "Q'!a'b!'"}, {K::String, "q'<>'"}}));
    // An introducer or prefix is a word of its own before its string.
    EXPECT_EQ(Tokens("_utf8'x' x'0A'"), (T{{K::Word, "_utf8"}, {K::String, "'x'"}, {K::Word, "x"}, {K::String, "'0A'"}}));
    // Without their end they run to the end of the text.
    EXPECT_EQ(Tokens("a 'b"), (T{{K::Word, "a"}, {K::String, "'b"}}));
    EXPECT_EQ(Tokens("a /* b"), (T{{K::Word, "a"}, {K::Comment, "/* b"}}));
    EXPECT_EQ(Tokens("a \"b"), (T{{K::Word, "a"}, {K::QuotedName, "\"b"}}));
    EXPECT_EQ(Tokens("q'"), (T{{K::String, "q'"}}));
    EXPECT_TRUE(Tokens("").empty());
}

TEST(SqlWordsTest, SequenceCallsAndDynamicStatementsAreFound)
{
    struct Case
    {
        const char* sql;
        bool changes;
    };
    const Case cases[] = {
        {"SELECT GEN_ID(MSR_TRAIL_GEN, 1000) FROM RDB$DATABASE", true},
        {"select gen_id(g, 1) from rdb$database", true},
        {"select Gen_Id /* x */ (g, 1) from rdb$database", true},
        {"SELECT NEXT VALUE FOR G FROM RDB$DATABASE", true},
        {"select next value for g from rdb$database", true},
        {"select next/* a */value--b\nfor g from rdb$database", true},
        {"select next\n\tvalue\r\nfor g from rdb$database", true},
        {"select 1 from t where id = (select gen_id(g, 0) from rdb$database)", true},
        {"execute block returns (n bigint) as begin n = gen_id(g, 1); suspend; end", true},
        {"execute block returns (n bigint) as begin execute statement 'select 1 from rdb$database' into n; suspend; end",
         true},
        // A q'…' string with a quote inside does not hide what follows it.
        {"select q'(it's)', gen_id(g, 1000), '(' from rdb$database", true},
        {"select 'a''', gen_id(g, 1), '''' from rdb$database", true},
        // The same words inside strings, quoted names and comments.
        {"select 'gen_id(g, 1)' from rdb$database", false},
        {"select 'next value for g' from rdb$database", false},
        {"select q'{next value for g}' from rdb$database", false},
        {"select 1 as \"GEN_ID\" from rdb$database", false},
        {"select 1 /* gen_id(g, 1) */ from rdb$database", false},
        {"select 1 from rdb$database -- next value for g", false},
        {"select 'execute statement' from rdb$database", false},
        // Words that only begin or end like them, and the words apart.
        {"select gen_id_text, my_gen_id, next_value from t", false},
        {"select next, value, for_x from t", false},
        {"select id from t order by id", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangesDataWhenRead(c.sql), c.changes) << c.sql;
}
