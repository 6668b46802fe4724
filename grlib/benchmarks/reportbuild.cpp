// A report of 50,000 rows of 10 columns built to XML, against running the same query into a result
// set alone: the substitution per row works on the row's copy, so the build stays within a small
// multiple of the query, with the verification mark of report forms and without it. The HTML
// transform of the built report is timed beside them.

#include "grlib/benchmarks/ratioreporter.h"
#include "grlib/reports/htmltransform.h"
#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

const char QUERY[] =
    "with recursive n(i) as (select 0 from rdb$database union all select i + 1 from n where i < 999) "
    "select a.i * 50 + b.i as c0, (a.i * 50 + b.i) * 1.5e0 as c1, 'name ' || (a.i * 50 + b.i) as c2, "
    "current_date as c3, a.i as c4, b.i as c5, 'Путь ' || b.i as c6, a.i * 0.25e0 as c7, "
    "cast(null as integer) as c8, 'x' as c9 from n a, n b where b.i < 50";

struct VBench
{
    VBench()
    {
        std::string sql = QUERY;
        for (std::size_t at = sql.find('<'); at != std::string::npos; at = sql.find('<', at))
            sql.replace(at, 1, "&lt;");
        std::ofstream(folder / "t.xml") << "<report><rows><QUERY sql=\"" << sql
                                        << "\"><r c0='%c0%' c1='%c1%' c2='%c2%' c3='%c3%' c4='%c4%'>"
                                           "<c5>%c5%</c5><c6>%c6%</c6><c7>%c7%</c7><c8>%c8%</c8><c9>%c9%</c9></r>"
                                           "</QUERY></rows></report>";
    }
    VMeasurementDatabase db;
    VScratchFolder folder;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

void BM_BuildReport(benchmark::State& state)
{
    VBench& bench = Bench();
    // Report forms carry the verification mark; exports mostly do not.
    VXMLReportBuilder builder(state.range(0) != 0);
    builder.Load(Utf8ToWString((bench.folder / "t.xml").string()));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = builder.BuildReport(Utf8ToWString(bench.folder.GetPath().string()), L"", bench.db.GetDatabase(), nullptr).size();
    state.counters["builds_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["result_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BuildReport)->ArgName("marked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The baseline: the same query into a result set, in a read-only transaction as the build runs it.
void BM_QueryAlone(benchmark::State& state)
{
    VIBDatabase& database = *Bench().db.GetDatabase();
    for (auto _ : state)
    {
        VIBTransaction transaction;
        database.StartReadOnlyTransaction(transaction);
        VIBDataHandlerParameter rows;
        database.ExecuteSelectWithParams(transaction, QUERY, {}, rows);
        database.Rollback(transaction);
        benchmark::DoNotOptimize(rows.GetRowCount());
    }
    state.counters["queries_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueryAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The built report as an HTML table of its rows, as a report form's stylesheet makes it.
void BM_TransformToHtml(benchmark::State& state)
{
    VBench& bench = Bench();
    VXMLReportBuilder builder(false);
    builder.Load(Utf8ToWString((bench.folder / "t.xml").string()));
    const std::string built =
        builder.BuildReport(Utf8ToWString(bench.folder.GetPath().string()), L"", bench.db.GetDatabase(), nullptr);
    const std::string xsl =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><body><table>"
        "<xsl:for-each select='report/rows/r'><tr><xsl:for-each select='@*|*'><td><xsl:value-of select='.'/></td>"
        "</xsl:for-each></tr></xsl:for-each></table></body></html></xsl:template></xsl:stylesheet>";
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = TransformToHtml(built, xsl).size();
    state.counters["transforms_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["html_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TransformToHtml)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    VRatioReporter reporter("builds_per_s", "queries_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
