#pragma once
// The fields of the spacecraft panels, declared in SpacecraftRows.cpp in the order the spacecraft
// packets (APIDs 11, 12, 13, 28, 30) are decoded into them. Which point each field shows is data:
// its label comes from the spacecraft label file, and the label joined to a packet's suffix names
// a row of the spacecraft point table.

#include "tlm/PageRow.h"

#include <cstddef>
#include <span>

namespace orv {

inline constexpr std::size_t kSpacecraftFields = 42;

std::span<const FieldRef> spacecraftFields();
// The three panels, in processing order.
std::span<const ui::PanelId> spacecraftPanels();

} // namespace orv
