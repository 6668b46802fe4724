/*
 * Replays the seeds and the saved inputs of the package readers' fuzz targets as ordinary tests.
 * Each test gives ExpectSeedsReach a fuzz body, the seeds made for it and a table from seed name
 * to the stages that seed must reach, and the outcome has to match the table exactly. Six of the
 * tests then pass the same body to ExpectSavedInputsHold, which walks the target's corpus folder
 * under the looser rule of no failure and at least one stage. A new seed, or a stage newly
 * reported for an old one, therefore needs its entry in the table here.
 */
#include "keeper/fuzz/nstkmcomparefuzz.h"
#include "keeper/fuzz/rmnkcsvfuzz.h"
#include "keeper/fuzz/rmnkpackagefuzz.h"
#include "keeper/fuzz/rmnktablefuzz.h"
#include "keeper/fuzz/vektonadmfuzz.h"
#include "keeper/fuzz/vektonparksfuzz.h"
#include "keeper/fuzz/vektonrowsfuzz.h"
#include "keeper/fuzz/vektonwayidsfuzz.h"
#include "keeper/fuzz/vektonxmlfuzz.h"
#include "keeper/fuzz/vektonzipfuzz.h"
#include "keeper/fuzz/xmlcommandsfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

using VExpectedStages = std::map<std::string, std::set<std::string>>;

// Holds the seeds and the table against each other in both directions. The sizes catch an entry
// whose seed is gone, the lookup by name catches a seed without an entry, and the comparison of
// whole sets catches a stage too many as well as one too few. For example,
// "one-row-other-case.xml" is listed with "rows" alone, so it fails if "several rows" is reported
// too.
void ExpectSeedsReach(VFuzzBody body, const std::vector<VFuzzSeed>& seeds, const VExpectedStages& expected)
{
    // Not fatal, so the seeds are still replayed and the messages below name the one that does not
    // fit.
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        // The body runs once per seed, and its outcome carries both the failure text, empty when
        // the input held, and the stages it passed.
        const VFuzzOutcome outcome = ReplayFuzzInput(body, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        // Fatal because the at() below would throw for an unknown name. It returns from this
        // helper alone: the calling test goes on to its saved inputs, but the seeds after this one
        // are not replayed.
        ASSERT_EQ(expected.count(seed.name), 1u) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// The saved inputs of the target (the documents that would expand or reach outside, parts that
// name themselves again), which every run replays.
void ExpectSavedInputsHold(VFuzzBody body, const std::string& target)
{
    // The inputs are read from the source tree, so the tests need the sources at the path compiled
    // into SLEDIX_SOURCE_DIR.
    const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "keeper/fuzz/corpus" / target;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    // Without this an empty folder or a misspelt target would pass, as the loop would have nothing
    // to check.
    EXPECT_FALSE(inputs.empty()) << target;
    for (const VFuzzSeed& input : inputs)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(body, input.bytes);
        EXPECT_EQ(outcome.failure, "") << input.name;
        // Saved inputs have no table of stages. Reaching none at all would mean that the body
        // reported nothing about the input, so one stage of any name is asked for.
        EXPECT_FALSE(outcome.reached.empty()) << input.name;
    }
}

} // namespace

TEST(PackageReadersFuzzCorpusTest, VektonSeedsReachEveryStage)
{
    // "several rows" comes on top of "rows", not in place of it. "refused" stands alone:
    // "broken-after-rows.xml" must not report "rows" beside it, so a document that is refused does
    // not also count as read.
    ExpectSeedsReach(FuzzVektonXml, MakeVektonXmlSeeds(),
                     {{"km.xml", {"rows", "several rows"}},
                      {"one-row-other-case.xml", {"rows"}},
                      {"references.xml", {"rows"}},
                      {"windows-1251.xml", {"rows", "several rows"}},
                      {"header-element.xml", {"refused"}},
                      {"no-row.xml", {"refused"}},
                      {"broken-after-rows.xml", {"refused"}},
                      {"entities.xml", {"refused"}}});
    // The second argument is the name of the folder under keeper/fuzz/corpus, so it has to change
    // together with that folder.
    ExpectSavedInputsHold(FuzzVektonXml, "vektonxml");
}

TEST(PackageReadersFuzzCorpusTest, VektonRowsSeedsReachEveryStage)
{
    // The seeds come in pairs for each table: the "-rows" seed must give a mapped and a refused
    // row in the same document, which shows that one refused row does not stop the others from
    // being mapped, and the "-no-row" seed must be refused as a whole. Stages beyond this pair
    // belong to single tables: "passed over" to issoext, wrn, nakl and nakl_lr, "train kind" to
    // vus, "dated row" and "undated row" to wrn. A table added to the seeds needs both of its
    // entries.
    ExpectSeedsReach(FuzzVektonRows, MakeVektonRowsSeeds(),
                     {{"issoext-rows.xml", {"mapped row", "refused row", "passed over"}},
                      {"issoext-no-row.xml", {"refused"}},
                      {"str-rows.xml", {"mapped row", "refused row"}},
                      {"str-no-row.xml", {"refused"}},
                      {"upsext-rows.xml", {"mapped row", "refused row"}},
                      {"upsext-no-row.xml", {"refused"}},
                      {"vus-rows.xml", {"mapped row", "refused row", "train kind"}},
                      {"vus-no-row.xml", {"refused"}},
                      {"gb-rows.xml", {"mapped row", "refused row"}},
                      {"gb-no-row.xml", {"refused"}},
                      {"ctrluch-rows.xml", {"mapped row", "refused row"}},
                      {"ctrluch-no-row.xml", {"refused"}},
                      {"wrn-rows.xml", {"dated row", "undated row", "mapped row", "refused row", "passed over"}},
                      {"wrn-no-row.xml", {"refused"}},
                      {"lrr-rows.xml", {"mapped row", "refused row"}},
                      {"lrr-no-row.xml", {"refused"}},
                      {"dzp-rows.xml", {"mapped row", "refused row"}},
                      {"dzp-no-row.xml", {"refused"}},
                      {"iso-rows.xml", {"mapped row", "refused row"}},
                      {"iso-no-row.xml", {"refused"}},
                      {"plan-rows.xml", {"mapped row", "refused row"}},
                      {"plan-no-row.xml", {"refused"}},
                      {"nakl-rows.xml", {"mapped row", "refused row", "passed over"}},
                      {"nakl-no-row.xml", {"refused"}},
                      {"scr-rows.xml", {"mapped row", "refused row"}},
                      {"scr-no-row.xml", {"refused"}},
                      {"rlt-rows.xml", {"mapped row", "refused row"}},
                      {"rlt-no-row.xml", {"refused"}},
                      {"rem-rows.xml", {"mapped row", "refused row"}},
                      {"rem-no-row.xml", {"refused"}},
                      {"nakl_lr-rows.xml", {"mapped row", "refused row", "passed over"}},
                      {"nakl_lr-no-row.xml", {"refused"}},
                      {"rfid-rows.xml", {"mapped row", "refused row"}},
                      {"rfid-no-row.xml", {"refused"}},
                      {"way-rows.xml", {"mapped row", "refused row"}},
                      {"way-no-row.xml", {"refused"}},
                      {"cat-rows.xml", {"mapped row", "refused row"}},
                      {"cat-no-row.xml", {"refused"}},
                      {"frags-rows.xml", {"mapped row", "refused row"}},
                      {"frags-no-row.xml", {"refused"}},
                      {"class_line-rows.xml", {"mapped row", "refused row"}},
                      {"class_line-no-row.xml", {"refused"}},
                      {"gnss-rows.xml", {"mapped row", "refused row"}},
                      {"gnss-no-row.xml", {"refused"}},
                      {"curves-rows.xml", {"mapped row", "refused row"}},
                      {"curves-no-row.xml", {"refused"}},
                      {"stankm-rows.xml", {"mapped row", "refused row"}},
                      {"stankm-no-row.xml", {"refused"}}});
    ExpectSavedInputsHold(FuzzVektonRows, "vektonrows");
}

TEST(PackageReadersFuzzCorpusTest, VektonAdmSeedsReachEveryStage)
{
    // "refused row" concerns one row and "refused" the whole document, so the two must not be
    // swapped in a table. The two podrgr seeds share one set of stages, and here the document
    // without rows is tried for podr alone.
    ExpectSeedsReach(FuzzVektonAdm, MakeVektonAdmSeeds(),
                     {{"podr-rows.xml", {"held row", "refused row"}},
                      {"podr-no-row.xml", {"refused"}},
                      {"podrgr-rows.xml", {"held row", "refused row", "passed over"}},
                      {"podrgr-update-rows.xml", {"held row", "refused row", "passed over"}}});
}

TEST(PackageReadersFuzzCorpusTest, VektonParksSeedsReachEveryStage)
{
    // A row can be held with a warning, which is a stage apart from "held row"; "up-rows.xml" has
    // to show both, next to a row passed over and a row refused.
    ExpectSeedsReach(FuzzVektonParks, MakeVektonParksSeeds(),
                     {{"up-rows.xml", {"passed over", "held row", "held row with a warning", "refused row"}},
                      {"way-rows.xml", {"passed over", "held row", "refused row"}},
                      {"up-no-row.xml", {"refused"}}});
}

TEST(PackageReadersFuzzCorpusTest, VektonZipSeedsReachEveryStage)
{
    // "unpacked" and "refused" can stand together, as for "over-bound.zip", where one run reports
    // both. "absolute.zip" and "understated.zip" are listed with "refused" alone, so a run that
    // also unpacked something from them would fail. Damage is told apart from refusal:
    // "damaged.zip" ends as "unreadable", and a file that is no archive gives "not a zip" and
    // nothing else.
    ExpectSeedsReach(FuzzVektonZip, MakeVektonZipSeeds(),
                     {{"package.zip", {"unpacked"}},
                      {"folder.zip", {"unpacked", "in a folder"}},
                      {"climbs-out.zip", {"unpacked", "refused"}},
                      {"absolute.zip", {"refused"}},
                      {"over-bound.zip", {"unpacked", "refused"}},
                      {"damaged.zip", {"unpacked", "unreadable"}},
                      {"understated.zip", {"refused"}},
                      {"link.zip", {"unpacked"}},
                      {"not-a-zip.zip", {"not a zip"}}});
}

// The sets differ by what a table lacks as much as by what it has. "one-part-beside-01.xml"
// inserts rows without "journalled", "cut-short.xml" ends on a part without "left out", and four
// seeds report "no table": the two of the administrative structure, which go on to their own
// stages, and "other-root.xml" and "bad-package-num.xml", which stop there.
TEST(PackageReadersFuzzCorpusTest, RmnkPackageSeedsReachEveryStage)
{
    // Each seed is one table of a package; the way mode of the second walk follows its size.
    ExpectSeedsReach(FuzzRmnkPackage, MakeRmnkPackageSeeds(),
                     {{"directions.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"ways.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"categories-three-parts.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"bolt-holes.xml", {"rows", "ignored", "inserted", "journalled", "left out"}},
                      {"sleepers.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"kilometres.xml", {"rows", "inserted", "journalled", "left out"}},
                      // Points have no period: none is left out in the import of every way.
                      {"curve-points.xml", {"rows", "inserted", "journalled"}},
                      {"structures.xml", {"rows", "inserted", "journalled", "of no kind", "left out"}},
                      {"left-rail.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"welded-rail.xml", {"rows", "ignored", "inserted", "journalled", "left out"}},
                      // The administrative structure is read by its model alone, no step's table.
                      {"adm-units.xml", {"no table", "adm unit journalled", "adm structure kept"}},
                      {"adm-boundaries.xml", {"no table", "adm boundary journalled", "adm structure kept"}},
                      {"fastenings.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"rail-types.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"repairs.xml", {"rows", "inserted", "journalled", "left out"}},
                      {"speeds.xml", {"rows", "inserted", "journalled", "more pieces", "left out"}},
                      {"one-part-beside-01.xml", {"rows", "ignored", "inserted", "left out"}},
                      {"missing-continuation.xml", {"rows", "inserted", "journalled", "left out", "ended on a part"}},
                      {"cut-short.xml", {"rows", "inserted", "journalled", "ended on a part"}},
                      {"other-root.xml", {"no table"}},
                      {"bad-package-num.xml", {"no table"}},
                      {"switches.xml", {"rows", "inserted", "journalled", "warned", "left out"}},
                      // The stations' first part is also the switch steps' table.
                      {"stations.xml",
                       {"rows", "inserted", "journalled", "left out", "station switch", "station section"}}});
    // These inputs go through the same body as the seeds above, but any stage satisfies them, "no
    // table" included.
    ExpectSavedInputsHold(FuzzRmnkPackage, "rmnkpackage");
}

TEST(PackageReadersFuzzCorpusTest, RmnkTableSeedsReachEveryStage)
{
    // "opened" alone is a valid end: "no-rs-data.xml" opens and yields no rows, while "broken.xml"
    // is refused before "opened". The rows are reported under the form they came in, so
    // "objects.xml" must show "objects rows" and not "recordset rows". Some tables add a stage of
    // their own, such as "gauge norm" for "kv_nsk.xml".
    ExpectSeedsReach(FuzzRmnkTable, MakeRmnkTableSeeds(),
                     {{"recordset.xml", {"opened", "recordset rows"}},
                      {"no-rs-data.xml", {"opened"}},
                      {"objects.xml", {"opened", "objects rows"}},
                      {"broken.xml", {"refused"}},
                      {"kv_gb.xml", {"opened", "recordset rows"}},
                      {"kv_ku.xml", {"opened", "recordset rows"}},
                      {"kv_nsk.xml", {"opened", "recordset rows", "gauge norm"}},
                      {"kv_uvn.xml", {"opened", "recordset rows"}},
                      {"kv_vus.xml", {"opened", "recordset rows"}},
                      {"stations.xml", {"opened", "recordset rows", "station section"}},
                      {"kv_most.xml", {"opened", "recordset rows"}},
                      {"kv_kmnest.xml", {"opened", "recordset rows"}},
                      {"kv_p_kriv.xml", {"opened", "recordset rows"}},
                      {"kv_str.xml", {"opened", "recordset rows", "station section"}},
                      {"kv_pko.xml", {"opened", "recordset rows"}},
                      {"units.xml", {"opened", "recordset rows"}}});
    ExpectSavedInputsHold(FuzzRmnkTable, "rmnktable");
}

TEST(PackageReadersFuzzCorpusTest, XmlCommandsSeedsReachEveryStage)
{
    // "failure" in these sets is the name of a stage that a good run reaches, not the outcome's
    // failure text, which has to stay empty. Each document that loads reaches it here; the two
    // refused ones do not get as far as "loaded".
    ExpectSeedsReach(FuzzXmlCommands, MakeXmlCommandsSeeds(),
                     {{"questions.xml", {"loaded", "statements", "prepared inserts", "questions", "failure"}},
                      {"family.xml", {"loaded", "statements", "prepared inserts", "blobs", "failure"}},
                      {"other-case.xml", {"loaded", "statements", "failure"}},
                      {"blobs.xml", {"loaded", "statements", "blobs", "failure"}},
                      {"doctype.xml", {"refused"}},
                      {"broken.xml", {"refused"}}});
    ExpectSavedInputsHold(FuzzXmlCommands, "xmlcommands");
}

TEST(PackageReadersFuzzCorpusTest, NstKmCompareSeedsReachEveryStage)
{
    // "refused-rows.xml" must end with "no difference", so refused rows do not count as
    // differences, whereas an empty length does. A document that is cut short is refused and gives
    // no verdict on the comparison.
    ExpectSeedsReach(FuzzNstKmCompare, MakeNstKmCompareSeeds(),
                     {{"same.xml", {"no difference"}},
                      {"one-side-each.xml", {"differences"}},
                      {"refused-rows.xml", {"no difference"}},
                      {"empty-length.xml", {"differences"}},
                      {"cut-short.xml", {"refused"}}});
}

TEST(PackageReadersFuzzCorpusTest, CsvPassportSeedsReachEveryStage)
{
    // "recognised" without "rows" is expected for "nonexistent.csv" and "stations.csv".
    // "unknown.csv" reaches "read" alone, a stage that the recognised files do not report.
    ExpectSeedsReach(FuzzRmnkCsv, MakeRmnkCsvSeeds(),
                     {{"nstkm.csv", {"recognised", "rows"}},
                      {"nonexistent.csv", {"recognised"}},
                      {"structures.csv", {"recognised", "rows"}},
                      {"switches.csv", {"recognised", "rows"}},
                      {"crossties.csv", {"recognised", "rows"}},
                      {"gauge.csv", {"recognised", "rows"}},
                      {"level.csv", {"recognised", "rows"}},
                      {"checks.csv", {"recognised", "rows"}},
                      {"repairs.csv", {"recognised", "rows"}},
                      {"fastenings.csv", {"recognised", "rows"}},
                      {"waycategory.csv", {"recognised", "rows"}},
                      {"curves.csv", {"recognised", "rows"}},
                      {"stations.csv", {"recognised"}},
                      {"speeds.csv", {"recognised", "rows"}},
                      {"chamjoints.csv", {"recognised", "rows"}},
                      {"straightsides.csv", {"recognised", "rows"}},
                      {"checksections.csv", {"recognised", "rows"}},
                      {"insulatedjoints.csv", {"recognised", "rows"}},
                      {"unknown.csv", {"read"}}});
    ExpectSavedInputsHold(FuzzRmnkCsv, "rmnkcsv");
}

TEST(PackageReadersFuzzCorpusTest, VektonWayIdSeedsReachEveryStage)
{
    // A bad line does not refuse the file: "mixed.csv" gives records and bad lines in one run, and
    // "five-fields.csv" is still read though it gives no record. "empty-line.csv" is read with
    // neither records nor bad lines, while "header-only.csv" is refused.
    ExpectSeedsReach(FuzzVektonWayIds, MakeVektonWayIdsSeeds(),
                     {{"replace.csv", {"read", "records"}},
                      {"mixed.csv", {"read", "records", "bad lines"}},
                      {"header-only.csv", {"refused"}},
                      {"empty-line.csv", {"read"}},
                      {"trailing-separator.csv", {"refused"}},
                      {"cp1251.csv", {"refused"}},
                      {"five-fields.csv", {"read", "bad lines"}},
                      {"quoted-road.csv", {"read", "records"}},
                      {"other-direction.csv", {"read", "records"}}});
}
