// The processing unit's housekeeping packet, row by row in the order it is decoded: the order
// matters, as rows open the gates of the rows after them. Where a point lies in the packet, its
// coefficients, units and limits come from the telemetry database.

#include "tlm/ProcessingUnitRows.h"

#include "tlm/RowDeclarations.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

namespace orv {

namespace {

using P = ui::PanelId;
using G = UnitGate;
using K = RowKind;
using R = Reading;
namespace S = ui::IDPU_SUMMARY;
namespace STEU = ui::STEU;
namespace SWEA = ui::SWEA;
namespace T = ui::TEMPERATURES;
namespace B = ui::BURST;
namespace D = ui::DOOR;
namespace M = ui::MAG;
namespace H = ui::PARTNER_HK;

using namespace rows;

// Each helper ties a control identifier to its panel, so summary(S::UTCS) names one field on
// IDPU_SUMMARY and fields() gathers one or more of them for a row. A reading can go to several
// places: IMAGTemp is listed on the STEU, MAG and temperature panels, and BLK_ID has two controls
// on the partner panel. For rows with a procedure the order counts, as the status-word methods
// take fields.f[0] as the field that shows the whole word.
constexpr OnPanel summary{P::IDPU_SUMMARY}, steu{P::STEU}, swea{P::SWEA}, temps{P::TEMPERATURES},
    burst{P::BURST}, door{P::DOOR}, mag{P::MAG}, partner{P::PARTNER_HK};

// ---- the words of bits, most significant bit first -----------------------------------------

namespace IE = ui::IF_ENABLE;
// The index is the field number, which runs against the bit number: field k holds bit 7 - k. Field
// 2, the one singled out in kInterfaceEnables below, is therefore BIT_5 and not BIT_2. Reordering
// the list would move that exception to another indicator.
constexpr int kInterfaceEnableBits[8] = {IE::BIT_7, IE::BIT_6, IE::BIT_5, IE::BIT_4,
                                         IE::BIT_3, IE::BIT_2, IE::BIT_1, IE::BIT_0};
// A nominal field 2 keeps whatever colour it has.
constexpr BitWord kInterfaceEnables{8, P::IF_ENABLE, kInterfaceEnableBits, nullptr, nullptr, 2};

namespace SC = ui::SC_STATUS;
// Here the controls are numbered by field, not by bit: FIELD_0 belongs to the most significant bit
// and FIELD_7 to the least. The two text tables below share this index, so the three lists must be
// changed together.
constexpr int kSpacecraftFields[8] = {SC::FIELD_0, SC::FIELD_1, SC::FIELD_2, SC::FIELD_3,
                                      SC::FIELD_4, SC::FIELD_5, SC::FIELD_6, SC::FIELD_7};
// Text for a field whose bit is set. A set bit does not mean "on": fields 1 and 4 to 7 read OFF
// when set, so the sense is the reverse of an ordinary enable bit.
constexpr const char* kSpacecraftOne[8] = {" A",   " OFF", " BAD", " FIRE",
                                           " OFF", " OFF", " OFF", " OFF"};
// Text for a field whose bit is clear. With the table above, a byte of 0x90 (1001 0000) has fields
// 0 and 3 set and reads A, ON, OK, FIRE, then ON four times; a byte of zero reads B, ON, OK, IDLE,
// then ON four times.
constexpr const char* kSpacecraftZero[8] = {" B",  " ON", " OK", " IDLE",
                                            " ON", " ON", " ON", " ON"};
// The set texts come before the clear ones; swapping the two arguments would still compile and
// would invert every field. The row that uses this word has the mnemonic ISCStatus but the block
// name ISpacecraftStatus, so neither name can stand in for the other.
constexpr BitWord kSpacecraftStatus{8, P::SC_STATUS, kSpacecraftFields, kSpacecraftOne,
                                    kSpacecraftZero};

namespace TE = ui::TLM_ENABLE;
// Field k holds bit 15 - k, so the first eight entries are the upper half of the word and field 15
// is BIT_0. The list has one entry for each bit of the R::Word reading that its row asks for.
constexpr int kTelemetryEnableBits[16] = {
    TE::BIT_15, TE::BIT_14, TE::BIT_13, TE::BIT_12, TE::BIT_11, TE::BIT_10, TE::BIT_9, TE::BIT_8,
    TE::BIT_7,  TE::BIT_6,  TE::BIT_5,  TE::BIT_4,  TE::BIT_3,  TE::BIT_2,  TE::BIT_1, TE::BIT_0};
// No texts are given, unlike the spacecraft status, and no field is singled out, unlike the
// interface enables. This is a BitWord, used with judged(); the partner's enables below have the
// same width but are a BitMask, used with masked().
constexpr BitWord kTelemetryEnables{16, P::TLM_ENABLE, kTelemetryEnableBits};

namespace PE = ui::PTLM_ENABLE;
// Same layout as the list above, with field k on bit 15 - k, but the identifiers belong to the
// PTLM_ENABLE panel. Control identifiers are only meaningful together with their panel, so the two
// lists cannot be merged even though the bit names match.
constexpr int kPartnerEnableBits[16] = {
    PE::BIT_15, PE::BIT_14, PE::BIT_13, PE::BIT_12, PE::BIT_11, PE::BIT_10, PE::BIT_9, PE::BIT_8,
    PE::BIT_7,  PE::BIT_6,  PE::BIT_5,  PE::BIT_4,  PE::BIT_3,  PE::BIT_2,  PE::BIT_1, PE::BIT_0};
// The row that uses this mask passes G::Open, not G::Partner, so it does not wait for the
// partner's interface to be active, whereas the partner's analog rows further down do.
constexpr BitMask kPartnerEnables{16, P::PTLM_ENABLE, kPartnerEnableBits};

namespace SM = ui::SEQ_MASK;
// Field k holds bit 31 - k: the first entry is MASK_BIT_31, entry 7 is MASK_BIT_24 and the last is
// MASK_BIT_0. The row reads an R::Long to supply all 32 bits, and it is gated by NewSoftware, so
// it depends on the ISoftwareVersion row, which comes earlier in the table.
constexpr int kSequenceMaskBits[32] = {
    SM::MASK_BIT_31, SM::MASK_BIT_30, SM::MASK_BIT_29, SM::MASK_BIT_28, SM::MASK_BIT_27,
    SM::MASK_BIT_26, SM::MASK_BIT_25, SM::MASK_BIT_24, SM::MASK_BIT_23, SM::MASK_BIT_22,
    SM::MASK_BIT_21, SM::MASK_BIT_20, SM::MASK_BIT_19, SM::MASK_BIT_18, SM::MASK_BIT_17,
    SM::MASK_BIT_16, SM::MASK_BIT_15, SM::MASK_BIT_14, SM::MASK_BIT_13, SM::MASK_BIT_12,
    SM::MASK_BIT_11, SM::MASK_BIT_10, SM::MASK_BIT_9,  SM::MASK_BIT_8,  SM::MASK_BIT_7,
    SM::MASK_BIT_6,  SM::MASK_BIT_5,  SM::MASK_BIT_4,  SM::MASK_BIT_3,  SM::MASK_BIT_2,
    SM::MASK_BIT_1,  SM::MASK_BIT_0};
// The two numbers after the list are the widths of the shown and the stored text, in the same
// places as the 4 and the 0 of kAutoLut below. Eight hex digits cover the 32 bits, at four bits a
// digit. Unlike kAutoLut, this mask is stored in hex as well and has no indicator that keeps its
// background.
constexpr BitMask kSequenceMask{32, P::SEQ_MASK, kSequenceMaskBits, 8, 8};

namespace L = ui::LUT;
// Field k holds bit 7 - k. The indicator that kAutoLut exempts is given by index, counted from
// zero, so its 3 means the fourth entry, BIT_4, and not BIT_3.
constexpr int kLutBits[8] = {L::BIT_7, L::BIT_6, L::BIT_5, L::BIT_4,
                             L::BIT_3, L::BIT_2, L::BIT_1, L::BIT_0};
// Shown as hex4, stored in decimal; the fourth indicator keeps its background.
constexpr BitMask kAutoLut{8, P::LUT, kLutBits, 4, 0, 3};

// ---- the rows -------------------------------------------------------------------------------

constexpr PageRow kRows[] = {
    judged("InterfaceEnables", R::Byte, kInterfaceEnables, summary(S::INTERFACEENABLES),
           {"InterfaceEnables", 8, 8}),
    procedure("InterfaceActive", R::Byte, UnitProcedure::InterfaceActive,
              fields(summary(S::INTERFACEACTIVE)), {"InterfaceActive", 8, 8}),
    procedure("ISWEASTEDDig", R::Word, UnitProcedure::SweaDigital, fields(swea(SWEA::ISWEASTEDDIG)),
              {"ISWEASTEDDig", 16, 16}),
    procedure("ISTEUDig", R::Word, UnitProcedure::SteuDigital, fields(steu(STEU::ISTEUDIG)),
              {"ISTEUDig", 16, 16}),
    procedure("UTCs", R::Time, UnitProcedure::PacketTime, fields(summary(S::UTCS))),
    readBy("UTCf", R::Word),
    procedure("ISampleTime", R::Word, UnitProcedure::SampleTime, fields(summary(S::ISAMPLETIME))),
    procedure("ISoftwareVersion", R::Byte, UnitProcedure::SoftwareVersion,
              fields(summary(S::ISOFTWAREVERSION))),
    value("IHardwareVersion", K::Version, fields(summary(S::IHARDWAREVERSION))),
    value("IPollTimeMax", K::PollTime, fields(summary(S::IPOLLTIMEMAX))),
    value("IPollTimeAvg", K::PollTime, fields(summary(S::IPOLLTIMEAVG))),
    value("ITimeJitter", K::TimeJitter, fields(summary(S::ITIMEJITTER))),
    // The code's byte is followed by the data and the count.
    procedure("IErrorCode", R::Byte, UnitProcedure::ErrorReport, fields(summary(S::IERRORCODE))),
    readBy("IErrorData", R::Byte, fields(summary(S::IERRORDATA))),
    readBy("IErrorCount", R::Byte, fields(summary(S::IERRORCOUNT))),
    procedure("ICommandCount", R::Word, UnitProcedure::CommandCounters,
              fields(summary(S::ICOMMANDCOUNT))),
    readBy("ICommandLastID", R::Byte, fields(summary(S::ICOMMANDLASTID))),
    readBy("ICommandLastSeq", R::Byte, fields(summary(S::ICOMMANDLASTSEQ))),
    readBy("PCommandCount", R::Word, fields(summary(S::PCOMMANDCOUNT))),
    readBy("PCommandLastID", R::Byte, fields(summary(S::PCOMMANDLASTID))),
    readBy("PCommandLastSeq", R::Byte, fields(summary(S::PCOMMANDLASTSEQ))),
    value("IVANTOR_SSR", K::Percentage, fields(summary(S::IVANTOR_SSR))),
    value("IQUELDAR_SSR", K::Percentage, fields(summary(S::IQUELDAR_SSR))),
    judged("ISCStatus", R::Byte, kSpacecraftStatus, summary(S::ISCSTATUS),
           {"ISpacecraftStatus", 8, 8, 2}),
    value("IBootSelect", K::Counter, fields(summary(S::IBOOTSELECT))),
    value("ICodePage", K::Counter, fields(summary(S::ICODEPAGE))),
    procedure("ICodePageStatus", R::Byte, UnitProcedure::CodePageStatus,
              fields(summary(S::ICODEPAGESTATUS)), {"ICodePageStatus", 6, 6, 2}),
    procedure("ICmdSeqRunning", R::Byte, UnitProcedure::SequenceRunning,
              fields(summary(S::ICMDSEQRUNNING))),
    masked("ICmdSeqMask", R::Long, kSequenceMask, summary(S::ICMDSEQMASK), G::NewSoftware,
           {"ICmdSeqMask", 0, 32}),
    judged("ITelemEnables", R::Word, kTelemetryEnables, summary(S::ITELEMENABLES),
           {"ITelemEnables", 16, 16}),
    // Its detail panel reads the descriptions of the partner's own block.
    masked("PTelemEnables", R::Word, kPartnerEnables, summary(S::PTELEMENABLES), G::Open,
           {"QueldarEnables", 0, 16}),
    value("IMaxVANTORQ", K::Counter, fields(summary(S::IMAXVANTORQ))),
    value("IMaxQUELDARQ", K::Counter, fields(summary(S::IMAXQUELDARQ))),
    value("IVANTORBitrate", K::BitRate, fields(summary(S::IVANTORBITRATE))),
    value("IQUELDARBitrate", K::BitRate, fields(summary(S::IQUELDARBITRATE))),

    value("IBurstModeID", K::Counter, fields(burst(B::IBURSTMODEID)), G::NewSoftware),
    value("IBurstCurCriteria", K::Counter, fields(burst(B::IBURSTCURCRITERIA)), G::NewSoftware),
    value("ISTEUDoorCount", K::Counter, fields(door(D::ISTEUDOORCOUNT)), G::NewSoftware),
    value("ISTEUDoorStart", K::DoorTime, fields(door(D::ISTEUDOORSTART)), G::NewSoftware),
    value("ISTEUDoorDone", K::DoorTime, fields(door(D::ISTEUDOORDONE)), G::NewSoftware),
    value("ISTEDDoorCount", K::Counter, fields(door(D::ISTEDDOORCOUNT)), G::NewSoftware),
    value("ISTEDDoorStart", K::DoorTime, fields(door(D::ISTEDDOORSTART)), G::NewSoftware),
    value("ISTEDDoorDone", K::DoorTime, fields(door(D::ISTEDDOORDONE)), G::NewSoftware),
    masked("IAutoLUT", R::Byte, kAutoLut, swea(SWEA::IAUTOLUT), G::NewSoftware, {"IAutoLUT", 0, 8}),
    unreported(value("ISTEModeID", K::ModeId, fields(swea(SWEA::ISTEMODEID)), G::NewSoftware)),
    unreported(value("ISWEAModeID", K::ModeId, fields(swea(SWEA::ISWEAMODEID)), G::NewSoftware)),
    value("IBurstSavePage", K::Counter, fields(burst(B::IBURSTSAVEPAGE)), G::NewSoftware),
    value("IBurstSendPage", K::Counter, fields(burst(B::IBURSTSENDPAGE)), G::NewSoftware),
    value("IBurstBestCriteria", K::Counter, fields(burst(B::IBURSTBESTCRITERIA)), G::NewSoftware),
    procedure("IMagHKP", R::Word, UnitProcedure::MagHousekeeping, {}, {"IMagHKP", 16, 16, 2}),

    value("IMAGHeater", K::MagHeater, fields(steu(STEU::IMAGHEATER), mag(M::IMAGHEATER)), G::Steu),
    value("IMAGTemp", K::MagTemp,
          fields(steu(STEU::IMAGTEMP), mag(M::IMAGTEMP), temps(T::IMAGTEMP)), G::Steu),
    value("ISTEUTemp", K::Rtd, fields(steu(STEU::ISTEUTEMP), temps(T::ISTEUTEMP)), G::Steu),
    value("ISTEUDACTemp", K::Ysi, fields(steu(STEU::ISTEUDACTEMP), temps(T::ISTEUDACTEMP)),
          G::Steu),
    value("ISTEUVCCA", K::SupplyVoltage, fields(steu(STEU::ISTEUVCCA)), G::Steu),
    value("ISTEU5VD", K::SupplyVoltage, fields(steu(STEU::ISTEU5VD)), G::Steu),
    value("ISTEUVCC1", K::SupplyVoltage, fields(steu(STEU::ISTEUVCC1)), G::Steu),
    value("ISTEU5VA", K::SupplyVoltage, fields(steu(STEU::ISTEU5VA)), G::Steu),
    value("ISTEU12V", K::SupplyVoltage, fields(steu(STEU::ISTEU12V)), G::Steu),
    value("ISWEAMCP", K::SupplyVoltage, fields(swea(SWEA::ISWEAMCP)), G::SweaMcpHv),
    value("ISWEANR5V", K::SupplyVoltage, fields(swea(SWEA::ISWEANR5V)), G::SweaNrHv),
    value("ISWEAAnal", K::SupplyVoltage, fields(swea(SWEA::ISWEAANAL)), G::Swea),
    value("ISWEADefl1", K::SupplyVoltage, fields(swea(SWEA::ISWEADEFL1)), G::Swea),
    value("ISWEADefl2", K::SupplyVoltage, fields(swea(SWEA::ISWEADEFL2)), G::Swea),
    value("ISWEAV0", K::SupplyVoltage, fields(swea(SWEA::ISWEAV0)), G::Swea),
    value("ISWEAGND", K::SupplyVoltage, fields(swea(SWEA::ISWEAGND)), G::Swea),
    value("ISWEAMCPTemp", K::Ysi, fields(swea(SWEA::ISWEAMCPTEMP), temps(T::ISWEAMCPTEMP)),
          G::Swea),
    value("ISTEDTemp", K::Rtd, fields(swea(SWEA::ISTEDTEMP), temps(T::ISTEDTEMP)), G::Swea),
    value("ISWEADACTemp", K::Ysi, fields(swea(SWEA::ISWEADACTEMP), temps(T::ISWEADACTEMP)),
          G::Swea),
    value("ISWEASTEDVCCA", K::SupplyVoltage, fields(swea(SWEA::ISWEASTEDVCCA)), G::Swea),
    value("ISWEASTED5VD", K::SupplyVoltage, fields(swea(SWEA::ISWEASTED5VD)), G::Swea),
    value("ISWEASTEDVCC1", K::SupplyVoltage, fields(swea(SWEA::ISWEASTEDVCC1)), G::Swea),
    value("ISWEASTE5VA", K::SupplyVoltage, fields(swea(SWEA::ISWEASTE5VA)), G::Swea),
    value("ISWEASTE12V", K::SupplyVoltage, fields(swea(SWEA::ISWEASTE12V)), G::Swea),
    value("ISTEUCur", K::SteuCurrent, fields(steu(STEU::ISTEUCUR)), G::Steu),
    value("ISWEASTEDCur", K::SweaCurrent, fields(swea(SWEA::ISWEASTEDCUR)), G::Swea),

    // The partner unit's analog housekeeping.
    value("PLVC_-12V", K::PartnerAnalog, fields(partner(H::PLVC_M12V)), G::Partner),
    value("PLVC_-5V", K::PartnerAnalog, fields(partner(H::PLVC_M5V)), G::Partner),
    value("PESA_VM_POS", K::PartnerAnalog, fields(partner(H::PESA_VM_POS)), G::Partner),
    value("PDFL_1_VM", K::PartnerAnalog, fields(partner(H::PDFL_1_VM)), G::Partner),
    value("PDFL_1_TAP", K::PartnerAnalog, fields(partner(H::PDFL_1_TAP)), G::Partner),
    value("PDFL_2_VM", K::PartnerAnalog, fields(partner(H::PDFL_2_VM)), G::Partner),
    value("PDFL_2_TAP", K::PartnerAnalog, fields(partner(H::PDFL_2_TAP)), G::Partner),
    value("PLVC_+2.5VB", K::PartnerAnalog, fields(partner(H::PLVC_P2_5VB)), G::Partner),
    value("PPAC_CM_DC", K::PartnerAnalog, fields(partner(H::PPAC_CM_DC)), G::Partner),
    value("PLVC_+12V", K::PartnerAnalog, fields(partner(H::PLVC_P12V)), G::Partner),
    value("PLVC_+2.5VA", K::PartnerAnalog, fields(partner(H::PLVC_P2_5VA)), G::Partner),
    value("PLVC_+5V", K::PartnerAnalog, fields(partner(H::PLVC_P5V)), G::Partner),
    value("PADC_AVDD", K::PartnerAnalog, fields(partner(H::PADC_AVDD)), G::Partner),
    value("PADC_DVDD", K::PartnerAnalog, fields(partner(H::PADC_DVDD)), G::Partner),
    value("PPAC_VM", K::PartnerAnalog, fields(partner(H::PPAC_VM)), G::Partner),
    value("PCAL_VREF", K::PartnerAnalog, fields(partner(H::PCAL_VREF)), G::Partner),
    value("PPAC_CM_AC", K::PartnerAnalog, fields(partner(H::PPAC_CM_AC)), G::Partner),
    value("PMCP_VM", K::PartnerAnalog, fields(partner(H::PMCP_VM)), G::Partner),
    value("PMCP_CM_DC", K::PartnerAnalog, fields(partner(H::PMCP_CM_DC)), G::Partner),
    value("PMCP_CM_AC", K::PartnerAnalog, fields(partner(H::PMCP_CM_AC)), G::Partner),
    value("PSSD_CM_DC", K::PartnerAnalog, fields(partner(H::PSSD_CM_DC)), G::Partner),
    value("PS_CH_VM", K::PartnerAnalog, fields(partner(H::PS_CH_VM)), G::Partner),
    value("PS_CH_VM_TAP", K::PartnerAnalog, fields(partner(H::PS_CH_VM_TAP)), G::Partner),
    value("PS_CH_CM_DC", K::PartnerAnalog, fields(partner(H::PS_CH_CM_DC)), G::Partner),
    value("PESA_VM_NEG", K::PartnerAnalog, fields(partner(H::PESA_VM_NEG)), G::Partner),
    value("PESA_CM_DC", K::PartnerAnalog, fields(partner(H::PESA_CM_DC)), G::Partner),
    value("PDFL_1_CM_DC", K::PartnerAnalog, fields(partner(H::PDFL_1_CM_DC)), G::Partner),
    value("PDFL_2_CM_DC", K::PartnerAnalog, fields(partner(H::PDFL_2_CM_DC)), G::Partner),
    value("PLVC_+2.5VB_IMON", K::PartnerAnalog, fields(partner(H::PLVC_P2_5VB_IMON)), G::Partner),
    value("PLVC_+12V_IMON", K::PartnerAnalog, fields(partner(H::PLVC_P12V_IMON)), G::Partner),
    value("PLVC_-12V_IMON", K::PartnerAnalog, fields(partner(H::PLVC_M12V_IMON)), G::Partner),
    value("PLVC_+5V_IMON", K::PartnerAnalog, fields(partner(H::PLVC_P5V_IMON)), G::Partner),
    value("PLVC_-5V_IMON", K::PartnerAnalog, fields(partner(H::PLVC_M5V_IMON)), G::Partner),
    value("PLVC_+2.5VA_IMON", K::PartnerAnalog, fields(partner(H::PLVC_P2_5VA_IMON)), G::Partner),
    value("PSSD_VM", K::PartnerAnalog, fields(partner(H::PSSD_VM)), G::Partner),
    value("PPLUG_ID", K::PartnerCount, fields(partner(H::PPLUG_ID)), G::Partner),
    value("PADC_LU_FLAG", K::PartnerCount, fields(partner(H::PADC_LU_FLAG)), G::Partner),
    value("PDAC_STATUS", K::PartnerCount, fields(partner(H::PDAC_STATUS)), G::Partner),
    value("PADC_LU_CTR", K::PartnerCount, fields(partner(H::PADC_LU_CTR)), G::Partner),
    value("PRA_E0", K::PartnerAnalog, R::Byte, fields(partner(H::PRA_E0)), G::Partner),
    value("PRA_E1", K::PartnerAnalog, R::Byte, fields(partner(H::PRA_E1)), G::Partner),
    value("PTAC0_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PTAC0_TSP), temps(T::PTAC0_TSP)), G::Partner),
    value("PTAC2_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PTAC2_TSP), temps(T::PTAC2_TSP)), G::Partner),
    value("PSB0_TSP", K::PartnerZero, fields(partner(H::PSB0_TSP)), G::Partner),
    value("PSB1_TSP", K::PartnerZero, fields(partner(H::PSB1_TSP)), G::Partner),
    value("PTOF_HV0_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PTOF_HV0_TSP), temps(T::PTOF_HV0_TSP)), G::Partner),
    value("PTOF_HV1_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PTOF_HV1_TSP), temps(T::PTOF_HV1_TSP)), G::Partner),
    value("PS_C_0_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PS_C_0_TSP), temps(T::PS_C_0_TSP)), G::Partner),
    value("PS_C_1_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PS_C_1_TSP), temps(T::PS_C_1_TSP)), G::Partner),
    value("PLVC0_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PLVC0_TSP), temps(T::PLVC0_TSP)), G::Partner),
    value("PLVC1_TSP", K::PartnerAnalog, R::Byte,
          fields(partner(H::PLVC1_TSP), temps(T::PLVC1_TSP)), G::Partner),
    procedure("PSSD_STATUS", R::Word, UnitProcedure::SsdStatus, fields(partner(H::PSSD_STATUS))),
    value("PSSD_V_POS_ANALOG", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_V_POS_ANALOG)),
          G::Partner),
    value("PSSD_V_NEG_ANALOG", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_V_NEG_ANALOG)),
          G::Partner),
    value("PSSD_HV_BIAS", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_HV_BIAS)),
          G::Partner),
    value("PSSD_TC0", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_TC0), temps(T::PSSD_TC0)),
          G::Ssd),
    value("PSSD_TC1", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_TC1), temps(T::PSSD_TC1)),
          G::Ssd),
    value("PSSD_TC2", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_TC2), temps(T::PSSD_TC2)),
          G::Ssd),
    value("PSSD_V_POS_DIG", K::PartnerAnalog, R::Word10, fields(partner(H::PSSD_V_POS_DIG)),
          G::Partner),
    value("BLK_ID", K::PartnerCount, fields(partner(H::BLK_ID), partner(H::BLK_ID_2)), G::Partner),
    value("PADC0_AGND", K::PartnerAnalog, R::Byte, fields(partner(H::PADC0_AGND)), G::Partner),
    value("PADC1_AGND", K::PartnerAnalog, R::Byte, fields(partner(H::PADC1_AGND)), G::Partner),
    value("PADC0_VREF", K::PartnerAnalog, R::Byte, fields(partner(H::PADC0_VREF)), G::Partner),
    value("PADC1_VREF", K::PartnerAnalog, R::Byte, fields(partner(H::PADC1_VREF)), G::Partner),
};

// The list has to agree with three sources. Seven panels are reached through the OnPanel helpers,
// six are named inside the bit words and masks, and four (IF_ACTIVE, CODE_PAGE, STEU_STATUS and
// SWEA_STATUS) appear in no row and are filled by the status-word methods. That makes the 17
// entries. TEMPERATURES is left out on purpose although many rows write to it, because it is not
// filled by this packet alone. A row or procedure that starts to use another panel needs an entry
// here.
constexpr P kPanels[] = {
    P::IDPU_SUMMARY, P::IF_ENABLE,   P::IF_ACTIVE, P::TLM_ENABLE, P::PTLM_ENABLE, P::SC_STATUS,
    P::CODE_PAGE,    P::SEQ_MASK,    P::BURST,     P::DOOR,       P::STEU,        P::STEU_STATUS,
    P::SWEA,         P::SWEA_STATUS, P::LUT,       P::MAG,        P::PARTNER_HK,
};

} // namespace

// Several rows depend on state left by earlier ones. InterfaceActive sets the gate flags that
// ISWEASTEDDig and ISTEUDig test; those two then set the front-end power flags, the other half of
// the Swea and Steu gates. ISoftwareVersion must precede the NewSoftware rows, and PSSD_STATUS the
// three PSSD_TC rows behind the Ssd gate. ISampleTime, which sets the minute flag, comes after
// InterfaceActive, so the flag InterfaceActive reads was set by an earlier packet. A row moved
// ahead of its source would be checked against the state of the packet before.
std::span<const PageRow> processingUnitRows() {
    // The span views kRows without copying it, and the array has static storage, so a caller may
    // keep the span for the whole run. Its length follows the array, so a new row needs no count
    // changed. Rows made with readBy stand straight after the procedure row that decodes them, as
    // IErrorData and IErrorCount do after IErrorCode, and should move with it as one group.
    return kRows;
}

// These are the panels that belong to this packet, not all those it touches: temperature readings
// also reach the shared overview, which a caller will not find here.
std::span<const ui::PanelId> processingUnitPanels() {
    // As with the rows, this is a view of a constant array that lives as long as the program. Each
    // panel appears once.
    return kPanels;
}

} // namespace orv
