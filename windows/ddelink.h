// windows/ddelink.h
// The simulator's conversation with a data-entry server: subscribes to its three items, takes what
// they offer as the next command line (the pending text) and reports each step taken by number.
// Owns the conversation and the pending text; the socket under it is ddesock's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qur {

inline constexpr int DdeMaxText = 255;          // longest pending text
inline constexpr int DdeAdviseTimeoutMs = 1000;
inline constexpr int DdePokeTimeoutMs = 1000;
// A request is meant not to wait; a bounded wait lets a busy server answer.
inline constexpr int DdeRequestTimeoutMs = 1000;

inline constexpr std::uint32_t DDE_FACK = 0x8000;

using DdeConv = int;  // 0: no conversation

// What the server tells the client, and the transactions whose answer is data.
enum DdeXtyp { XTYP_ADVDATA, XTYP_REQUEST, XTYP_DISCONNECT, XTYP_OTHER };

// Connects and subscribes before the banner; false (after its message lines) when any step fails.
bool dde_start();
bool dde_advise();
void dde_request_items(DdeConv conv);
std::uint32_t dde_callback(DdeXtyp type, DdeConv conv);
void dde_poke(std::string_view text);  // a failure is not reported
std::string dde_take_text();           // the pending text, which becomes empty
void dde_stop();

// The link's share of the text window's message processing, run between two polls of the editor:
// notices and the end of the connection that arrived so far reach dde_callback here, and only here.
struct DdePolled {
  bool kept = false;   // notices came while the callbacks ran: the next poll is due without waiting
  bool wrote = false;  // a line was written below the editor's field, which is to be drawn again
};
DdePolled dde_poll();
int dde_wait_handle();  // what the editor waits on beside the keyboard; -1 when nothing

// The text of a data block: up to its first zero byte or control character, at most DdeMaxText.
std::string dde_text_of(std::string_view data);

void ddelink_Init();

}  // namespace qur
