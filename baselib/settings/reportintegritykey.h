#pragma once

// The key mixed into the check mark of produced report documents. Every program that writes or
// verifies marks must hold the same key, so it is a setting of the installation, not of a
// program: the environment variable SLEDIX_REPORT_INTEGRITY_KEY overrides the default, and a
// program may set it from its own settings at start. The key is never logged or shown.

#include <string>

// Name of the environment variable that holds the key.
extern const char* const REPORT_INTEGRITY_KEY_VARIABLE;
// The key used when nothing else is set.
extern const char* const REPORT_INTEGRITY_KEY_DEFAULT;

// True for exactly 16 printable ASCII characters.
bool IsValidReportIntegrityKey(const std::string& key);

// The key the environment gives, else the default. Throws VSimpleException for an invalid key.
std::string ReportIntegrityKeyFromEnvironment();

// The key in force: the one set for this process, else the environment's (read once). Throws
// VSimpleException when the environment holds an invalid key: a wrong key would make marks that
// no other program verifies. Safe to call from several threads.
std::string ReportIntegrityKey();

// Replaces the key for this process (called at start, from the program's settings). Throws
// VSimpleException for an invalid key and keeps the old one.
void SetReportIntegrityKey(const std::string& key);
