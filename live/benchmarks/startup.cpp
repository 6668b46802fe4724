// From the start of a program's process to its first window on the screen, for live and, beside
// it in the same iterations, admin, report and keeper and an empty wxWidgets frame (this program
// started again with --empty-frame): the baseline of what the toolkit itself takes, on the same
// display and the same load. Every program starts over a home of the benchmark's own that holds
// the sample, made once by the sample maker with live's peers on the loopback, and is ended by
// SIGTERM as soon as its window shows; the first start of each is not counted. Counters per
// program: "ms", the median of STARTUP_RUNS runs (default 7), and "of_empty_frame", that median
// over the empty frame's. Target: live's within the others'.
// Run under xvfb-run -s "-noreset" (a server that resets when its last client goes refuses the
// next program's start); xdotool tells when a window of the process is shown.

#include "live/tests/app/liveprogramtest.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frame of an empty program: what every program of the system shows at the least.
class VEmptyFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        (new wxFrame(nullptr, wxID_ANY, L"Пустое окно"))->Show();
        return true;
    }
};

int Runs()
{
    const char* text = std::getenv("STARTUP_RUNS");
    return text != nullptr ? std::max(1, std::atoi(text)) : 7;
}

fs::path Self()
{
    return fs::read_symlink("/proc/self/exe");
}

fs::path Home()
{
    return Self().parent_path() / "startup-home";
}

std::vector<std::string> Environment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (!text.starts_with("HOME=") && !text.starts_with("XDG_"))
            environment.push_back(text);
    }
    environment.push_back("HOME=" + Home().string());
    return environment;
}

pid_t Spawn(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment = Environment();
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

// Whether the display shows a window of the process.
bool ShowsWindow(pid_t pid)
{
    const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return false;
    std::array<char, 64> line{};
    return std::fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr;
}

// Starts the program, waits until its window shows (two minutes at most) and ends it by SIGTERM;
// the milliseconds from the start to the window.
double TimeToWindow(const std::vector<std::string>& arguments)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(arguments);
    double shown = -1;
    while (Clock::now() - start < std::chrono::minutes(2))
    {
        if (ShowsWindow(pid))
        {
            shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            throw std::runtime_error(arguments[0] + " ended before its window showed");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (shown < 0)
        throw std::runtime_error(arguments[0] + " showed no window");
    return shown;
}

// The home with the sample and live's peers on the loopback, made once.
void PrepareHome()
{
    if (fs::exists(Home() / "made"))
        return;
    fs::remove_all(Home());
    fs::create_directories(Home());
    WriteLiveTestSettings(Home() / "Sledix3" / "config");
    const pid_t pid = Spawn({(Self().parent_path().parent_path() / "admin" / "admin_sample").string(), "--inm"});
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the sample maker failed");
    std::ofstream(Home() / "made");
}

const std::map<std::string, std::vector<std::string>>& Programs()
{
    static const std::map<std::string, std::vector<std::string>> programs = {
        {"empty frame", {Self().string(), "--empty-frame"}},
        {"live", {(Self().parent_path() / "live").string()}},
        {"admin", {(Self().parent_path().parent_path() / "admin" / "admin").string()}},
        {"report", {(Self().parent_path().parent_path() / "report" / "report").string()}},
        {"keeper", {(Self().parent_path().parent_path() / "keeper" / "keeper").string()}},
    };
    return programs;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToWindow(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    try
    {
        PrepareHome();
        for (auto _ : state)
        {
            std::map<std::string, std::vector<double>> times;
            for (const auto& [name, arguments] : Programs())
                TimeToWindow(arguments);
            for (int run = 0; run < Runs(); ++run)
                for (const auto& [name, arguments] : Programs())
                    times[name].push_back(TimeToWindow(arguments));
            const double empty = Median(times["empty frame"]);
            for (const auto& [name, values] : times)
            {
                state.counters[name + " ms"] = Median(values);
                state.counters[name + " of_empty_frame"] = Median(values) / empty;
            }
            state.SetIterationTime(Median(times["live"]) / 1000);
        }
    }
    catch (const std::exception& error)
    {
        state.SkipWithError(error.what());
    }
}

BENCHMARK(BM_StartToWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--empty-frame")
    {
        wxApp::SetInstance(new VEmptyFrameApp);
        return wxEntry(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
