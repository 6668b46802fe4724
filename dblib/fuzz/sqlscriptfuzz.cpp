/*
 * Puts a script through a round trip: the bytes are split into statements, the statements are
 * written out as a script again, and the second split has to give an equal list. Text that is not
 * UTF-8, or that the first split refuses with a VException, ends the run early with only a mark in
 * reached. The joining relies on the splitter's own rules for terminators, blanks and an
 * unterminated last statement, so a change to those rules has to be followed here. The seeds
 * combine schema scripts read from the source tree with short texts aimed at single rules.
 */
#include "dblib/fuzz/sqlscriptfuzz.h"

#include "dblib/scripts/sqlscript.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace
{

// A SET TERM to the new terminator, read under the one in force: "SET TERM <new> <old>" ends at
// the first <old>, so where <old> stands inside "SET TERM <new> " (";S" under ";") the change goes
// by way of a terminator that neither holds, as a script's author would write it.
std::string SetTerm(const std::string& next, const std::string& current)
{
    // The splitter cuts at the first terminator it finds, so nothing before the closing one may
    // contain it. With ";;" under ";" the cut would fall right after "SET TERM ", leaving an empty
    // argument, which is refused.
    const auto readable = [](const std::string& to, const std::string& under) {
        return ("SET TERM " + to + " ").find(under) == std::string::npos;
    };
    if (readable(next, current))
        return "SET TERM " + next + " " + current;
    // For ";;" under ";" the first candidate fits both ways and the result is "SET TERM ^ ;SET
    // TERM ;; ^". When "^" is the one in force it cannot serve as its own go-between, and "!" is
    // tried next.
    for (const char* between : {"^", "!", "#", "@@", "$$"})
        if (readable(between, current) && readable(next, between))
            return "SET TERM " + std::string(between) + " " + current + "SET TERM " + next + " " + between;
    return "SET TERM " + next + " " + current;
}

// The statements as a script again: each followed by its terminator, a SET TERM (under the
// terminator before it) wherever the terminator changes. The last one goes without: it may end
// in an open string or comment that would take the terminator in, as it did in the script; a
// blank one keeps its terminator, without which it would be no statement.
std::string JoinStatements(const std::vector<VSqlScriptStatement>& statements)
{
    std::string script;
    // The splitter starts under ";" too, so a script that never changes its terminator is joined
    // without any SET TERM.
    std::string terminator = ";";
    for (std::size_t i = 0; i < statements.size(); ++i)
    {
        const VSqlScriptStatement& statement = statements[i];
        // Statements "A" under ";" and "B" under "^" become "A;SET TERM ^ ;B". No blank or line
        // end is put between the parts: it would become part of the next statement's text and the
        // lists would differ.
        if (statement.terminator != terminator)
        {
            script += SetTerm(statement.terminator, terminator);
            terminator = statement.terminator;
        }
        script += statement.text;
        // These six characters are the ones the splitter trims when it decides whether an
        // unterminated rest is a statement. For "INSERT ...;\n ;" the last text is "\n ", and
        // without its ";" the second split would return one statement instead of two.
        if (i + 1 < statements.size() || statement.text.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
            script += terminator;
    }
    return script;
}

// The path is relative to the source tree fixed at build time. Binary mode keeps the line ends as
// they are stored, and a file that cannot be opened throws, so no seed list is returned at all.
std::string ReadSchemaScript(const char* path)
{
    std::ifstream in(std::filesystem::path(SLEDIX_SOURCE_DIR) / path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("the seed script is missing: ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

VFuzzOutcome FuzzSqlScript(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the splitting", [&](VFuzzOutcome& outcome) {
        std::string bytes(reinterpret_cast<const char*>(data), size);
        if (!IsUtf8Text(bytes))
        {
            outcome.reached.insert("not utf-8");
            return;
        }
        // The order is that of VIBDatabase::RunScript: the UTF-8 check first, then the byte order
        // mark, which would otherwise stand in the first statement's text.
        StripUtf8Bom(bytes);
        std::vector<VSqlScriptStatement> statements;
        // Only a VException counts as a refusal. Any other exception leaves the lambda and is left
        // to RunFuzzChecks.
        try
        {
            statements = SplitSqlScript(Utf8ToWString(bytes));
        }
        catch (const VException&)
        {
            outcome.reached.insert("refused");
            return;
        }
        outcome.reached.insert(statements.empty() ? "empty" : "split");
        for (const VSqlScriptStatement& statement : statements)
            if (statement.terminator != ";")
                outcome.reached.insert("set term");
        const std::string joined = JoinStatements(statements);
        std::vector<VSqlScriptStatement> again;
        try
        {
            // The statements were accepted once, so a refusal here is a broken property, unlike
            // the one above.
            again = SplitSqlScript(Utf8ToWString(joined));
        }
        catch (const VException& e)
        {
            outcome.failure = "the joined statements are refused: " + WStringToUtf8(e.GetMessage());
            return;
        }
        // Equal counts in the message mean that the lists differ inside a statement; different
        // counts mean that a statement was lost, added, merged or cut.
        if (again != statements)
            outcome.failure = "the joined statements split otherwise (" + std::to_string(statements.size()) + " and " +
                              std::to_string(again.size()) + " statements)";
    });
}

std::vector<VFuzzSeed> MakeSqlScriptSeeds()
{
    // The NUL byte is appended as a std::string of length one because a literal containing it
    // would end there when converted. "SET TERMINAL 1" checks that TERM must be followed by a
    // blank or the end, and the cp1251 text stops at the UTF-8 check.
    return {
        {"create.sql", ReadSchemaScript("sql/create.sql")},
        {"insert.sql", ReadSchemaScript("sql/insert.sql")},
        {"schema_routines.sql", ReadSchemaScript("tools/schema_routines.sql")},
        {"set-term.sql", "SET TERM ^ ;\nCREATE PROCEDURE P_ADD (V INTEGER) AS BEGIN INSERT INTO T (A) VALUES (:V); END^\n"
                         "SET TERM ; ^\nEXECUTE PROCEDURE P_ADD 1;\nset term ! ;\nEXECUTE PROCEDURE P_ADD 2!\n"
                         "SET TERM ; !\nINSERT INTO T (A) VALUES (3);\n"},
        {"comments.sql", "-- a heading comment; with a semicolon\nINSERT INTO T VALUES (1, 'a--b'); -- trailing comment\n"
                         "INSERT INTO T VALUES (2, 'x /* y */ z'); /* one-line; comment */\n"
                         "/* the block comment's lines; they\n stay */ INSERT INTO T VALUES (3, '\xD1\x81;');\n"
                         "INSERT INTO T VALUES (4, 'it''s') -- no terminator, then a comment"},
        {"commit.sql", "INSERT INTO T (A) VALUES (1);\nCOMMIT WORK;\nINSERT INTO T (A) VALUES (2);\nROLLBACK;\n"
                       "SAVEPOINT S1;\nROLLBACK WORK TO SAVEPOINT S1;\n"},
        {"commit-forms.sql",
         "INSERT INTO T (A) VALUES (1);\ncommit work;\nCOMMIT /* a block comment\n over two lines */ WORK;\n"
         "COMMIT WORK RETAIN;\nRollback Work;\nROLLBACK RETAIN;\nINSERT INTO NO_SUCH_TABLE VALUES (3);"},
        {"last-without-terminator.sql", "INSERT INTO T (A) VALUES (1);\nINSERT INTO T (A) VALUES (2)\n"},
        {"only-comments.sql", "-- only a comment\n/* and another */\n"},
        {"comments-on-one-line.sql",
         "INSERT INTO T (A) VALUES (1); /* first */ INSERT INTO T (A) VALUES (2); /* second */\n"
         "INSERT INTO T (A) SELECT A + 10 FROM T--the source\nWHERE A = 1;"},
        {"set-term-in-a-string.sql",
         "SELECT 1;\nINSERT INTO T VALUES ('set term x');\nINSERT INTO T VALUES ('set term ')"},
        {"set-term-after-a-comment.sql",
         "/* x */ set  term ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nSELECT 2;\nSET TERMINAL 1;"},
        {"set-transaction.sql", "INSERT INTO T (A) VALUES (1);\nset  transaction READ ONLY;\n"},
        {"nul-byte.sql",
         "INSERT INTO T (A) VALUES (1);\nDELETE FROM T WHERE A = 1" + std::string(1, '\0') + " AND A = 2;"},
        {"quoted-terminator.sql", "SET TERM \"^\" ;"},
        {"terminator-opening-a-comment.sql", "SET TERM a/*\n*/ ;"},
        {"set-term-without-terminator.sql", "INSERT INTO T (A) VALUES (1);\nSET TERM ;\nINSERT INTO T (A) VALUES (2);"},
        {"blank-statement.sql", "INSERT INTO T (A) VALUES (1);\n ;"},
        {"cp1251.sql", "INSERT INTO T VALUES (1, '\xCF\xF0\xE8\xE2\xE5\xF2');\r\n"},
        {"bom.sql", "\xEF\xBB\xBFINSERT INTO T VALUES (1, '\xD0\x9F');\r\n"},
        {"empty.sql", ""},
    };
}
