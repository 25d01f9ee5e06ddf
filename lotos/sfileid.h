// lotos/sfileid.h
// The table of external file names: each external LTS file and each state-machine process gets a
// small number that identifies its nodes in the behaviour store and names it in messages.
// Owns the table; entries are only added and live until the program ends.
#pragma once
#include <string>
#include <string_view>

namespace qur {

using file_id = int;
inline constexpr file_id MaxFileId = 20;
inline constexpr int MaxFileIdName = 60;

void sfileid_Init();
void sfileid_Check(bool failed, std::string_view message);

// Table
// Stores the name lower-cased as the next entry; the same name registered twice gets two ids.
file_id register_file_id(std::string_view name);
const std::string& file_id_name(file_id id);  // id 1..number of entries

}  // namespace qur
