// lotos/sgates.h
// The gate table: gate names interned as small ids, stored in lower case, so gate names are
// case-insensitive. Owns the table; the five predefined gates have fixed ids 0..4.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/halt.h"

namespace qur {

using gate_id = std::int16_t;
inline constexpr gate_id MaxGate = 1000;  // table entries are 0..MaxGate
inline constexpr gate_id NoGate = 1001;   // a failed lookup; lists and relabellings may hold it
inline constexpr int MaxGateNameLength = 40;

// The predefined gates (0..4 once sgates_Init has run); other modules read the ids from here.
extern gate_id gate_i;            // the internal action
extern gate_id gate_delta;        // successful termination
extern gate_id gate_delta1;       // the second termination gate of the enabling encoding
extern gate_id gate_catastrophe;
extern gate_id gate_error;

void sgates_Init();
void sgates_Check(bool failed, CheckMessage message);

// Table
gate_id gate_add(std::string_view text);     // lower-cases, enters the name when new
gate_id gate_lookup(std::string_view text);  // exact stored text, or NoGate
const std::string& gate_name(gate_id id);    // id 0..MaxGate

}  // namespace qur
