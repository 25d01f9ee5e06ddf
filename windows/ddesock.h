// windows/ddesock.h
// The host side of the data-entry link: a client of a local stream socket named after the service,
// the topic and the user. The conversation runs as lines "KIND ITEM", and a line "KIND ITEM COUNT"
// is followed by COUNT bytes of data. Only ddesock.cpp includes the socket headers.
#pragma once
#include <string>
#include <string_view>

namespace qur {

inline constexpr int DdeMaxLine = 80;      // longest protocol line, its line end excluded
inline constexpr int DdeMaxBlock = 4096;   // largest data block a line may announce

struct DdeMessage {
  std::string kind;  // capital letters: ACK, NACK, DATA, NODATA, CHANGED
  std::string item;
  std::string data;  // the counted bytes, when the line announced any
  bool has_data = false;
};

enum class DdeRead { Message, Timeout, Closed, Garbage };

// The abstract socket name of a service and topic for the user who runs the program.
std::string ddesock_Endpoint(std::string_view service, std::string_view topic);
// Makes the socket; false when the system has none to give.
bool ddesock_Open();
// Connects the socket; false when nothing listens there, or when the listener runs as another user.
// A failed connection closes the socket.
bool ddesock_Connect(const std::string& endpoint);
// Sends "kind item", with the data block when data is given; false when the connection is gone.
bool ddesock_Send(std::string_view kind, std::string_view item, const std::string* data);
// Waits at most timeout_ms for one whole message. Closed: the server ended the connection;
// Garbage: a line that is no message, or too long. Both close the socket.
DdeRead ddesock_Read(DdeMessage& message, int timeout_ms);
bool ddesock_Connected();
int ddesock_WaitHandle();  // the socket to wait on beside the keyboard; -1 when not connected
void ddesock_Close();
void ddesock_Init();

}  // namespace qur
