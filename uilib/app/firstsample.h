#pragma once

// The sample a new user starts on. At its start, a program whose database list names no database
// runs the sample maker, which makes the whole sample (the database with its trips and repair
// project, and the INM file of a ride) and enters it in the list (never replacing a file or an
// entry), and then opens on it as on any listed database. The maker
// is "sledix-sample" beside the installed programs; the run command, which starts the programs of
// a build tree, names the build's admin_sample in SLEDIX_SAMPLE_PROGRAM. Without either a start
// makes nothing.

#include "t6flib/files/filename.h"

#include <string>
#include <vector>

inline constexpr char SAMPLE_PROGRAM_VARIABLE[] = "SLEDIX_SAMPLE_PROGRAM";
inline constexpr wchar_t SAMPLE_PROGRAM_NAME[] = L"sledix-sample";
inline constexpr wchar_t MAKING_SAMPLE_TEXT[] = L"Создание примера: база данных и поездки (около полуминуты)…";

// The sample maker of the program file: the variable's value when it is set and not empty, else
// "sledix-sample" beside the program when it is there; an empty name when there is none.
VFileName FindSampleProgram(const VFileName& programFile, const char* variableValue);

// The arguments of the sample that any program's first start makes: the whole sample, whichever
// program comes first, so that every program finds its part in it: the repair project that the
// report forms program reports on ("--repair") and the ride that the on-board program replays
// ("--inm").
std::vector<std::string> SampleArguments();

// Whether the list names no database: no numbered entry as the open dialog reads them (a line that
// does not parse is one). A missing file names none; one that cannot be read is left to the
// program's own box.
bool NamesNoDatabase(const VFileName& databaseList);

// Runs the sample maker with SampleArguments and waits for it: empty when it ended well,
// else "Не удалось создать пример" with what it said or its exit code.
std::wstring RunSampleProgram(const VFileName& sampleProgram);

// When the list names no database and there is a sample maker: says that the sample is being made
// (on the standard output, in the log, and in a busy window while the maker runs) and runs it.
// Empty when it made the sample or had nothing to do, else the failure (RunSampleProgram).
std::wstring MakeFirstSample(const VFileName& databaseList, const VFileName& sampleProgram);

// The step of the start, after the log is open: MakeFirstSample over the user's list with the
// sample maker of the program (FindSampleProgram); a failure is logged and shown in a box, and the
// start goes on with the list as it is.
void MakeSampleAtFirstStart();
