// The particle suite's housekeeping packet, row by row in the order it is decoded: the order
// matters, as SIT_P6Mon sets the supply count the SIT temperatures after it use. Where a point
// lies in the packet, its coefficients, units and limits come from the SEP housekeeping table.

#include "tlm/SepRows.h"

#include "tlm/RowDeclarations.h"
#include "ui/panels/Sep.h"

namespace orv {

namespace {

using P = ui::PanelId;
using G = SepGate;
using K = RowKind;
using R = Reading;
using Pr = SepProcedure;
namespace M = ui::SEP_PAGE_11;
namespace T12 = ui::SEP_PAGE_12;
namespace H = ui::SEP_PAGE_13;
namespace LT = ui::SEP_PAGE_14;
namespace ST = ui::SEP_PAGE_15;
namespace L = ui::SEP_PAGE_19;
namespace T = ui::TEMPERATURES;

using namespace rows;

// Each helper turns a field id into a field on one fixed panel, so the id handed to it has to come
// from the namespace of that same panel: sep goes with M, sept with T12, het with H, let with LT,
// sit with ST, leak with L and temps with T. The choice follows where the value is displayed, not
// the prefix of the mnemonic: SEPTNS_P26DMon and SIT_P51AMon are shown through sep, on the page of
// the common supplies. A temperature takes a second field through temps, which copies it to the
// temperature overview.
constexpr OnPanel sep{P::SEP_PAGE_11}, sept{P::SEP_PAGE_12}, het{P::SEP_PAGE_13},
    let{P::SEP_PAGE_14}, sit{P::SEP_PAGE_15}, leak{P::SEP_PAGE_19}, temps{P::TEMPERATURES};

// ---- the flag words, most significant bit first; shown "0x" and hexadecimal, stored "%u" ----

namespace HF = ui::SEP_PAGE_18;
// Entry i belongs to bit 15 - i: entry 0 is FLAG_15, for 0x8000, entry 3 is FLAG_12, for 0x1000,
// and entry 15 is FLAG_0, for 0x0001. The position in the array is the sole link between a bit and
// its field, so an entry moved or left out would put the bits after it on the wrong indicators.
constexpr int kHetFlagFields[16] = {HF::FLAG_15, HF::FLAG_14, HF::FLAG_13, HF::FLAG_12,
                                    HF::FLAG_11, HF::FLAG_10, HF::FLAG_9,  HF::FLAG_8,
                                    HF::FLAG_7,  HF::FLAG_6,  HF::FLAG_5,  HF::FLAG_4,
                                    HF::FLAG_3,  HF::FLAG_2,  HF::FLAG_1,  HF::FLAG_0};
// The first number is the width of the flag word and has to agree with both the length of the
// field array and the reading of the row that uses the mask, here HET_Error_Flags with R::Word.
// The last number fits the same width written in hexadecimal at four bits a digit: 16 / 4 = 4. The
// single flags lie on SEP_PAGE_18, while the word as a whole has its field on the HET page, named
// in the row.
constexpr BitMask kHetErrorFlags{16, P::SEP_PAGE_18, kHetFlagFields, 4};

namespace SF = ui::SEP_PAGE_20;
// The same order for a single byte: entry i belongs to bit 7 - i, so a flag byte of 0x81 has the
// bits of entries 0 and 7 set, FLAG_7 and FLAG_0.
constexpr int kSitFlagFields[8] = {SF::FLAG_7, SF::FLAG_6, SF::FLAG_5, SF::FLAG_4,
                                   SF::FLAG_3, SF::FLAG_2, SF::FLAG_1, SF::FLAG_0};
// SIT_ErrFlags uses this mask and is read as R::Byte, hence eight bits and 8 / 4 = 2 for the last
// number. If that row's reading is ever widened, the width, the field array and the last number
// have to change together.
constexpr BitMask kSitErrorFlags{8, P::SEP_PAGE_20, kSitFlagFields, 2};

namespace SSF = ui::SEP_PAGE_1;
// These ids share their FLAG_ names with those of SEP_PAGE_20 but belong to another panel. Both
// arrays are eight plain ints, so the compiler accepts one in place of the other; the namespace
// prefix is what keeps the two sets of SIT flags apart.
constexpr int kSitSoftFlagFields[8] = {SSF::FLAG_7, SSF::FLAG_6, SSF::FLAG_5, SSF::FLAG_4,
                                       SSF::FLAG_3, SSF::FLAG_2, SSF::FLAG_1, SSF::FLAG_0};
// The panel and the array must name the same page, here SEP_PAGE_1 with the SSF ids. The mask
// serves SIT_SoftErrorFlags and is kept separate from kSitErrorFlags because the two bytes have
// the same shape but show their flags on different panels.
constexpr BitMask kSitSoftErrorFlags{8, P::SEP_PAGE_1, kSitSoftFlagFields, 2};

// ---- the rows -------------------------------------------------------------------------------

constexpr PageRow kRows[] = {
    procedure("UTCs", R::Time, Pr::PacketTime, fields(sep(M::TIME))),
    readBy("UTCf", R::Byte),

    value("SEPTNS_Temp", K::SepReal, fields(sept(T12::SEPTNS_TEMP), temps(T::SEPTNS_TEMP)),
          G::SepInterface),
    value("SEPTNS_CS0", K::SepReal, fields(sept(T12::SEPTNS_CS0)), G::SepInterface),
    value("SEPTNS_CS1", K::SepReal, fields(sept(T12::SEPTNS_CS1)), G::SepInterface),
    value("SEPTNS_CS2", K::SepReal, fields(sept(T12::SEPTNS_CS2)), G::SepInterface),
    value("SEPTNS_CS3", K::SepReal, fields(sept(T12::SEPTNS_CS3)), G::SepInterface),
    value("SEPTNS_GR0", K::SepReal, fields(sept(T12::SEPTNS_GR0)), G::SepInterface),
    value("SEPTNS_GR1", K::SepReal, fields(sept(T12::SEPTNS_GR1)), G::SepInterface),
    value("SEPTNS_GR2", K::SepReal, fields(sept(T12::SEPTNS_GR2)), G::SepInterface),
    value("SEPTNS_GR3", K::SepReal, fields(sept(T12::SEPTNS_GR3)), G::SepInterface),
    value("SEPTNS_SinglesCtr", K::SepCountPlain, R::Bytes3High,
          fields(sept(T12::SEPTNS_SINGLESCTR)), G::SepInterface),
    procedure("SEPTNS_STATUS", R::Byte, Pr::SeptNsStatus, fields(sept(T12::SEPTNS_STATUS))),
    value("SEPTE_Temp", K::SepReal, fields(sept(T12::SEPTE_TEMP), temps(T::SEPTE_TEMP)),
          G::SepInterface),
    value("SEPTE_CS0", K::SepReal, fields(sept(T12::SEPTE_CS0)), G::SepInterface),
    value("SEPTE_CS1", K::SepReal, fields(sept(T12::SEPTE_CS1)), G::SepInterface),
    value("SEPTE_CS2", K::SepReal, fields(sept(T12::SEPTE_CS2)), G::SepInterface),
    value("SEPTE_CS3", K::SepReal, fields(sept(T12::SEPTE_CS3)), G::SepInterface),
    value("SEPTE_GR0", K::SepReal, fields(sept(T12::SEPTE_GR0)), G::SepInterface),
    value("SEPTE_GR1", K::SepReal, fields(sept(T12::SEPTE_GR1)), G::SepInterface),
    value("SEPTE_GR2", K::SepReal, fields(sept(T12::SEPTE_GR2)), G::SepInterface),
    value("SEPTE_GR3", K::SepReal, fields(sept(T12::SEPTE_GR3)), G::SepInterface),
    value("SEPTE_SinglesCtr", K::SepCountPlain, R::Bytes3High, fields(sept(T12::SEPTE_SINGLESCTR)),
          G::SepInterface),
    procedure("SEPTE_STATUS", R::Byte, Pr::SeptEStatus, fields(sept(T12::SEPTE_STATUS))),

    value("HET_Temp1", K::HetTemp, fields(het(H::HET_TEMP1), temps(T::HET_TEMP1)), G::SepInterface),
    value("HET_Temp2", K::HetTemp, fields(het(H::HET_TEMP2), temps(T::HET_TEMP2)), G::SepInterface),
    value("HET_PHA0_Chan_ID", K::SepCount, fields(het(H::HET_PHA0_CHAN_ID)), G::SepInterface),
    value("HET_PHA0_Preamp", K::SepReal, fields(het(H::HET_PHA0_PREAMP)), G::SepInterface),
    value("HET_PHA0_HG_Thresh", K::SepReal, R::Word, fields(het(H::HET_PHA0_HG_THRESH)),
          G::SepInterface),
    value("HET_PHA0_LG_Thresh", K::SepReal, R::Word, fields(het(H::HET_PHA0_LG_THRESH)),
          G::SepInterface),
    value("HET_PHA0_Leakage", K::SepReal, R::Word, fields(het(H::HET_PHA0_LEAKAGE)),
          G::SepInterface),
    value("HET_PHA1_Chan_ID", K::SepCount, fields(het(H::HET_PHA1_CHAN_ID)), G::SepInterface),
    value("HET_PHA1_Preamp", K::SepReal, fields(het(H::HET_PHA1_PREAMP)), G::SepInterface),
    value("HET_PHA1_HG_Thresh", K::SepReal, R::Word, fields(het(H::HET_PHA1_HG_THRESH)),
          G::SepInterface),
    value("HET_PHA1_LG_Thresh", K::SepReal, R::Word, fields(het(H::HET_PHA1_LG_THRESH)),
          G::SepInterface),
    value("HET_PHA1_Leakage", K::SepReal, R::Word, fields(het(H::HET_PHA1_LEAKAGE)),
          G::SepInterface),
    masked("HET_Error_Flags", R::Word, kHetErrorFlags, het(H::HET_ERROR_FLAGS), G::SepInterface),
    value("HET_Software_version_ID", K::SepCount, R::Word, fields(het(H::HET_SOFTWARE_VERSION_ID)),
          G::SepInterface),
    value("HET_N_invalid_token", K::SepCount, R::Word, fields(het(H::HET_N_INVALID_TOKEN)),
          G::SepInterface),
    value("HET_N_invalid _trigger", K::SepCount, R::Word, fields(het(H::HET_N_INVALID_TRIGGER)),
          G::SepInterface),
    value("HET_N_lost_raw_events", K::SepCount, R::Word, fields(het(H::HET_N_LOST_RAW_EVENTS)),
          G::SepInterface),
    value("HET_Mjrfrm_num", K::SepCount, R::Word, fields(het(H::HET_MJRFRM_NUM)), G::SepInterface),
    value("HET_Table_chksum", K::SepCount, R::Bytes3Low, fields(het(H::HET_TABLE_CHKSUM)),
          G::SepInterface),
    value("HET_DAC_PHASIC0", K::SepCount, fields(het(H::HET_DAC_PHASIC0)), G::SepInterface),
    value("HET_DAC_PHASIC1", K::SepCount, fields(het(H::HET_DAC_PHASIC1)), G::SepInterface),
    value("HET_DAC_BITS", K::SepCount, fields(het(H::HET_DAC_BITS)), G::SepInterface),

    // The leakage block: the first detector's offset is the block's; the others are in it.
    procedure("LET_L2A0_Ileakage", R::Byte, Pr::LeakageBlock, fields(leak(L::LET_L2A0_ILEAKAGE))),
    readBy("LET_L2A1_Ileakage", R::Byte, fields(leak(L::LET_L2A1_ILEAKAGE))),
    readBy("LET_L2A2_Ileakage", R::Byte, fields(leak(L::LET_L2A2_ILEAKAGE))),
    readBy("LET_L2A3_Ileakage", R::Byte, fields(leak(L::LET_L2A3_ILEAKAGE))),
    readBy("LET_L2A4_Ileakage", R::Byte, fields(leak(L::LET_L2A4_ILEAKAGE))),
    readBy("LET_L2A5_Ileakage", R::Byte, fields(leak(L::LET_L2A5_ILEAKAGE))),
    readBy("LET_L2A6_Ileakage", R::Byte, fields(leak(L::LET_L2A6_ILEAKAGE))),
    readBy("LET_L2A7_Ileakage", R::Byte, fields(leak(L::LET_L2A7_ILEAKAGE))),
    readBy("LET_L2A8_Ileakage", R::Byte, fields(leak(L::LET_L2A8_ILEAKAGE))),
    readBy("LET_L2A9_Ileakage", R::Byte, fields(leak(L::LET_L2A9_ILEAKAGE))),
    readBy("LET_L3Ai_Ileakage", R::Byte, fields(leak(L::LET_L3AI_ILEAKAGE))),
    readBy("LET_L3Ao_Ileakage", R::Byte, fields(leak(L::LET_L3AO_ILEAKAGE))),
    readBy("LET_L1A0a_Ileakage", R::Byte, fields(leak(L::LET_L1A0A_ILEAKAGE))),
    readBy("LET_L1A0b_Ileakage", R::Byte, fields(leak(L::LET_L1A0B_ILEAKAGE))),
    readBy("LET_L1A0c_Ileakage", R::Byte, fields(leak(L::LET_L1A0C_ILEAKAGE))),
    readBy("LET_L1A1a_Ileakage", R::Byte, fields(leak(L::LET_L1A1A_ILEAKAGE))),
    readBy("LET_L1A1b_Ileakage", R::Byte, fields(leak(L::LET_L1A1B_ILEAKAGE))),
    readBy("LET_L1A1c_Ileakage", R::Byte, fields(leak(L::LET_L1A1C_ILEAKAGE))),
    readBy("LET_L1A2a_Ileakage", R::Byte, fields(leak(L::LET_L1A2A_ILEAKAGE))),
    readBy("LET_L1A2b_Ileakage", R::Byte, fields(leak(L::LET_L1A2B_ILEAKAGE))),
    readBy("LET_L1A2c_Ileakage", R::Byte, fields(leak(L::LET_L1A2C_ILEAKAGE))),
    readBy("LET_L1A3a_Ileakage", R::Byte, fields(leak(L::LET_L1A3A_ILEAKAGE))),
    readBy("LET_L1A3b_Ileakage", R::Byte, fields(leak(L::LET_L1A3B_ILEAKAGE))),
    readBy("LET_L1A3c_Ileakage", R::Byte, fields(leak(L::LET_L1A3C_ILEAKAGE))),
    readBy("LET_L1A4a_Ileakage", R::Byte, fields(leak(L::LET_L1A4A_ILEAKAGE))),
    readBy("LET_L1A4b_Ileakage", R::Byte, fields(leak(L::LET_L1A4B_ILEAKAGE))),
    readBy("LET_L1A4c_Ileakage", R::Byte, fields(leak(L::LET_L1A4C_ILEAKAGE))),
    readBy("LET_L1B0a_Ileakage", R::Byte, fields(leak(L::LET_L1B0A_ILEAKAGE))),
    readBy("LET_L1B0b_Ileakage", R::Byte, fields(leak(L::LET_L1B0B_ILEAKAGE))),
    readBy("LET_L1B0c_Ileakage", R::Byte, fields(leak(L::LET_L1B0C_ILEAKAGE))),
    readBy("LET_L1B1a_Ileakage", R::Byte, fields(leak(L::LET_L1B1A_ILEAKAGE))),
    readBy("LET_L1B1b_Ileakage", R::Byte, fields(leak(L::LET_L1B1B_ILEAKAGE))),
    readBy("LET_L1B1c_Ileakage", R::Byte, fields(leak(L::LET_L1B1C_ILEAKAGE))),
    readBy("LET_L1B2a_Ileakage", R::Byte, fields(leak(L::LET_L1B2A_ILEAKAGE))),
    readBy("LET_L1B2b_Ileakage", R::Byte, fields(leak(L::LET_L1B2B_ILEAKAGE))),
    readBy("LET_L1B2c_Ileakage", R::Byte, fields(leak(L::LET_L1B2C_ILEAKAGE))),
    readBy("LET_L1B3a_Ileakage", R::Byte, fields(leak(L::LET_L1B3A_ILEAKAGE))),
    readBy("LET_L1B3b_Ileakage", R::Byte, fields(leak(L::LET_L1B3B_ILEAKAGE))),
    readBy("LET_L1B3c_Ileakage", R::Byte, fields(leak(L::LET_L1B3C_ILEAKAGE))),
    readBy("LET_L1B4a_Ileakage", R::Byte, fields(leak(L::LET_L1B4A_ILEAKAGE))),
    readBy("LET_L1B4b_Ileakage", R::Byte, fields(leak(L::LET_L1B4B_ILEAKAGE))),
    readBy("LET_L1B4c_Ileakage", R::Byte, fields(leak(L::LET_L1B4C_ILEAKAGE))),
    readBy("LET_L2B0_Ileakage", R::Byte, fields(leak(L::LET_L2B0_ILEAKAGE))),
    readBy("LET_L2B1_Ileakage", R::Byte, fields(leak(L::LET_L2B1_ILEAKAGE))),
    readBy("LET_L2B2_Ileakage", R::Byte, fields(leak(L::LET_L2B2_ILEAKAGE))),
    readBy("LET_L2B3_Ileakage", R::Byte, fields(leak(L::LET_L2B3_ILEAKAGE))),
    readBy("LET_L2B4_Ileakage", R::Byte, fields(leak(L::LET_L2B4_ILEAKAGE))),
    readBy("LET_L2B5_Ileakage", R::Byte, fields(leak(L::LET_L2B5_ILEAKAGE))),
    readBy("LET_L2B6_Ileakage", R::Byte, fields(leak(L::LET_L2B6_ILEAKAGE))),
    readBy("LET_L2B7_Ileakage", R::Byte, fields(leak(L::LET_L2B7_ILEAKAGE))),
    readBy("LET_L2B8_Ileakage", R::Byte, fields(leak(L::LET_L2B8_ILEAKAGE))),
    readBy("LET_L2B9_Ileakage", R::Byte, fields(leak(L::LET_L2B9_ILEAKAGE))),
    readBy("LET_L3Bi_Ileakage", R::Byte, fields(leak(L::LET_L3BI_ILEAKAGE))),
    readBy("LET_L3Bo_Ileakage", R::Byte, fields(leak(L::LET_L3BO_ILEAKAGE))),

    value("LET_Temp0", K::LetTemp, fields(let(LT::LET_TEMP0), temps(T::LET_TEMP0)),
          G::SepInterface),
    value("LET_Temp1", K::LetTemp, fields(let(LT::LET_TEMP1), temps(T::LET_TEMP1)),
          G::SepInterface),
    value("LET_Temp2", K::LetTemp, fields(let(LT::LET_TEMP2), temps(T::LET_TEMP2)),
          G::SepInterface),
    value("LET_Temp3", K::LetTemp, fields(let(LT::LET_TEMP3), temps(T::LET_TEMP3)),
          G::SepInterface),
    procedure("Let_CmdTable", R::Byte, Pr::LetCommandTable, fields(let(LT::LET_CMDTABLE))),

    value("SIT_MJR_FRM#", K::SepCountPlain, R::WordHigh, fields(sit(ST::SIT_MJR_FRM_NO)),
          G::SepInterface),
    value("SIT_CalGain", K::SepRealPlain, R::WordHigh, fields(sit(ST::SIT_CALGAIN)),
          G::SepInterface),
    value("SIT_Cal_Fset", K::SepRealCount, R::WordHigh, fields(sit(ST::SIT_CAL_FSET)),
          G::SepInterface),
    masked("SIT_ErrFlags", R::Byte, kSitErrorFlags, sit(ST::SIT_ERRFLAGS), G::SepInterface),
    // Its raw count is the supply count the three temperatures below use.
    procedure("SIT_P6Mon", R::Byte, Pr::SitSupply, fields(sit(ST::SIT_P6MON))),
    procedure("SIT_HVMon", R::Byte, Pr::SitMonitor, fields(sit(ST::SIT_HVMON))),
    procedure("SIT_DTOF_Temp", R::Byte, Pr::SitTemperature,
              fields(sit(ST::SIT_DTOF_TEMP), temps(T::SIT_DTOF_TEMP))),
    procedure("SIT_Foil_Temp", R::Byte, Pr::SitTemperature,
              fields(sit(ST::SIT_FOIL_TEMP), temps(T::SIT_FOIL_TEMP))),
    procedure("SIT_SSD_Temp", R::Byte, Pr::SitTemperature,
              fields(sit(ST::SIT_SSD_TEMP), temps(T::SIT_SSD_TEMP))),
    procedure("SIT_P33Mon", R::Byte, Pr::SitMonitor, fields(sit(ST::SIT_P33MON))),
    procedure("SIT_P25Mon", R::Byte, Pr::SitMonitor, fields(sit(ST::SIT_P25MON))),
    procedure("SIT_P5DMon", R::Byte, Pr::SitMonitor, fields(sit(ST::SIT_P5DMON))),
    value("SIT_Softversion", K::SepCountPlain, R::Word, fields(sit(ST::SIT_SOFTVERSION)),
          G::SepInterface),
    value("SIT_TableChecksum", K::SepCountChecked, R::Bytes3Low, fields(sit(ST::SIT_TABLECHECKSUM)),
          G::SepInterface),
    masked("SIT_SoftErrorFlags", R::Byte, kSitSoftErrorFlags, sit(ST::SIT_SOFTERRORFLAGS),
           G::SepInterface),
    procedure("SIT_Spare", R::Byte, Pr::SitSpare, fields(sit(ST::SIT_SPARE))),

    value("SEP_APRBTemp", K::SepTemp, fields(sep(M::SEP_APRBTEMP), temps(T::SEP_APRBTEMP)),
          G::SepInterface),
    value("SEP_BSBTemp", K::SepTemp, fields(sep(M::SEP_BSBTEMP), temps(T::SEP_BSBTEMP)),
          G::SepInterface),
    value("SEP_LBTemp", K::SepTemp, fields(sep(M::SEP_LBTEMP), temps(T::SEP_LBTEMP)),
          G::SepInterface),
    value("SEP_LVPSTemp", K::SepTemp, fields(sep(M::SEP_LVPSTEMP), temps(T::SEP_LVPSTEMP)),
          G::SepInterface),
    value("SEP_P26DMon", K::SepReal, fields(sep(M::SEP_P26DMON)), G::SepInterface),
    value("SEP_P34DMon", K::SepReal, fields(sep(M::SEP_P34DMON)), G::SepInterface),
    value("SEP_P51DMon", K::SepReal, fields(sep(M::SEP_P51DMON)), G::SepInterface),
    value("SEP_N52DMon", K::SepReal, fields(sep(M::SEP_N52DMON)), G::SepInterface),
    value("SEP_P13AMon", K::SepReal, fields(sep(M::SEP_P13AMON)), G::SepInterface),
    value("SEP_N13AMon", K::SepReal, fields(sep(M::SEP_N13AMON)), G::SepInterface),
    value("SEP_P6AMon", K::SepReal, fields(sep(M::SEP_P6AMON)), G::SepInterface),
    value("SEP_N6AMon", K::SepReal, fields(sep(M::SEP_N6AMON)), G::SepInterface),
    value("SEP_N5RefMon", K::SepReal, fields(sep(M::SEP_N5REFMON)), G::SepInterface),
    value("SIT_P51AMon", K::SepReal, fields(sep(M::SIT_P51AMON)), G::SepInterface),
    value("SEPTNS_P26DMon", K::SepReal, fields(sep(M::SEPTNS_P26DMON)), G::SepInterface),
    value("SEPTNS_P53DMon", K::SepReal, fields(sep(M::SEPTNS_P53DMON)), G::SepInterface),
    value("SEPTNS_P56AMon", K::SepReal, fields(sep(M::SEPTNS_P56AMON)), G::SepInterface),
    value("SEPTE_P26DMon", K::SepReal, fields(sep(M::SEPTE_P26DMON)), G::SepInterface),
    value("SEPTE_P53DMon", K::SepReal, fields(sep(M::SEPTE_P53DMON)), G::SepInterface),
    value("SEPTE_P56AMon", K::SepReal, fields(sep(M::SEPTE_P56AMON)), G::SepInterface),
    value("SEP_BiasNMon", K::SepReal, fields(sep(M::SEP_BIASNMON)), G::SepInterface),
    value("SEP_BiasPMon", K::SepReal, fields(sep(M::SEP_BIASPMON)), G::SepInterface),
    procedure("SEP_CmdTable", R::Byte, Pr::SepCommandTable, fields(sep(M::SEP_CMDTABLE))),
};

// The list is written out because the rows alone do not yield it. The rows place fields on pages
// 11 to 15 and 19, pages 18, 20 and 1 come in through the bit masks, and pages 16 and 17 are named
// by neither. A row or mask that brings in another panel therefore needs an entry here as well.
// TEMPERATURES stays out although many rows write to it, since other packets' values share that
// panel.
constexpr P kPanels[] = {P::SEP_PAGE_11, P::SEP_PAGE_12, P::SEP_PAGE_13, P::SEP_PAGE_14,
                         P::SEP_PAGE_15, P::SEP_PAGE_16, P::SEP_PAGE_17, P::SEP_PAGE_18,
                         P::SEP_PAGE_19, P::SEP_PAGE_20, P::SEP_PAGE_1};

} // namespace

// The span views the constant table itself, so it stays valid for the whole run and a position in
// it can serve as the row number that SepPages hands to its procedures. Inserting a row shifts the
// numbers after it, so anything kept per row, such as m_sitRow, has to be built from this same
// span. The 53 leakage rows that are read by a procedure follow LET_L2A0_Ileakage in one unbroken
// run. Value and masked rows name the SepInterface gate in the table; procedure rows name none.
std::span<const PageRow> sepRows() {
    // The span takes its length from the array type, so a row added to the table is included
    // without a count to update.
    return kRows;
}

// Like sepRows, this hands out a view of a constant array, so the caller neither copies nor frees
// anything. A caller that has to reach all displays of the packet must deal with the temperature
// overview separately.
std::span<const ui::PanelId> sepPanels() {
    return kPanels;
}

// The width follows from the row's kind first, then from its procedure, and in the remaining cases
// from its reading. The three steps depend on their order, as the reading given in a row is not
// always what the row takes from the packet: LET_L2A0_Ileakage says R::Byte but covers 68 bytes,
// and LET_L2A1_Ileakage says R::Byte but adds none of its own.
int sepPointWidth(const PageRow& row) {
    // Rows of this kind are decoded by the procedure of another row. The 53 leakage rows lie
    // inside the block already counted for LET_L2A0_Ileakage, so they give 0; UTCf is decoded
    // together with UTCs but has a byte of its own, so it gives 1. It is recognised by its
    // mnemonic, and renaming the row without changing this test would turn its width into 0. The
    // test has to precede the next one, which would otherwise count a byte for each leakage row.
    if (row.kind == RowKind::ReadByProcedure) return row.mnemonic == "UTCf" ? 1 : 0;
    // Value and masked rows end here, with a width that depends on the reading alone:
    // HET_Error_Flags gives the width of R::Word, SIT_ErrFlags that of R::Byte. Past this line the
    // row is known to be a Procedure row, which is what gives its procedure number a meaning.
    if (row.kind != RowKind::Procedure) return readingBytes(row.reading);
    // The row stores its procedure as a general value, and the cast reads it as this page's
    // enumeration. The row must therefore come from sepRows(); the same number in another page's
    // table would pick an unrelated case.
    switch (SepProcedure(row.procedure)) {
    case SepProcedure::LeakageBlock:
        // The whole block is charged to its first row: 54 values of ten bits are 540 bits, or 67.5
        // bytes, rounded up to 68. Counted by groups, 13 full groups of five bytes hold 52 values
        // in 65 bytes, and the last two values need 20 bits, so three bytes more. The final group
        // is thus not counted at its full five bytes, which would give 70.
        return kLeakageBlockBytes;
    // These three rows put a fixed text or a colour in their field and take no value from the
    // packet. Their declarations still carry R::Byte, so without cases of their own they would
    // fall to the default and be counted as a byte.
    case SepProcedure::LetCommandTable:
    case SepProcedure::SepCommandTable:
    case SepProcedure::SitSpare:
        return 0;
    // The time, the two status bytes and the SIT supply, monitor and temperature rows read just
    // what their reading says. A SIT temperature also depends on the supply count, but that byte
    // is counted at SIT_P6Mon. A new procedure that reads more or less than its row's reading
    // needs a case above, and the default keeps the compiler from pointing out that it is missing.
    default:
        return readingBytes(row.reading);
    }
}

} // namespace orv
