#pragma once
// The detail buttons of the pages: each "?" beside a field shows a pop-up that explains it
// (DetailTexts), and a few buttons open and close the sub-pages of status words, the APID group
// panels and the two SEPT status panels. A description button finds its paired value field by
// dropping "_DESC" from its own name; value fields carry their mnemonics as labels.

#include "rt/UiEvent.h"
#include "tlm/DetailTexts.h"
#include "ui/PanelId.h"

#include <span>
#include <string>
#include <string_view>

namespace orv {

class Services;

class DetailPanels {
  public:
    explicit DetailPanels(Services& services) : m_services(services) {}

    void registerCallbacks();

    // A sub-page button's label and the page it opens and closes.
    struct SubPage {
        std::string_view label;
        ui::PanelId page;
    };

    // The telemetry row descriptions (soh_idpu, Soh_Steua, soh_swst): the button's own label
    // names the row, unless it names one of the callback's sub-pages.
    int describeTelemetryRow(const UiEvent& event, LimitsTitle title,
                             std::span<const SubPage> subPages);
    // The status-word sub-pages: the button's label is the row offset from the block row.
    int describeStatusBit(const UiEvent& event, std::string_view block, int tabs);
    int STEDoor(const UiEvent& event);
    int QuelEnbl(const UiEvent& event);
    int soh_seqmask(const UiEvent& event);
    int ApidSubPan(const UiEvent& event);
    int SepButton(const UiEvent& event);
    int TmpButton(const UiEvent& event);
    int Queldar_Soh(const UiEvent& event);
    int Scraft_telem(const UiEvent& event);
    int Pdhk_Button(const UiEvent& event);

  private:
    // The control the button explains: the same name without "_DESC" (-1 when none).
    int pairedField(const UiEvent& event) const;
    std::string pairedLabel(const UiEvent& event) const;
    const std::string& ownLabel(const UiEvent& event) const;
    bool on(const UiEvent& event, ui::PanelId page) const;
    void toggle(ui::PanelId page);
    void show(const DetailPopup& popup);
    int done();

    Services& m_services;
};

} // namespace orv
