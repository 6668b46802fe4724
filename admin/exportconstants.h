#pragma once

// The names of the maker that the documents sent to other systems carry, kept in one place.

// The "creator" of the GPX documents.
extern const char* const GPX_CREATOR;
// The "Organization" of the documents for the operator's data network.
extern const wchar_t* const KSPD_ORGANIZATION;
