// The words for the enumerations of a round, as the entry form offers them.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace stats {

constexpr std::array<std::string_view, 6> kConditions = {"perfect", "good", "windy", "wet", "humid", "soggy"};
constexpr std::array<std::string_view, 6> kTemperatures = {"100+", "90's", "80's", "70's", "60's", "< 60"};
constexpr std::array<std::string_view, 4> kPlayTypes = {"league", "practice", "match", "tournament"};

// The word for value v, or "?" when v is beyond the list.
template <std::size_t N>
std::string_view Name_Of(const std::array<std::string_view, N>& names, int v) {
  return v >= 0 && std::size_t(v) < N ? names[std::size_t(v)] : std::string_view("?");
}
// The value of a word (case-blind), -1 when none.
int Play_Type_Of(std::string_view word);
int Conditions_Of(std::string_view word);

// yyyy-mm-dd of a date key (yyyymmdd); "" for 0.
std::string Iso_Date(long date);
// A yyyy-mm-dd text as a date key; false when it is not a date of the calendar.
bool Parse_Iso_Date(std::string_view text, long* date);

}  // namespace stats
