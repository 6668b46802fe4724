#pragma once

#include <string>

// The version text of the loaded Firebird client library, for the about box.
std::wstring GetFirebirdClientVersion();
