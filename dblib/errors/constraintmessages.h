#pragma once

#include <map>
#include <string>

// Names of the schema's constraints mapped to the Russian sentence that tells the user which
// rule the data broke. Server error texts show the sentence in place of the name.
using VConstraintMessages = std::map<std::wstring, std::wstring>;

// Fills the map with every known constraint; a name already present keeps its message.
void BuildConstraintMessages(VConstraintMessages& messages);

// The process-wide table, built on first use and only read afterwards.
const VConstraintMessages& GetConstraintMessages();
