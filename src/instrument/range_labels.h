#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names of the measuring ranges: the voltage list is fixed; the current list is chosen
// by the model code the instrument reports with its settings.

std::vector<std::string> voltageRangeLabels();

// The current list before the instrument has reported its model.
std::vector<std::string> designCurrentRangeLabels();

// The current list of model `model`: six ranges for the models 5, 10, 20 and 40, else the
// seven generic names "1 Min" ... "7 Max".
std::vector<std::string> currentRangeLabels(std::uint8_t model);
