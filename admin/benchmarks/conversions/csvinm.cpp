// The CSV to INM conversions of 100 km: an ИНФОТРАНС table of 540,000 lines (a frame every
// 0.185 m) against reading its lines and converting its used columns with std::from_chars
// (target: within 1.5 times), and a trolley log of the same length against the same floor over
// its columns, read twice as the conversion reads it, which keeps its memory bounded. The
// commands also write their records (some 280 and 200 MB) and flush them to disk before the
// rename (their write-back started as the file grows), which the floors leave out.

#include "admin/benchmarks/conversions/conversiontimes.h"
#include "admin/csvinm.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// 540,000 rows of 0.185 m cover 99.9 km. Convert expects one record for each row, so the header
// line is not counted here.
constexpr std::size_t INFOTRANS_LINES = 540000;
constexpr std::size_t TROLLEY_LINES = 400000;

// A field of "value.dd" as the recording systems write it.
void AppendNumber(std::string& line, double value)
{
    // The value must print in at most 31 characters, because snprintf returns the length it wanted
    // and that length is appended. The largest value here, 539999.00, takes nine.
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", value);
    line.append(buffer, static_cast<std::size_t>(length));
}

struct VTables
{
    // Stays the first member: the initializers of both paths below use it, and members are
    // initialized in the order of declaration.
    VScratchFolder scratch;
    std::wstring infotrans = FromFsPath(scratch / "infotrans.csv");
    std::wstring trolley = FromFsPath(scratch / "trolley.csv");

    VTables()
    {
        std::ofstream out(ToFsPath(infotrans), std::ios::binary);
        out << "N;km;m;level;richR;richL;pitR0;pitL0;width;pitR;pitL\n";
        std::string line;
        for (std::size_t i = 0; i < INFOTRANS_LINES; ++i)
        {
            line.clear();
            const double x = 0.185 * static_cast<double>(i);
            // Eleven values in the order of the header's names. Row i = 2000 has x = 370 and reads
            // 2000.00;0.37;370.00;12.50;7.75;2.50;0.00;0.00;1522.00;1.00;0.75.
            for (double value : {double(i), x / 1000, x, 12.5 + double(i % 40) / 4, -3.25 + double(i % 13), 2.5,
                                 0.0, 0.0, 1520.0 + double(i % 9), -1.5 + double(i % 7) / 2, 0.75})
            {
                if (!line.empty())
                    line += ';';
                AppendNumber(line, value);
            }
            out << line << '\n';
        }
        std::ofstream log(ToFsPath(trolley), std::ios::binary);
        log << "header\n";
        for (std::size_t i = 0; i < TROLLEY_LINES; ++i)
        {
            line.clear();
            AppendNumber(line, 0.25 * static_cast<double>(i));
            // Fields 1 and 2; the mark below is field 3 and reads Piket once in 1000 rows, that is
            // every 250 m. The fourteen values of the loop then become fields 4 to 17, the
            // numbering that the floor's column list relies on.
            line += " 0 36.00 ";
            line += i % 1000 == 0 ? "Piket" : "-";
            for (double value : {1470.0 + double(i % 9), 0.0, 90.0 + double(i % 5), 1.25, 0.5, 0.0, 0.0, 0.0, 55.75,
                                 37.62, 150.0, 0.0, 0.0, 0.0})
            {
                line += ' ';
                AppendNumber(line, value);
            }
            log << line << '\n';
        }
        if (!out || !log)
            throw std::runtime_error("the benchmark tables cannot be written");
    }
};

VTables& Tables()
{
    // Built on the first call and shared by both benchmarks, which call this before their timed
    // loops, so writing the tables does not enter the times.
    static VTables tables;
    return tables;
}

// The floor: the lines read and split, the used columns converted; their sum keeps the work.
template <std::size_t N>
double ReadColumns(const std::wstring& path, std::string_view separators, const std::array<std::size_t, N>& columns,
                   int passes)
{
    double sum = 0;
    for (int pass = 0; pass < passes; ++pass)
    {
        std::ifstream in(ToFsPath(path), std::ios::binary);
        std::string line;
        std::getline(in, line);
        // 24 slots hold the 11 fields of one table and the 18 of the other; fields past the last
        // slot would be dropped.
        std::array<std::string_view, 24> fields;
        while (std::getline(in, line))
        {
            std::size_t count = 0;
            std::size_t start = 0;
            // The fields are views into line, so they hold only until the next getline overwrites
            // it.
            const std::string_view text(line);
            while (count < fields.size())
            {
                // In "2000.00;0.37" the first field ends at 7 and the next starts at 8, where no
                // further separator is found and the rest of the line is taken. Two separators in
                // a row give an empty field.
                const std::size_t end = text.find_first_of(separators, start);
                fields[count++] = text.substr(start, end == std::string_view::npos ? end : end - start);
                if (end == std::string_view::npos)
                    break;
                start = end + 1;
            }
            for (std::size_t column : columns)
            {
                // A column the row does not have, or text that is not a number, adds 0, since
                // from_chars leaves the value unchanged when it fails.
                double value = 0;
                if (column < count)
                    std::from_chars(fields[column].data(), fields[column].data() + fields[column].size(), value);
                sum += value;
            }
        }
    }
    return sum;
}

// Wall time of one call in seconds. An exception from the work passes through, so a failed run
// yields no time to record.
template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The record count is checked besides the error, so that a conversion that skips rows cannot pass
// for a fast one.
void Convert(const std::wstring& table, VSourceTableKind kind, std::size_t lines)
{
    const VTableConversion conversion = ConvertTableToInm(table, kind);
    if (!conversion.error.empty() || conversion.records != lines)
        throw std::runtime_error("the benchmark conversion failed");
}

void BM_InfotransToInm(benchmark::State& state)
{
    VTables& tables = Tables();
    for (auto _ : state)
    {
        const double command =
            Seconds([&] { Convert(tables.infotrans, VSourceTableKind::INFOTRANS, INFOTRANS_LINES); });
        double sum = 0;
        // The columns are level, richR, richL, width, pitR and pitL, counted from 0 in the header,
        // read in a single pass.
        const double floor = Seconds(
            [&] { sum = ReadColumns(tables.infotrans, ";\t", std::array<std::size_t, 6>{3, 4, 5, 8, 9, 10}, 1); });
        benchmark::DoNotOptimize(sum);
        RecordConversionTime("csvinm: ИНФОТРАНС 540000 lines", false, command);
        RecordConversionTime("csvinm: ИНФОТРАНС 540000 lines", true, floor);
        state.SetIterationTime(command);
    }
}
// With manual time the benchmark reports only what SetIterationTime receives, the command; the
// floor runs in the same iteration but stays out of the figure.
BENCHMARK(BM_InfotransToInm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TrolleyToInm(benchmark::State& state)
{
    VTables& tables = Tables();
    for (auto _ : state)
    {
        const double command = Seconds([&] { Convert(tables.trolley, VSourceTableKind::TROLLEY, TROLLEY_LINES); });
        double sum = 0;
        // Two passes, each opening the file anew. Field 3, the text mark, is not among the
        // columns, so every column converted is numeric.
        const double floor = Seconds([&] {
            sum = ReadColumns(tables.trolley, " ", std::array<std::size_t, 9>{0, 2, 4, 6, 7, 8, 12, 13, 14}, 2);
        });
        benchmark::DoNotOptimize(sum);
        RecordConversionTime("csvinm: trolley 400000 lines, two passes", false, command);
        RecordConversionTime("csvinm: trolley 400000 lines, two passes", true, floor);
        state.SetIterationTime(command);
    }
}
BENCHMARK(BM_TrolleyToInm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
