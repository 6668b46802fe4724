#pragma once

// The command line of a program, read before its toolkit starts, so that these answers need no
// display and open no window: "--help" prints the usage and "--version" the version (the command
// and FormatVersionTriple of the running version) on the standard output, each ending the
// program with exit code 0; an argument the program does not take prints the usage on the
// standard error and ends it with exit code 2. The toolkit's own options (GTK's and GDK's
// "--display", "--name", "--class", "--gtk-module", "--g-fatal-warnings" and debugging switches,
// with their values) are left for the toolkit.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// One more form of the command than the window it opens, e.g. keeper's "install": its arguments
// and what it does.
struct VCommandForm
{
    std::wstring arguments;
    std::wstring meaning;
};

// What the usage says of a program.
struct VCommandUsage
{
    // Its name on the desktop ("Следикс").
    std::wstring name;
    // What it does, one sentence.
    std::wstring summary;
    std::vector<VCommandForm> forms;
};

// The usage of the command (the name it was started by): its forms, the options, and where the
// user's files and the sample are.
std::wstring CommandUsageText(const std::string& command, const VCommandUsage& usage);

// The answer to the arguments (those after the command): none when the program is to start, else
// the exit code after the answer was written to output or errors.
std::optional<int> AnswerCommandLine(const std::string& command, const std::vector<std::string>& arguments,
                                     const VCommandUsage& usage, std::ostream& output, std::ostream& errors);

// AnswerCommandLine over main's arguments, the command named by the last part of argv[0], on the
// standard output and error.
std::optional<int> AnswerCommandLine(int argc, char** argv, const VCommandUsage& usage);
