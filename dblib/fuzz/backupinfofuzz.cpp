/*
 * Checks the text that ReadBackupInfo gives for arbitrary bytes against a separate, simpler walk
 * over the same bytes. The input is written to a scratch file, described, and the description is
 * tested line by line and then by its number of lines. The seeds are built from the same type,
 * length and value layout that the walk reads.
 */
#include "dblib/fuzz/backupinfofuzz.h"

#include "dblib/services/backupinfo.h"
#include "t6flib/fuzz/scratchfile.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

namespace
{

// The attributes of a known type (1 to 8) held whole before the end of the header, walked here
// on their own.
std::size_t CountWholeAttributes(const std::string& bytes)
{
    std::size_t count = 0;
    // Skips the leading 0, which CheckDescription has tested before it calls this.
    std::size_t at = 1;
    // Both the type and the length byte must be there; a type of 0 ends the header.
    while (at + 1 < bytes.size() && bytes[at] != 0)
    {
        const auto type = static_cast<unsigned char>(bytes[at]);
        // Two bytes of type and length, then the value: an attribute at 1 with length 4 ends at 7,
        // where the next one starts. An end equal to the size is still whole.
        const std::size_t end = at + 2 + static_cast<unsigned char>(bytes[at + 1]);
        if (end > bytes.size())
            break;
        // An unknown type is stepped over by its length but not counted, as it gives no line.
        if (type <= 8)
            ++count;
        at = end;
    }
    return count;
}

void CheckDescription(const std::string& bytes, const std::string& path, const std::string& description,
                      VFuzzOutcome& outcome)
{
    if (bytes.empty())
    {
        outcome.reached.insert("empty");
        if (description != "Файл пуст.")
            outcome.failure = "an empty file is not told as empty";
        return;
    }
    if (bytes[0] != 0)
    {
        outcome.reached.insert("not a backup");
        if (description != NotABackupText(path))
            outcome.failure = "a file not starting with 0 is described";
        return;
    }
    // Comes before the line checks, which compare captions byte by byte. From here on a later
    // finding replaces an earlier one in the outcome.
    if (!IsUtf8Text(description))
    {
        outcome.failure = "the description is not UTF-8";
        return;
    }
    static const std::regex numberLine("(Версия бэкапа|Сжатие|Переносимость|Размер блока|Backup volume): -?[0-9]+");
    static const std::regex textLine("(Дата резервного копирования|Версия ОС|Файл БД): [^\\n]*");
    std::istringstream lines(description);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        if (std::regex_match(line, numberLine))
        {
            outcome.reached.insert("number");
            // Parsed in 64 bits, so that a value such as 4294967295 is seen as too large instead
            // of wrapping.
            const long long value = std::stoll(line.substr(line.find(": ") + 2));
            if (value < INT32_MIN || value > INT32_MAX)
                outcome.failure = "a number beyond 32 bits: " + line;
        }
        else if (std::regex_match(line, textLine))
            outcome.reached.insert("text");
        else
            outcome.failure = "an unknown line: " + line;
    }
    // getline returns the last line alike with or without its line break, so the break needs a
    // test of its own.
    if (!description.empty() && description.back() != '\n')
        outcome.failure = "the last line does not end";
    // Also catches a line break inside a name: it would add a line without an attribute, even if
    // that line looks like a known caption.
    if (count != CountWholeAttributes(bytes))
        outcome.failure = "the lines are not one for each whole attribute";
    // The cast matters where char is signed: the bytes of Cyrillic letters would be negative and
    // count as below 0x20.
    if (std::any_of(description.begin(), description.end(),
                    [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f'; }))
        outcome.failure = "a control character is shown";
}

std::string Attribute(char type, const std::string& value)
{
    // The length takes one byte, so a value may have at most 255 bytes.
    return std::string(1, type) + static_cast<char>(value.size()) + value;
}

} // namespace

VFuzzOutcome FuzzBackupInfo(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the backup header", [&](VFuzzOutcome& outcome) {
        // The scratch file has to outlive the ReadBackupInfo call, which opens it by its path.
        const VScratchFile file(".fbk", data, size);
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const std::string path = WStringToUtf8(file.GetPath());
        CheckDescription(bytes, path, ReadBackupInfo(path), outcome);
    });
}

std::vector<VFuzzSeed> MakeBackupInfoSeeds()
{
    const std::string zero(1, '\0');
    // Binary values carry an explicit length, because a literal would end at its first zero byte.
    // The cut value keeps type, length and four of the eleven characters it announces, so no line
    // is expected for it.
    return {
        {"gbak-header.fbk", zero + Attribute(2, std::string("\x0a\x00\x00\x00", 4)) + Attribute(4, std::string("\x01", 1)) +
                                Attribute(5, std::string("\x01", 1)) + Attribute(6, std::string("\x00\x00\x04\x00", 4)) +
                                Attribute(8, std::string("\x01", 1)) + Attribute(7, "/data/road.fdb") +
                                Attribute(1, "Wed Dec 30 10:24:50 2026") + Attribute(3, "Linux") + zero + "\x02\x1f"},
        {"database-file.fdb", std::string("\x01\x00\x39\x30\x00\x20", 6)},
        {"empty.fbk", ""},
        {"cut-value.fbk", zero + Attribute(7, "/data/r.fdb").substr(0, 6)},
        {"unknown-and-long.fbk", zero + Attribute(40, "xyz") + Attribute(2, std::string("\xff\xff\xff\xff\x01", 5)) + zero},
        {"cp1251-name.fbk", zero + Attribute(7, "\xe1\xe0\xe7\xe0.fdb") + zero},
        {"line-break-in-a-name.fbk", zero + Attribute(7, "a.fdb\nВерсия бэкапа: 8") + zero},
    };
}
