#pragma once

// The XML messages with which the program tells the ride-control system of a ride that an XML
// control message started which trip file it records and whether the file was saved.

#include <string>

// "<?xml version='1.0' encoding='UTF-8'?>\n<registrationInfo><t6f>…</t6f></registrationInfo>\n":
// a ride or a route fragment begins to record into the trip file.
std::wstring MakeRegistrationMessage(const std::wstring& tripFile);
// "<?xml version='1.0' encoding='UTF-8'?><registrationInfo><t6f>…</t6f><saveStatus>1</saveStatus>
// </registrationInfo>" (one line, no line feed); 0 for a file that could not be written.
std::wstring MakeSaveStatusMessage(const std::wstring& tripFile, bool saved);
