#pragma once

class VSwitchCard;

// Lays out a fresh card for a picture of width x height pixels at 96 dpi: above, the working-edge
// wear of the switch's side (the left channel for a left switch, the right one otherwise) over
// the switch's zone with 10 m either side, from 2 mm below zero to 20 mm, with the coordinate
// grid, the kilometre marks and the legend; below, a 50-pixel band with the switch's sign around
// its frog. Both are 550 pixels wide and 50 from the left edge. The data set must hold the list
// of switches with stock-rail wear; an index past it raises the list's range error.
void DrawSwitchCard(VSwitchCard& card, double width, double height);
