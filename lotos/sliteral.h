// lotos/sliteral.h
// The identifier table: every name of the front end and of the behaviour store is kept as a
// small integer id; the text is asked for only when something is printed. Nothing is ever removed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/halt.h"

namespace qur {

using literal_id = std::int16_t;

inline constexpr literal_id FirstLiteralId = 1002;
inline constexpr literal_id LastLiteralId = 1252;
inline constexpr literal_id NoLiteral = 1253;  // a record without a name
inline constexpr int MaxLiteralLength = 40;

void sliteral_Init();
void sliteral_Check(bool failed, CheckMessage message);

// Identifiers
literal_id literal_add(std::string_view text);     // the id, made (in capitals) when the text is new
literal_id literal_lookup(std::string_view text);  // the id, or NoLiteral; adds nothing
const std::string& literal_name(literal_id id);    // the stored text of an id FirstLiteralId..LastLiteralId

}  // namespace qur
