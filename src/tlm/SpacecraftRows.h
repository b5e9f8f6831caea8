#pragma once
// The fields of the spacecraft panels, declared in SpacecraftRows.cpp in the order the spacecraft
// packets (APIDs 11, 12, 13, 28, 30) are decoded into them. Which point each field shows is data:
// its label comes from the spacecraft label file, and the label joined to a packet's suffix names
// a row of the spacecraft point table.

#include "tlm/PageRow.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace orv {

inline constexpr std::size_t kSpacecraftFields = 42;

// The spacecraft's APIDs and the suffix each joins to the labels: an underscore and the APID in
// three upper-case hexadecimal digits.
inline constexpr std::array<int, 5> kSpacecraftApids = {11, 12, 13, 28, 30};
inline constexpr std::array<std::string_view, 5> kSpacecraftSuffixes = {"_00B", "_00C", "_00D",
                                                                        "_01C", "_01E"};

std::span<const FieldRef> spacecraftFields();
// The three panels, in processing order.
std::span<const ui::PanelId> spacecraftPanels();

} // namespace orv
