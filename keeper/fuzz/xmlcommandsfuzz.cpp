/*
 * Loads a command file once and runs it up to three times against an executor that records
 * statements instead of sending them to a database. The first run has no confirm and gives the
 * full list of statements; the second answers No to every question, and the third fails in the
 * middle of the list. Both later runs are judged against the first list, so it must be complete
 * before they start. Each insert in that list that can be prepared is also written back with its
 * literals and prepared again.
 */
#include "keeper/fuzz/xmlcommandsfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/values/blob.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/literalinsert.h"

#include <locale>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

void VRecordingCommandExecutor::Execute(const std::wstring& sql, const VIBBlob* blob)
{
    // failAt counts from 0 and is compared before the statement is recorded, so a failure at 2
    // leaves exactly two statements in the list.
    if (failAt && *failAt == statements.size())
        throw VSimpleException(L"Ошибка выполнения запроса", L"refused by the recording", V_SOURCE);
    // The bytes are copied, so the record does not depend on the blob living on, and a statement
    // without a blob stays apart from one with an empty blob.
    statements.push_back({sql, blob != nullptr ? std::optional<std::string>(blob->ToBytes()) : std::nullopt});
}

bool VAnsweringConfirm::Confirm(const std::wstring& title, const std::wstring& question)
{
    // The question is recorded before an answer is looked up, so those met by the general answer
    // are kept too. The title plays no part in the choice of the answer.
    asked.emplace_back(title, question);
    const auto found = answers.find(question);
    return found != answers.end() ? found->second : answer;
}

namespace
{

// An insert the database executor runs prepared: each marker stands for one value, and the values
// written back as literals give the same prepared text and values again.
std::optional<std::string> CheckLiteralInsert(const std::wstring& sql, VFuzzOutcome& outcome)
{
    // No value here means that the statement cannot be prepared in this way, which is not a
    // failure; the caller gets the same empty answer as for an insert that passes.
    const std::optional<VParameterizedInsert> insert = ParameterizeLiteralInsert(sql);
    if (!insert)
        return std::nullopt;
    outcome.reached.insert("prepared inserts");
    // A value is compared by its type as well as its text, so the number 1 and the string '1'
    // differ.
    const auto values = [](const VParameterizedInsert& made) {
        std::vector<std::pair<int, std::wstring>> texts;
        for (const VIBField& field : made.params)
            texts.emplace_back(field.GetType(), field.ToString(std::locale::classic()));
        return texts;
    };
    // The prepared text is copied with a literal in place of each marker: "values (?)" with the
    // number 1 becomes "values (1)".
    std::wstring written;
    std::size_t next = 0;
    for (const wchar_t c : insert->sql)
    {
        if (c != L'?')
        {
            written += c;
            continue;
        }
        // This must stand before the access below, which would otherwise read past the last value.
        if (next == insert->params.size())
            return "more markers than values";
        const VIBField& field = insert->params[next++];
        // The lowest bit of a Firebird type code only says that the value may be null, so it is
        // masked out before the comparison. Integers go without quotes, since quoted they would
        // come back as strings.
        if ((field.GetType() & ~1) == SQL_LONG)
        {
            written += field.ToString(std::locale::classic());
            continue;
        }
        // A quote inside the text is doubled: O'K is written as 'O''K', or the literal would end
        // too early.
        written += L'\'';
        for (const wchar_t t : field.ToString(std::locale::classic()))
            written += t == L'\'' ? std::wstring(L"''") : std::wstring(1, t);
        written += L'\'';
    }
    if (next != insert->params.size())
        return "more values than markers";
    // The new prepared form is compared with the first one, not the written text with the source,
    // as the two may spell the same literal differently.
    const std::optional<VParameterizedInsert> again = ParameterizeLiteralInsert(written);
    if (!again || again->sql != insert->sql || values(*again) != values(*insert))
        return "the values written back give another insert";
    return std::nullopt;
}

} // namespace

VFuzzOutcome FuzzXmlCommands(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the command file", [&](VFuzzOutcome& outcome) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const VPackageInput input("xmlcommands");
        const std::wstring path = input.Write("commands.xml", bytes);
        VXMLCommandImporter importer;
        try
        {
            importer.Load(path);
        }
        catch (const std::runtime_error& e)
        {
            // rfind from position 0 tests only the beginning of the message, which has to name the
            // loaded file; what follows the bracket is free.
            if (std::string(e.what()).rfind("Ошибка при загрузке XML: " + WStringToUtf8(path) + " [", 0) != 0)
                outcome.failure = "another failure than the load failure";
            outcome.reached.insert("refused");
            return;
        }
        VRecordingCommandExecutor all;
        // Without a confirm nothing can be declined, so every statement runs and the skipped count
        // must be 0.
        importer.Run(all, nullptr);
        if (importer.GetExecutedCount() != all.GetStatements().size() || importer.GetSkippedCount() != 0)
        {
            outcome.failure = "the counts differ from the statements run";
            return;
        }
        if (all.GetStatements().size() > MostRows(bytes))
        {
            outcome.failure = "more statements than elements";
            return;
        }
        outcome.reached.insert("loaded");
        if (!all.GetStatements().empty())
            outcome.reached.insert("statements");
        for (const VRecordingCommandExecutor::VStatement& statement : all.GetStatements())
        {
            if (statement.blob)
                outcome.reached.insert("blobs");
            if (const std::optional<std::string> broken = CheckLiteralInsert(statement.sql, outcome))
            {
                outcome.failure = *broken;
                return;
            }
        }

        VRecordingCommandExecutor answeredNo;
        // The confirm is shared with the importer and kept here as well, so that the questions
        // asked can be read after the run.
        const auto confirm = std::make_shared<VAnsweringConfirm>(false);
        importer.SetConfirm(confirm);
        importer.Run(answeredNo, nullptr);
        // The counts are those of the latest run, not a sum over runs. If the first run made three
        // statements, run and skipped must add up to three again, however they are divided.
        if (importer.GetExecutedCount() + importer.GetSkippedCount() != all.GetStatements().size())
        {
            outcome.failure = "run and skipped statements do not add up";
            return;
        }
        std::size_t next = 0;
        for (const VRecordingCommandExecutor::VStatement& statement : answeredNo.GetStatements())
        {
            // The statements run must be a subsequence of the first list. From A, B, C the run A,
            // C passes: A matches at 0, then B is stepped over and C matches at 2.
            while (next < all.GetStatements().size() && !(all.GetStatements()[next] == statement))
                ++next;
            // The step past the match keeps one entry from serving twice and keeps the order: for
            // C, A the search for A starts at 3, the end of the list, and fails.
            if (next++ >= all.GetStatements().size())
            {
                outcome.failure = "answered No, a statement is run that was not run before";
                return;
            }
        }
        if (!confirm->GetAsked().empty())
            outcome.reached.insert("questions");

        if (all.GetStatements().empty())
            return;
        // Half the size is a valid index for any list that is not empty: 0 for one statement, 1
        // for three.
        const std::size_t failing = all.GetStatements().size() / 2;
        VRecordingCommandExecutor failed;
        failed.FailAt(failing);
        // The confirm is taken away so that the run follows the first list again and the index of
        // the failing statement means the same one.
        importer.SetConfirm(nullptr);
        try
        {
            importer.Run(failed, nullptr);
            // Reached only if Run returns without throwing.
            outcome.failure = "a failed statement does not stop the walk";
        }
        catch (const VException& e)
        {
            // The details must begin with the whole statement and a line break; the break keeps a
            // longer statement with the same beginning from passing.
            const std::wstring& statement = all.GetStatements()[failing].sql;
            if (e.GetMessage() != L"Команда импорта не выполнена, импорт файла отменён." ||
                e.GetDetails().compare(0, statement.size() + 1, statement + L"\n") != 0)
                outcome.failure = "the failure does not name the statement";
            else if (failed.GetStatements().size() != failing || importer.GetExecutedCount() != failing)
                outcome.failure = "the statements before the failure differ";
            outcome.reached.insert("failure");
        }
    });
}

std::vector<VFuzzSeed> MakeXmlCommandsSeeds()
{
    // In questions.xml a command lies inside the one that asks, and another follows outside it, so
    // a No is tried on both. The two blobs of blobs.xml have the same data after prefixes that
    // differ only in letter case. In broken.xml neither element is closed, so it is not
    // well-formed XML.
    return {
        {"questions.xml", "<root><command confirm=\"Q?\" sql=\"insert into t values (1)\">"
                          "<command sql=\"insert into t values (2)\"/></command>"
                          "<command sql=\"insert into t values (3)\"/></root>"},
        {"family.xml", "<data><command_part_1 sql=\"insert into t values \"><command_part_2 sql=\"(1)\"/>"
                       "<command_part_2/><Command_Part_2 sql=\"(9)\"/><command_part_2 sql=\"(2)\" blob=\"AAE=\"/>"
                       "</command_part_1></data>"},
        {"other-case.xml", "<x><COMMAND sql=\"a\"/><Command_Part_1 sql=\"b\"><command_part_2 sql=\"c\"/></Command_Part_1></x>"},
        {"blobs.xml", "<x><command sql=\"p\" blob=\"DATA:IMAGE/PNG;BASE64,iVBORw==\"/>"
                      "<command sql=\"q\" blob=\"data:image/png;base64,iVBORw==\"/></x>"},
        {"doctype.xml", "<!DOCTYPE x [<!ENTITY e \"drop table t\">]><x><command sql=\"&e;\"/></x>"},
        {"broken.xml", "<x><command sql=\"a\">"},
    };
}
