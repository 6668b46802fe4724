#pragma once

#include <gtest/gtest.h>

#include <string>

class VDrawing;

// The page of a drawing as text, for golden files a reviewer reads against the tables of a
// tape's design: every layer in painting order and in it every element in order, with its class,
// the area or axes it draws on, its provider, colours (RRGGBBAA), dashes and widths (mm), clip
// flags and label modes. Areas, axes and providers are numbered in the order the elements first
// name them and listed ahead of the layers with what tells them apart (an area's pixel
// rectangle; an axes' area, scales, origin and directions; a provider's class, and value and
// label for a constant line), so shared ones show as the same number.
std::string PageInventory(const VDrawing& drawing);

// Whether the inventory equals the golden text of the name (GetGoldenPath); with
// SLEDIX_REWRITE_GOLDEN the text becomes the golden. A failure names the first differing line.
::testing::AssertionResult InventoryMatchesGolden(const std::string& inventory, const std::string& name);
