/*
 * Gives the display text of a connection error code from a table indexed by the negated code, so
 * the order of the entries must follow the codes.
 */
#include "rt/TcpError.h"

namespace orv {

std::string_view tcpErrorText(int code) {
    static constexpr std::string_view texts[] = {
        "  0  NoError",
        " -1  UnableToRegisterService",
        " -2  UnableToEstablishConnection",
        " -3  ExistingServer",
        " -4  FailedToConnect",
        " -5  ServerNotRegistered",
        " -6  TooManyConnections",
        " -7  ReadFailed",
        " -8  WriteFailed",
        " -9  InvalidParameter",
        "-10  OutOfMemory",
        "-11  TimeOutErr",
        "-12  NoConnectionEstablished",
        "-13  GeneralIOErr",
        "-14  ConnectionClosed",
        "-15  UnableToLoadWinsockDLL",
        "-16  IncorrectWinsockDLLVersion",
        "-17  NetworkSubsystemNotReady",
        "-18  ConnectionsStillOpen",
    };
    // Codes 0 to -18 map to entries 0 to 18: -11 picks texts[11], TimeOutErr. Others give an empty
    // view.
    if (code > 0 || code < -18) return {};
    return texts[-code];
}

} // namespace orv
