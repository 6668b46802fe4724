#pragma once

#include "keeper/imports/confirm.h"
#include "keeper/imports/xmlcommandimporter.h"
#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Keeps each statement of a command file instead of running it; the statement with the number
// given to FailAt (0-based) throws as a refused statement would.
class VRecordingCommandExecutor : public VXMLCommandExecutor
{
public:
    struct VStatement
    {
        std::wstring sql;
        // The decoded bytes of the statement's BLOB parameter, if it has one.
        std::optional<std::string> blob;
        bool operator==(const VStatement& other) const = default;
    };

    void Execute(const std::wstring& sql, const VIBBlob* blob) override;
    void FailAt(std::size_t index) { failAt = index; }
    const std::vector<VStatement>& GetStatements() const { return statements; }

private:
    std::vector<VStatement> statements;
    std::optional<std::size_t> failAt;
};

// Answers each question as the map says, any other with the default, and keeps what was asked
// as (title, question).
class VAnsweringConfirm : public VConfirm
{
public:
    explicit VAnsweringConfirm(bool answer, std::map<std::wstring, bool> answers = {})
        : answer(answer), answers(std::move(answers))
    {
    }

    bool Confirm(const std::wstring& title, const std::wstring& question) override;
    const std::vector<std::pair<std::wstring, std::wstring>>& GetAsked() const { return asked; }

private:
    bool answer;
    std::map<std::wstring, bool> answers;
    std::vector<std::pair<std::wstring, std::wstring>> asked;
};

// Input of the command-file target: the bytes of a file loaded and walked with a recording
// instead of the database. Properties: a file either loads or throws "Ошибка при загрузке XML:
// <path>"; a loaded one runs at most one statement per element and counts each one it runs;
// answered No everywhere, the statements run and skipped add up to those run without questions,
// and those run are the same in the same order; a statement that fails stops the walk with the
// import failure naming that statement, after the statements before it.
VFuzzOutcome FuzzXmlCommands(const std::uint8_t* data, std::size_t size);

// Files of the kinds the tests write: questions with nested commands, a family of statements,
// names in other letter case, BLOBs with the prefix, a document type, and one that does not parse.
std::vector<VFuzzSeed> MakeXmlCommandsSeeds();
