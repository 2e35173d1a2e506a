#pragma once

#include <string>
#include <string_view>

// Text of a value cell: a value above 1000 in magnitude moves to the kilo unit, then shows
// as Round(v * aRate) / bRate, at least one decimal, cut to `StrLength` characters, then the
// unit. 229.8764 with " V", 6, 1000, 1000 gives "229.87 V".
std::string PrintTextString(float Data, std::string_view UnitStr, int StrLength, float aRate,
                            float bRate, char decimalSeparator = '.');
