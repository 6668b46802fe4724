#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lexical pieces of Firebird SQL text, as far as a check of user SQL needs them: words
// (unquoted names and key words), quoted names, strings (also the q'…' form and after an
// introducer or the N and X prefixes, which are words of their own), comments, white space and
// the rest one character each. Read by the rules of the server, so that a word inside a string,
// a quoted name or a comment is never taken for a word of the statement. Works on any bytes.
enum class VSqlTokenKind
{
    Word,       // a letter (or "_" and a letter), then letters, digits, "_" and "$"
    Number,     // digits and points, with an exponent
    String,     // '…' with '' inside, or q'<c>…<c>' (brackets closed by their pair)
    QuotedName, // "…" with "" inside
    Comment,    // "--" to the end of the line, or "/*" to "*/"
    Space,
    Symbol, // any other byte
};

struct VSqlToken
{
    VSqlTokenKind kind;
    std::string_view text;
};

// The tokens of the text in order; together they are the whole text, each one non-empty. A
// string, quoted name or block comment without its end runs to the end of the text, as the
// server would refuse to read it anyway.
std::vector<VSqlToken> SplitSqlTokens(std::string_view sql);

// The refusal of SQL text that would change the database although it runs read-only.
extern const wchar_t* const DATA_CHANGE_REFUSED_TEXT; // "Запрос изменяет данные и не может быть выполнен"

// Whether user SQL text would change the database although it runs in a read-only transaction:
// it calls GEN_ID or NEXT VALUE FOR, which move a sequence outside any transaction, or holds
// EXECUTE STATEMENT, whose text is built when it runs and so cannot be checked here. Words are
// compared without regard to case, comments and white space may stand between them, and a
// word inside a string, a quoted name or a comment does not count.
bool ChangesDataWhenRead(std::string_view sql);

// Logs and throws VSimpleException DATA_CHANGE_REFUSED_TEXT with the text (its passwords
// masked) as details when ChangesDataWhenRead.
void CheckReadOnlySql(std::string_view sql);
