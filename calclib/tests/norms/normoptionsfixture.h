#pragma once

// What the norm lookups and conditions read besides the tables: the process's detection and
// calculation options (loaded, with an instruction of the test's choice) and the debug options
// of the ".debug" file, which a process reads once.

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/childprocesshome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The option sets count as loaded and INSTRUCTION holds the instruction while the object lives;
// an instruction the option does not offer is added to its choices for the object's life.
class VNormOptions
{
public:
    explicit VNormOptions(const wchar_t* instruction)
        : detectLoaded(Detect().IsLoaded()), calcLoaded(Calc().IsLoaded()),
          savedInstruction(Detect().GetOption(L"INSTRUCTION"))
    {
        Detect().SetLoaded(true);
        Calc().SetLoaded(true);
        VOption& option = Detect().GetOption(L"INSTRUCTION");
        if (!Offers(option, instruction))
            option.AddAllowedValue(instruction);
        option.SetValue(instruction);
    }
    ~VNormOptions()
    {
        Detect().GetOption(L"INSTRUCTION") = savedInstruction;
        Detect().SetLoaded(detectLoaded);
        Calc().SetLoaded(calcLoaded);
    }
    VNormOptions(const VNormOptions&) = delete;
    VNormOptions& operator=(const VNormOptions&) = delete;

    static VDetectOptions& Detect() { return VSingleton<VDetectOptions>::Instance(); }
    static VCalcOptions& Calc() { return VSingleton<VCalcOptions>::Instance(); }

private:
    static bool Offers(const VOption& option, const std::wstring& value)
    {
        for (std::size_t i = 0; i < option.GetAllowedValueCount(); ++i)
            if (option.GetAllowedValue(i) == value)
                return true;
        return false;
    }

    bool detectLoaded;
    bool calcLoaded;
    VOption savedInstruction;
};

// The option sets count as loaded, at the values they hold (their defaults in a test process),
// while the object lives, as a program's are once it has read its option files.
class VLoadedOptions
{
public:
    VLoadedOptions() : detectLoaded(VNormOptions::Detect().IsLoaded()), calcLoaded(VNormOptions::Calc().IsLoaded())
    {
        VNormOptions::Detect().SetLoaded(true);
        VNormOptions::Calc().SetLoaded(true);
    }
    ~VLoadedOptions()
    {
        VNormOptions::Detect().SetLoaded(detectLoaded);
        VNormOptions::Calc().SetLoaded(calcLoaded);
    }
    VLoadedOptions(const VLoadedOptions&) = delete;
    VLoadedOptions& operator=(const VLoadedOptions&) = delete;

private:
    bool detectLoaded;
    bool calcLoaded;
};

// Runs the checks in a child process whose ".debug" file holds the lines, and expects them to
// pass there: the child runs the calling test again from its start and exits with 1 when a check
// failed (its messages go to its standard output, which the death test does not show). The checks
// must be the same on both sides; the parent's own debug options stay as read.
template <class Checks>
void ExpectWithDebugOptions(const char* variable, const std::string& lines, Checks checks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home(variable, {{".debug", lines}});
    EXPECT_EXIT(
        {
            checks();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
