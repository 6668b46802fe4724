#pragma once

// Standard base64 ("A-Z a-z 0-9 + /", "=" padding, no line breaks), as pictures are embedded
// into HTML reports.

#include <string>

std::string Base64Encode(const std::string& bytes);

// Decodes groups of four characters; a final group of two or three characters without padding
// decodes like the padded group. Decoding stops at the first "=" or at a character outside the
// alphabet (line breaks and blanks included); what such input yields is not to be relied on.
std::string Base64Decode(const std::string& text);
