// Feeds arbitrary bytes to the files the console reads besides its databases: the configuration
// file with its checks, and panel resource files, which are parsed and, when they parse, loaded,
// shown, filled and discarded. No input may crash, hang or read out of bounds.

#include "app/ConfigurationCheck.h"
#include "rt/CallbackRegistry.h"
#include "rt/ResourceParser.h"
#include "rt/ResourceSource.h"
#include "rt/UserInterface.h"

#include <cstdint>
#include <string>

namespace {

class InputResource : public orv::ResourceSource {
  public:
    std::string text;
    std::optional<std::string> read(std::string_view) const override { return text; }
};

void panelResource(std::string_view text) {
    const orv::ResourceFile file = orv::parseResourceFile("fuzz.uir", text);
    if (!file.ok()) return;
    InputResource source;
    source.text = std::string(text);
    orv::CallbackRegistry callbacks;
    orv::UserInterface ui(source, callbacks);
    for (const orv::Panel& p : file.panels) {
        const int handle = ui.LoadPanel(0, "fuzz.uir", p.resourceId);
        if (handle < 0) continue;
        ui.DisplayPanel(handle);
        for (int control = 1; control <= int(p.controls.size()) && control < 64; ++control) {
            ui.SetCtrlVal(handle, control, 1.0);
            ui.SetCtrlVal(handle, control, text.substr(0, 40));
            ui.InsertTextBoxLine(handle, control, -1, text.substr(0, 80));
            ui.InsertListItem(handle, control, -1, text.substr(0, 20));
        }
        ui.DiscardPanel(handle);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const orv::Configuration c = orv::parseConfiguration(text);
        (void)orv::checkConfiguration(c);
    } else {
        panelResource(text);
    }
    return 0;
}
