/*
 * Decides which rounds of a set count, and puts that choice into words. Select tests each round
 * with Passes, where an unset part refuses nothing, and only then cuts the list to the latest N.
 * Describe goes through the same parts in the same order.
 */
#include "stats/filter.h"

#include <algorithm>

#include "stats/names.h"

namespace stats {

namespace {

// Folds A to Z alone; CP437 bytes above 127 are compared as they stand.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool Begins_With_Blind(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

}  // namespace

bool Filter::Empty() const { return *this == Filter{}; }

bool Passes(const Round& r, const Filter& f) {
  if (f.from && r.date < f.from) return false;
  // An undated round has date 0, which is never later than f.to, so it needs its own test here.
  // The test on f.from already refuses it, as 0 is below a real date.
  if (f.to && (r.date == 0 || r.date > f.to)) return false;
  if (!f.course.empty() && !Begins_With_Blind(r.course, f.course)) return false;
  if (f.tees && r.tees != f.tees) return false;
  if (f.gender && r.gender != f.gender) return false;
  if (f.holes && r.holes_played != f.holes) return false;
  if (f.play_type >= 0 && r.play_type != f.play_type) return false;
  if (f.conditions >= 0 && r.conditions != f.conditions) return false;
  return true;
}

std::vector<int> Select(const Round_Set& set, const Filter& filter) {
  std::vector<int> out;
  out.reserve(set.rounds.size());
  // Walking upwards keeps play order, which the cut below relies on: with 5 passing rounds and
  // last = 2, the first 3 are erased.
  for (std::size_t i = 0; i < set.rounds.size(); ++i)
    if (Passes(set.rounds[i], filter)) out.push_back(int(i));
  // The rounds are in play order, so the latest are at the end.
  if (filter.last > 0 && out.size() > std::size_t(filter.last))
    out.erase(out.begin(), out.end() - filter.last);
  return out;
}

// Tees 'B', 9 holes and last 5 give "blue tees, 9 holes, last 5".
std::string Describe(const Filter& f) {
  if (f.Empty()) return "all rounds";
  std::string s;
  auto add = [&](const std::string& part) {
    if (!s.empty()) s += ", ";
    s += part;
  };
  if (f.from && f.to) add(Iso_Date(f.from) + " to " + Iso_Date(f.to));
  else if (f.from) add("from " + Iso_Date(f.from));
  else if (f.to) add("to " + Iso_Date(f.to));
  if (!f.course.empty()) add("course " + f.course + "...");
  if (f.tees) add(std::string(f.tees == 'B' ? "blue" : f.tees == 'W' ? "white" : f.tees == 'R' ? "red" : "?") + " tees");
  if (f.gender) add(f.gender == 'M' ? "men" : "ladies");
  if (f.holes) add(std::to_string(f.holes) + " holes");
  if (f.play_type >= 0) add(std::string(Name_Of(kPlayTypes, f.play_type)));
  if (f.conditions >= 0) add(std::string(Name_Of(kConditions, f.conditions)));
  if (f.last > 0) add("last " + std::to_string(f.last));
  return s;
}

}  // namespace stats
