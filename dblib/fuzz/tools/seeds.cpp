// Writes the seed corpus of each fuzz target of the database layer into <folder>/<target>/.
#include "dblib/fuzz/backupinfofuzz.h"
#include "dblib/fuzz/serveraccountsfuzz.h"
#include "dblib/fuzz/sqlscriptfuzz.h"
#include "dblib/fuzz/sqlwordsfuzz.h"

int main(int argc, char** argv)
{
    return WriteSeedCorpus(argc, argv, {{"sqlwords", MakeSqlWordsSeeds}, {"backupinfo", MakeBackupInfoSeeds},
                                          {"serveraccounts", MakeServerAccountsSeeds}, {"sqlscript", MakeSqlScriptSeeds}});
}
