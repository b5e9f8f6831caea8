#pragma once
// Packets counted per APID: the processing-unit and partner counter panels, the APID summary
// panel with its group totals, and the fourteen group panels labelled from the APID database.

#include "rt/UiEvent.h"

#include <array>
#include <cstdint>

namespace orv {

class RawViews;
class Services;

class ApidCounters {
  public:
    static constexpr int kGroups = 14;
    static constexpr int kSlotsPerGroup = 14;

    ApidCounters(Services& services, RawViews& views) : m_services(services), m_views(views) {}

    // Labels the group totals and group slots from the APID database (after it was read).
    void labelGroups();
    // Counts one packet; returns the current count a raw APID view shows for it.
    int countPacket(int apid);
    // The illegal-APID fields of the summary and both counter panels; red once reported.
    void showIllegal(bool reported);

    int ClearApidCounts(const UiEvent& event);
    int ClearSelectedApidCounts(const UiEvent& event);

  private:
    struct Pair {
        std::int16_t group = -1; // 0-based group panel, -1: the APID is not listed
        std::int16_t slot = -1;  // control of the group panel
    };
    void findControls();
    int bump(int panel, int control);

    Services& m_services;
    RawViews& m_views;
    bool m_found = false;
    std::array<int, 128> m_idpuFields{};
    std::array<int, 128> m_partnerFields{};
    std::array<int, kGroups> m_groupTotals{};
    std::array<std::array<int, kSlotsPerGroup>, kGroups> m_groupSlots{};
    std::array<int, kGroups> m_groupPanels{};
    std::array<Pair, 2048> m_pairs{};
    std::array<int, 256> m_spacecraftCounts{};
};

} // namespace orv
