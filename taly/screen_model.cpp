#include "taly/screen_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stats/course_stroke_index.h"

namespace taly {

std::string Fixed_Text(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
  return buf;
}

std::string Signed_Text(double v, int decimals) {
  std::string s = Fixed_Text(v, decimals);
  if (s[0] != '-') s = "+" + s;
  if (s == "-" + Fixed_Text(0, decimals)) s = "+" + Fixed_Text(0, decimals);
  return s;
}

std::string Tenths_Text(stats::Tenths t) {
  // A plus index is below zero: shown with a plus, as golfers write it.
  std::string s = std::to_string(std::abs(t) / 10) + "." + std::to_string(std::abs(t) % 10);
  return t < 0 ? "+" + s : s;
}

std::string Short_Date(long date) {
  if (date <= 0) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld/%02ld/%02ld", date / 100 % 100, date % 100, date / 10000 % 100);
  return buf;
}

std::string Percent_Text(const stats::Ratio& r) { return r.of ? Fixed_Text(r.Percent(), 1) + " %" : "-"; }

std::vector<stats::Score_Input> Score_Inputs(const stats::Round_Set& set, const std::vector<int>& rounds) {
  std::vector<stats::Score_Input> out;
  out.reserve(rounds.size());
  for (int i : rounds) {
    const stats::Round& r = set.rounds[size_t(i)];
    stats::Score_Input s;
    s.id = {r.file, r.number};
    s.date = {int(r.date / 10000), int(r.date / 100 % 100), int(r.date % 100)};
    s.holes_played = r.holes_played;
    bool estimated = true;
    if (r.Course_Found()) estimated = set.courses[size_t(r.course_index)].Estimated(r.gender);
    for (int h = 0; h < 18; ++h) {
      s.gross[size_t(h)] = r.holes[size_t(h)].gross;
      s.par[size_t(h)] = r.holes[size_t(h)].par;
      s.stroke_index[size_t(h)] = r.holes[size_t(h)].stroke_index;
    }
    s.stroke_index_estimated = estimated;
    s.rating = int(std::lround(r.course_rating * 100));
    s.slope = r.slope;
    s.adjusted_score = r.adjusted;
    s.total_gross = r.gross;
    s.gender = r.gender;
    out.push_back(s);
  }
  return out;
}

std::vector<File_Handicap> Handicaps_Of(const stats::Round_Set& set) {
  std::vector<File_Handicap> out(set.files.size());
  for (size_t i = 0; i < set.rounds.size(); ++i) {
    int f = set.rounds[i].file;
    if (f >= 0 && size_t(f) < out.size()) out[size_t(f)].rounds.push_back(int(i));
  }
  for (File_Handicap& h : out) {
    std::vector<stats::Score_Input> in = Score_Inputs(set, h.rounds);
    h.result = stats::Compute_Handicap(in);
    if (h.rounds.empty() || !h.result.index) continue;
    // At the course and tees of the latest round: its 18-hole rating and slope.
    const stats::Round& last = set.rounds[size_t(h.rounds.back())];
    if (!last.Course_Found()) continue;
    const data::CourseRecord& c = set.courses[size_t(last.course_index)].record;
    int tee = last.tees == 'B' ? 1 : last.tees == 'R' ? 3 : 2;
    double rating = c.Ratings[tee].To_Double();
    int slope = c.Slopes[tee];
    if (rating <= 0 || slope <= 0) continue;
    h.lowering_score = stats::Highest_Lowering_Score(h.result, int(std::lround(rating * 100)), slope);
    h.lowering_at = set.courses[size_t(last.course_index)].name + " (" + std::string(1, last.tees) + ")";
  }
  return out;
}

int Screen_Model::Load(std::string* failed) {
  files = Files_Of(options, false);
  stats::Round_Set loaded;
  int e = stats::Load_Round_Set(files, &loaded, failed);
  if (e != 0) return e;
  set = std::move(loaded);
  stats::Read_Stroke_Indexes(&set);
  handicaps = Handicaps_Of(set);
  round_handicap_entry.assign(set.rounds.size(), -1);
  for (const File_Handicap& h : handicaps)
    for (size_t k = 0; k < h.rounds.size(); ++k) round_handicap_entry[size_t(h.rounds[k])] = int(k);
  courses_said = false;
  Set_Filter(filter);
  return 0;
}

void Screen_Model::Set_Filter(const stats::Filter& f) {
  filter = f;
  selection = stats::Select(set, filter);
  summary = stats::Summarize(set, selection);
}

const File_Handicap* Screen_Model::Handicap_Of_File(int file) const {
  return file >= 0 && size_t(file) < handicaps.size() ? &handicaps[size_t(file)] : nullptr;
}

const stats::Score_Entry* Screen_Model::Entry_Of(int round) const {
  if (round < 0 || size_t(round) >= round_handicap_entry.size()) return nullptr;
  const File_Handicap* h = Handicap_Of_File(set.rounds[size_t(round)].file);
  int k = round_handicap_entry[size_t(round)];
  if (!h || k < 0 || size_t(k) >= h->result.history.size()) return nullptr;
  return &h->result.history[size_t(k)];
}

stats::Handicap_Export Screen_Model::Export_Handicap() const {
  stats::Handicap_Export out;
  out.rounds.resize(set.rounds.size());
  for (size_t i = 0; i < set.rounds.size(); ++i) {
    const stats::Score_Entry* e = Entry_Of(int(i));
    if (!e) continue;
    stats::Round_Handicap& r = out.rounds[i];
    bool made = e->use == stats::Score_Use::kEighteen || e->use == stats::Score_Use::kNinePaired ||
                e->use == stats::Score_Use::kCompleted;
    r.used = made || e->use == stats::Score_Use::kNineHeld;
    r.differential = made ? e->differential : 0;
    r.has_index = e->index.has_value();
    r.index_after = e->index.value_or(0);
    r.estimated = e->estimated;
  }
  if (!handicaps.empty()) {
    const stats::Handicap_Result& h = handicaps.front().result;
    out.has_index = h.index.has_value();
    out.index = h.index.value_or(0);
    out.scores_used = h.scores_used;
    out.has_low_index = h.low_index.has_value();
    out.low_index = h.low_index.value_or(0);
    out.cap = std::string(stats::Cap_Text(h.cap));
    out.estimated = h.estimated;
  }
  return out;
}

Trend_Series Trend_Of(const Screen_Model& m, Trend t) {
  Trend_Series s;
  const int holes = m.filter.holes == 9 ? 9 : 18;
  auto add = [&](int i, double v) {
    s.values.push_back(v);
    s.dates.push_back(Short_Date(m.set.rounds[size_t(i)].date));
    s.rounds.push_back(i);
  };
  switch (t) {
    case Trend::Score: s.title = "Score a round (" + std::to_string(holes) + " holes)"; break;
    case Trend::Differential: s.title = "Score differential a score", s.decimals = 1; break;
    case Trend::Greens: s.title = "Greens in regulation %"; break;
    case Trend::Putts: s.title = "Putts a round (" + std::to_string(holes) + " holes)"; break;
    case Trend::Fairways: s.title = "Fairways hit % (par 4 and 5)"; break;
  }
  for (int i : m.selection) {
    const stats::Round& r = m.set.rounds[size_t(i)];
    switch (t) {
      case Trend::Score:
        if (r.holes_played == holes && r.gross > 0) add(i, r.gross);
        break;
      case Trend::Putts:
        if (r.holes_played == holes) add(i, r.putts);
        break;
      case Trend::Greens:
        if (r.holes_played > 0) add(i, 100.0 * r.greens / r.holes_played);
        break;
      case Trend::Fairways: {
        if (!r.Course_Found()) break;
        int long_holes = 0;
        for (int h = 0; h < 18; ++h)
          if (r.holes[size_t(h)].gross > 0 && r.holes[size_t(h)].par >= 4) ++long_holes;
        if (long_holes > 0) add(i, 100.0 * r.fairways / long_holes);
        break;
      }
      case Trend::Differential: {
        const stats::Score_Entry* e = m.Entry_Of(i);
        if (e && (e->use == stats::Score_Use::kEighteen || e->use == stats::Score_Use::kNinePaired ||
                  e->use == stats::Score_Use::kCompleted))
          add(i, e->differential / 10.0);
        break;
      }
    }
  }
  return s;
}

}  // namespace taly
