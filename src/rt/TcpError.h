#pragma once
// Error codes of the run-time's TCP operations, and the words the event log shows for them.

#include <string_view>

namespace orv {

enum TcpError : int {
    NoError = 0,
    UnableToRegisterService = -1,
    UnableToEstablishConnection = -2,
    ExistingServer = -3,
    FailedToConnect = -4,
    ServerNotRegistered = -5,
    TooManyConnections = -6,
    ReadFailed = -7,
    WriteFailed = -8,
    InvalidParameter = -9,
    OutOfMemory = -10,
    TimeOutErr = -11,
    NoConnectionEstablished = -12,
    GeneralIOErr = -13,
    ConnectionClosed = -14,
    UnableToLoadWinsockDLL = -15,
    IncorrectWinsockDLLVersion = -16,
    NetworkSubsystemNotReady = -17,
    ConnectionsStillOpen = -18,
};

enum class TcpEvent { Connected = 1, Disconnected = 2, DataReady = 3 };

// " -4  FailedToConnect", "-14  ConnectionClosed"; codes outside 0..-18 give an empty text.
std::string_view tcpErrorText(int code);

} // namespace orv
