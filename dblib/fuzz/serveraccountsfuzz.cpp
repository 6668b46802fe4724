/*
 * Tests ParseServerAccounts against an independent walk over the same clusters. Both must agree on
 * whether a list is readable and, if so, on names, flags and order; a readable list is then
 * written back in a reduced form and parsed again. The seeds are assembled with the same cluster
 * writers.
 */
#include "dblib/fuzz/serveraccountsfuzz.h"

#include "dblib/services/serverusers.h"

#include <ibase.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace
{

// The text a refusal must begin with; what follows it is left open.
const std::string refusal = "Неверный ответ сервера на запрос списка пользователей";

// The clusters' kinds: a four-byte number after the tag, or a text after a two-byte length.
bool IsNumberKind(unsigned char tag)
{
    return tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin;
}

bool IsTextKind(unsigned char tag)
{
    // Relies on ibase.h numbering these tags in one run, which takes in the password and group
    // name tags between them too.
    return tag >= isc_spb_sec_username && tag <= isc_spb_sec_lastname;
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    // The lowest byte comes first: 0x2c 0x01 gives 44 + 256 = 300. The cast to unsigned char keeps
    // a byte above 0x7f from spreading its sign over the higher bits. The caller has checked that
    // the bytes exist, and count may be at most 4.
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The accounts the clusters hold, or none when a cluster is unknown or runs past the end.
std::optional<std::vector<VServerAccount>> WalkClusters(const std::string& bytes)
{
    std::vector<VServerAccount> accounts;
    std::size_t at = 0;
    // An empty input skips the loop and gives an empty list, which is a valid answer and differs
    // from none.
    while (at < bytes.size())
    {
        const auto tag = static_cast<unsigned char>(bytes[at]);
        if (IsNumberKind(tag))
        {
            // One tag byte and four of the number. The subtraction cannot wrap, as the loop keeps
            // the position below the size.
            if (bytes.size() - at < 5)
                return std::nullopt;
            // The flag belongs to the last name read; one that comes before any name is stepped
            // over without effect.
            if (tag == isc_spb_sec_admin && !accounts.empty())
                accounts.back().administrator = LittleEndian(bytes, at + 1, 4) != 0;
            at += 5;
        }
        else if (IsTextKind(tag))
        {
            if (bytes.size() - at < 3)
                return std::nullopt;
            const std::size_t length = LittleEndian(bytes, at + 1, 2);
            // Compares the length with what remains after the three header bytes, so a cluster
            // that ends exactly at the end is accepted.
            if (bytes.size() - at - 3 < length)
                return std::nullopt;
            // A name opens a new account without the administrator flag until one follows. Other
            // texts are stepped over, but their lengths still have to fit.
            if (tag == isc_spb_sec_username)
                accounts.push_back({bytes.substr(at + 3, length), false});
            at += 3 + length;
        }
        else
            return std::nullopt;
    }
    return accounts;
}

std::string TextCluster(char tag, const std::string& text)
{
    // The length goes out low byte first, as LittleEndian reads it: 300 becomes 0x2c 0x01. Two
    // bytes limit the text to 65535 bytes.
    return std::string(1, tag) + static_cast<char>(text.size() & 0xff) + static_cast<char>(text.size() >> 8) + text;
}

std::string NumberCluster(char tag, std::uint32_t value)
{
    std::string cluster(1, tag);
    for (int i = 0; i < 4; ++i)
        cluster += static_cast<char>((value >> (8 * i)) & 0xff);
    return cluster;
}

std::string WriteClusters(const std::vector<VServerAccount>& accounts)
{
    std::string bytes;
    // Writes just the name and the flag, the two fields that Same compares. The name must come
    // first, or the flag would go to the account before it.
    for (const VServerAccount& account : accounts)
        bytes += TextCluster(isc_spb_sec_username, account.name) +
                 NumberCluster(isc_spb_sec_admin, account.administrator ? 1 : 0);
    return bytes;
}

bool Same(const std::vector<VServerAccount>& a, const std::vector<VServerAccount>& b)
{
    if (a.size() != b.size())
        return false;
    // Compares position by position, so the same accounts in another order count as different.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].administrator != b[i].administrator)
            return false;
    return true;
}

// The accounts the parser gives, or the failure's text.
std::optional<std::vector<VServerAccount>> Parse(const std::string& bytes, std::string& failure)
{
    // Only std::runtime_error counts as a refusal; any other exception passes on to the caller.
    try
    {
        return ParseServerAccounts(bytes);
    }
    catch (const std::runtime_error& error)
    {
        failure = error.what();
        return std::nullopt;
    }
}

// A full account as the server lists it.
std::string Account(const std::string& name, bool administrator)
{
    return TextCluster(isc_spb_sec_username, name) + TextCluster(isc_spb_sec_firstname, "Имя") +
           TextCluster(isc_spb_sec_middlename, "") + TextCluster(isc_spb_sec_lastname, "Фамилия") +
           NumberCluster(isc_spb_sec_userid, 0) + NumberCluster(isc_spb_sec_groupid, 0) +
           NumberCluster(isc_spb_sec_admin, administrator ? 1 : 0);
}

} // namespace

VFuzzOutcome FuzzServerAccounts(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the account list", [&](VFuzzOutcome& outcome) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const std::optional<std::vector<VServerAccount>> expected = WalkClusters(bytes);
        std::string failure;
        const std::optional<std::vector<VServerAccount>> parsed = Parse(bytes, failure);
        // The walk decides which outcome is right: where it finds an unknown or cut cluster, the
        // parser has to refuse as well.
        if (!expected)
        {
            outcome.reached.insert("refused");
            if (parsed)
                outcome.failure = "a list with an unknown or cut cluster is read";
            else if (failure.rfind(refusal, 0) != 0)
                outcome.failure = "the refusal is not the list's own: " + failure;
            return;
        }
        if (!parsed)
        {
            outcome.failure = "a whole list is refused: " + failure;
            return;
        }
        if (!Same(*expected, *parsed))
        {
            outcome.failure = "the accounts are not the list's names and flags";
            return;
        }
        outcome.reached.insert(parsed->empty() ? "no account" : "accounts");
        for (const VServerAccount& account : *parsed)
            if (account.administrator)
                outcome.reached.insert("administrator");
        std::string again;
        // Reading the rewritten list must give the same accounts, which shows that the clusters
        // left out had no influence on them.
        const std::optional<std::vector<VServerAccount>> reread = Parse(WriteClusters(*parsed), again);
        if (!reread || !Same(*parsed, *reread))
            outcome.failure = "the accounts written back read otherwise";
    });
}

std::vector<VFuzzSeed> MakeServerAccountsSeeds()
{
    std::string many;
    // Sixty accounts, of which nine (0, 7, up to 56) are administrators, so flags have to stay
    // with their own names in a long list.
    for (int i = 0; i < 60; ++i)
        many += Account("USER_" + std::to_string(i), i % 7 == 0);
    const std::string torv6 = Account("TORV6", true);
    // The cut name announces five characters and holds two; the cut flag keeps its tag and two of
    // four bytes. Both must be refused, as must the length of 65535 with five characters behind
    // it. The flag before a name must leave LATE without administrator rights.
    return {
        {"sysdba-and-torv6.bin", Account("SYSDBA", true) + torv6},
        {"prefix-names.bin", Account("TOR", false) + Account("TORV6", true) + Account("torv6", false)},
        {"more-than-an-answer.bin", many},
        {"cyrillic-and-empty-name.bin", Account("Пользователь", false) + Account("", true)},
        {"empty.bin", ""},
        {"cut-name.bin", torv6.substr(0, 5)},
        {"cut-flag.bin", torv6.substr(0, torv6.size() - 2)},
        {"unknown-kind.bin", torv6 + std::string("\x63\x01\x00\x00\x00", 5)},
        {"flag-before-a-name.bin", NumberCluster(isc_spb_sec_admin, 1) + Account("LATE", false)},
        {"long-length.bin", std::string("\x07\xff\xff", 3) + "TORV6"},
    };
}
