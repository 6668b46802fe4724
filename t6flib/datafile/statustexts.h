#pragma once



// The fixed status texts through which data blocks, stores and record classes report the
// outcome of their last operation; the empty text means success.
namespace statustext {

extern const wchar_t* const SUCCESS;
extern const wchar_t* const NOT_LOADED;
extern const wchar_t* const BAD_ARGUMENTS;
extern const wchar_t* const MISSING_BLOCK;
extern const wchar_t* const BLOCK_UNAVAILABLE;
extern const wchar_t* const BAD_BLOCK;
extern const wchar_t* const CANNOT_CREATE_DATA_BLOCK;
extern const wchar_t* const BAD_VERSION_OR_RECORD_SIZE;
extern const wchar_t* const BAD_RECORD;
extern const wchar_t* const UNEXPECTED_END;
extern const wchar_t* const CANNOT_CREATE_BLOCK;
extern const wchar_t* const CANNOT_WRITE_BLOCK;
extern const wchar_t* const NO_DATABASE;
extern const wchar_t* const FILE_NOT_LOADED;
extern const wchar_t* const PARAMETER_NOT_LOADED;
extern const wchar_t* const ALLOCATION_FAILED;
extern const wchar_t* const FILL_FAILED;
extern const wchar_t* const SPEED_GAPS;
extern const wchar_t* const NO_RAIL_INFO;
extern const wchar_t* const NO_SPEEDS;
extern const wchar_t* const UNKNOWN_SETTING;
extern const wchar_t* const EMPTY_DATA_SET;
extern const wchar_t* const FILE_WRITE_FAILED;
extern const wchar_t* const UNKNOWN_ERROR;
extern const wchar_t* const WRONG_FIELD_TYPE;
extern const wchar_t* const ZSTD_ERROR;

} // namespace statustext
