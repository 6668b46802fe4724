#pragma once

// The processing logs of a run: seven HTML pages beside the run's results, one per kind of
// message (track events, operator marks, four groups of oversteps, rated kilometres), each named
// by the run's file-name prefix and a suffix of its own. VLiveMessageData::WriteHtml appends a
// row, opening a page with its head on first use; CloseProcessingLogs ends the pages. A log never
// stops the processing: what cannot be written is reported in the program log once per file.

#include <string>

// Appends the table end and the page end to every log of the prefix in the folder that exists
// and is still open; creates none.
void CloseProcessingLogs(const std::wstring& folder, const std::wstring& prefix);
