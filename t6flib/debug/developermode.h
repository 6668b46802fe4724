#pragma once

// Whether the developer mode (DEVELOPER_MODE of ".debug") is on. Read from the file on the first
// call and never again: an edit of the file counts from the next start.
bool GetDeveloperMode();
