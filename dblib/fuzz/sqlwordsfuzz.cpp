/*
 * Checks the tokenizer and ChangesDataWhenRead against the same text. The tokens are put together
 * again and compared with the input, then the verdict is tested on the text itself, on the text as
 * a string literal and on the text behind a line comment. A token failure returns at once, while
 * the later checks share one failure field, where the last broken one stays.
 */
#include "dblib/fuzz/sqlwordsfuzz.h"

#include "dblib/statements/sqlwords.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

std::string Upper(std::string_view text)
{
    // std::toupper is undefined for negative values, hence the unsigned char parameter for bytes
    // above 0x7F.
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

const char* KindName(VSqlTokenKind kind)
{
    switch (kind)
    {
    case VSqlTokenKind::String:
        return "string";
    case VSqlTokenKind::QuotedName:
        return "quoted name";
    case VSqlTokenKind::Comment:
        return "comment";
    default:
        // Kinds without a name leave no mark in reached.
        return nullptr;
    }
}

} // namespace

VFuzzOutcome FuzzSqlWords(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    std::string joined;
    for (const VSqlToken& token : SplitSqlTokens(sql))
    {
        if (token.text.empty())
        {
            outcome.failure = "an empty token";
            return outcome;
        }
        if (const char* name = KindName(token.kind))
            outcome.reached.insert(name);
        joined += token.text;
    }
    if (joined != sql)
    {
        outcome.failure = "the tokens do not make up the text";
        return outcome;
    }
    const std::string upper = Upper(sql);
    if (ChangesDataWhenRead(sql))
    {
        outcome.reached.insert("refused");
        // The search is deliberately loose: it also finds the words inside longer names, strings
        // and comments. It can therefore show only that a refusal has no ground, not that one was
        // due.
        if (upper.find("GEN_ID") == std::string::npos && upper.find("NEXT") == std::string::npos &&
            upper.find("EXECUTE") == std::string::npos)
            outcome.failure = "a text without a refused word is refused";
    }
    else
    {
        outcome.reached.insert("allowed");
    }
    // Doubling each quote keeps the literal from ending early: it's becomes 'it''s'.
    std::string quoted = "SELECT '";
    for (char c : sql)
    {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += "' FROM RDB$DATABASE";
    if (ChangesDataWhenRead(quoted))
        outcome.failure = "the text inside a string is refused";
    // A line break would end the comment and turn the rest into SQL again, so such texts are left
    // out.
    if (sql.find_first_of("\r\n") == std::string_view::npos && ChangesDataWhenRead("SELECT 1 FROM RDB$DATABASE --" + std::string(sql)))
        outcome.failure = "the text after a line comment is refused";
    return outcome;
}

std::vector<VFuzzSeed> MakeSqlWordsSeeds()
{
    return {
        {"select.sql", "select id, name from rep_item where name = ? order by id"},
        {"gen-id.sql", "SELECT GEN_ID(MSR_TRAIL_GEN, 1000) FROM RDB$DATABASE"},
        {"next-value-with-comments.sql", "select next /* a */ value -- b\n for g from rdb$database"},
        {"words-in-strings.sql", "select 'gen_id(g, 1)', \"NEXT\", q'{it's next value for g}' /* gen_id */ from t"},
        {"execute-statement.sql",
         "execute block returns (n bigint) as begin execute statement 'select gen_' || 'id(g, 5) from rdb$database' "
         "into n; suspend; end"},
        {"unclosed-comment.sql", "select 1 from t /* gen_id(g, 1)"},
    };
}
