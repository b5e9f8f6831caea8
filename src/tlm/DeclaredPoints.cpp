/*
 * Gathers the points of the telemetry pages from the row tables that declare them, so a row added
 * to a table reaches the tools without a second list to maintain. Each family of rows goes to its
 * own list in PagePoints, with the byte width its own rule gives.
 */
#include "tlm/DeclaredPoints.h"

#include "tlm/PartnerRows.h"
#include "tlm/ProcessingUnitRows.h"
#include "tlm/SepRows.h"
#include "tlm/SpacecraftRows.h"

#include <string_view>

namespace orv {

namespace {

void addRows(PagePoints& points, std::span<const PageRow> rows) {
    for (const PageRow& r : rows) {
        points.unitHousekeeping.push_back({std::string(r.mnemonic), readingBytes(r.reading)});
        // A row with no status word has an empty block name and adds a housekeeping point only.
        if (!r.block.name.empty())
            points.statusWords.push_back({std::string(r.block.name), r.block.codePositions,
                                          r.block.descriptionRows, r.block.descriptionTabs});
    }
}

} // namespace

std::vector<DeclaredPage> declaredPages() {
    return {
        {512, "processing-unit housekeeping", processingUnitRows()},
        {577, "SEP housekeeping", sepRows()},
        {787, "partner alarm packet", partnerRows()},
    };
}

PagePoints declaredPagePoints() {
    PagePoints points;
    addRows(points, processingUnitRows());
    for (const PageRow& r : sepRows())
        points.sep.push_back({std::string(r.mnemonic), sepPointWidth(r)});
    for (const PageRow& r : partnerRows())
        points.queldar.push_back({std::string(r.mnemonic), partnerRowBytes(r)});
    for (const std::string_view suffix : kSpacecraftSuffixes)
        points.spacecraftSuffixes.emplace_back(suffix);
    return points;
}

} // namespace orv
