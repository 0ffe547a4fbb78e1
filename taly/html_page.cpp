/*
 * Turns a loaded screen model into a report page of text lines, figure sections, bars, plots and
 * tables, and prints it as HTML on stdout. Html_Page_Of starts the page, and three helpers append
 * to it: scoring sections first, then a section and a table for each golfer's handicap, then the
 * course table. The helpers read the model and write only to the page, so the order of the calls
 * is the order of the entries in each list. Round numbers in the model are indexes into
 * m.set.rounds, not into the selection. Run_Html loads the files and fills the model before the
 * page is built.
 */
#include "taly/html_page.h"

#include <algorithm>
#include <cstdio>

#include "stats/names.h"

namespace taly {

namespace {

bool Made(const stats::Score_Entry& e) { return stats::Makes_Score(e.use); }

// The caller builds text before has is looked at, so the formatting also runs for figures that end
// up as a dash.
std::string Or_Dash(bool has, const std::string& text) { return has ? text : "-"; }

void Scoring(stats::Html_Page& page, const Screen_Model& m) {
  const stats::Summary& s = m.summary;
  // A negative round index means there is no such round and gives a dash; otherwise the score is
  // followed by the date of that round.
  auto best = [&](int score, int round) {
    return round < 0 ? std::string("-") : std::to_string(score) + " (" + Short_Date(m.set.rounds[size_t(round)].date) + ")";
  };
  // The pairs hold references into the summary, so neither set of figures is copied for the loop.
  for (const auto& [label, f] : {std::pair<const char*, const stats::Score_Figures&>{"18 holes", s.eighteen},
                                 std::pair<const char*, const stats::Score_Figures&>{"9 holes", s.nine}}) {
    // A length nobody played gets no section at all, rather than one full of zeros.
    if (!f.rounds) continue;
    page.sections.push_back({std::string("Scoring, ") + label,
                             {{"Rounds", std::to_string(f.rounds)},
                              {"Scoring average", Fixed_Text(f.average, 1)},
                              {"Best", best(f.best, f.best_round)},
                              {"Worst", best(f.worst, f.worst_round)},
                              {"To par a round", Or_Dash(f.to_par_rounds > 0, Signed_Text(f.to_par, 1))},
                              {"Putts a round", Fixed_Text(f.putts, 1)}}});
  }
  stats::Html_Section par{"To par a hole", {}};
  for (int p = 0; p < 3; ++p) {
    const stats::Par_Figures& f = s.par[size_t(p)];
    // Index 0 is par 3 and index 2 is par 5. All three rows stay even with no holes played; the
    // figure is then a dash.
    par.figures.push_back({"Par " + std::to_string(p + 3) + " (" + std::to_string(f.holes) + " holes)",
                           Or_Dash(f.holes > 0, Signed_Text(f.to_par, 2))});
  }
  page.sections.push_back(par);
  page.sections.push_back(
      {"Greens and putts",
       {{"Greens in regulation", Percent_Text(s.greens)},
        {"Fairways hit (par 4 and 5)", Percent_Text(s.fairways)},
        {"Putts a hole", Fixed_Text(s.putts_per_hole, 2)},
        {"Putts a green in regulation", Or_Dash(s.greens.count > 0, Fixed_Text(s.putts_per_green, 2))},
        {"One-putts", Percent_Text(s.one_putts)},
        {"Three-putts", Percent_Text(s.three_putts)}}});
  page.sections.push_back({"Shots",
                           {{"Scrambles", std::to_string(s.scrambles)},
                            {"Sand saves", s.sand_saves.of ? std::to_string(s.sand_saves.count) + " of " +
                                                                 std::to_string(s.sand_saves.of)
                                                           : "-"},
                            {"Up-and-downs", std::to_string(s.up_and_downs)},
                            {"Chip-ins", std::to_string(s.chip_ins)},
                            {"Penalties", std::to_string(s.penalties)},
                            {"Greenies", std::to_string(s.greenies)}}});
}

// For each golfer, g.rounds and r.history run in parallel: history entry k belongs to the round
// m.set.rounds[g.rounds[k]]. Both lists must keep the same order and length.
void Handicaps(stats::Html_Page& page, const Screen_Model& m) {
  for (const Golfer& g : m.handicaps) {
    const stats::Handicap_Result& r = g.result;
    std::string who = m.set.files[size_t(g.file)];
    // The name comes from the golfer's last listed round, so g.rounds must not be empty. Without a
    // name the file name stands alone.
    std::string player = m.set.rounds[size_t(g.rounds.back())].player;
    if (!player.empty()) who = player + " (" + who + ")";
    stats::Html_Section s{"Handicap index: " + who, {}};
    s.figures.push_back({"Index", r.index ? Index_Text(*r.index) : "none (54 holes needed)"});
    // The total is capped at the recent scores the index looks at: with a limit of 20, 34 scores
    // read "of 20" and 12 scores read "of 12".
    if (r.index)
      s.figures.push_back({"Scores used", "best " + std::to_string(r.scores_used) + " of " +
                                              std::to_string(std::min(r.scores, stats::kRecentScores))});
    s.figures.push_back({"Low index", r.low_index ? Index_Text(*r.low_index) : "-"});
    s.figures.push_back({"Cap", std::string(stats::Cap_Text(r.cap))});
    if (g.lowering_score)
      s.figures.push_back({"Lowers it next round", std::to_string(*g.lowering_score) + " or less at " + g.lowering_at});
    if (r.estimated) s.figures.push_back({"Stroke index", "estimated for some courses"});
    page.sections.push_back(s);

    // The latest 20 scores, those that count in bold.
    stats::Html_Table t;
    t.title = "Latest scores: " + who;
    t.header = {"Date", "Course", "Holes", "Gross", "Adjusted", "Differential", "Index after", "Low", "Cap", "Reduction"};
    std::vector<size_t> shown;
    // Walks back from the newest entry and skips those that make no score, so the limit counts
    // scores and not rounds. The test comes before the decrement: three entries visit 2, 1, 0, and
    // an empty history visits none.
    for (size_t k = r.history.size(); k-- > 0 && shown.size() < size_t(stats::kRecentScores);)
      if (Made(r.history[k])) shown.push_back(k);
    // Collected newest first; turned round so the table runs in history order.
    std::reverse(shown.begin(), shown.end());
    for (size_t k : shown) {
      const stats::Score_Entry& e = r.history[k];
      const stats::Round& round = m.set.rounds[size_t(g.rounds[k])];
      // The cells must follow the ten headings above in order. Differential and reduction are kept
      // in tenths: 123 prints as 12.3, and a reduction of 10 as -1.0.
      t.rows.push_back({Short_Date(round.date), round.course, std::to_string(round.holes_played),
                        std::to_string(round.gross), std::to_string(e.score_adjusted_gross),
                        Fixed_Text(e.differential_now / 10.0, 1) + (e.estimated ? " (est.)" : ""),
                        e.index ? Index_Text(*e.index) : "-", e.low_index ? Index_Text(*e.low_index) : "",
                        e.cap == stats::Cap::kNone ? "" : std::string(stats::Cap_Text(e.cap)),
                        e.reduction ? "-" + Fixed_Text(e.reduction / 10.0, 1) : ""});
      // One flag for each row, pushed together with it so that both lists stay in step.
      t.marked.push_back(e.counted_now);
    }
    t.mark_note = "the scores the index is made of";
    t.note = "Differentials after exceptional score reductions; (est.) the stroke index was estimated. "
             "Every round: taly --csv rounds.";
    page.tables.push_back(t);
  }
}

void Courses(stats::Html_Page& page, const Screen_Model& m) {
  std::vector<stats::Course_Figures> courses = stats::Summarize_Courses(m.set, m.selection);
  if (courses.empty()) return;
  stats::Html_Table t;
  t.title = "Courses";
  t.header = {"Course", "Rounds", "Average (18)", "Best (18)", "Hardest holes", "Easiest holes"};
  // Joins hole numbers with commas: 4 and 11 give "4, 11", and no holes give an empty cell.
  auto holes = [](const std::vector<int>& h) {
    std::string s;
    for (int n : h) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
  };
  for (const stats::Course_Figures& c : courses) {
    const stats::Score_Figures& f = c.summary.eighteen;
    // The rounds column counts the course's whole summary, while average and best use 18-hole
    // figures only. A course played only over nine holes thus shows its count and two dashes.
    t.rows.push_back({c.name + (c.course_index < 0 ? " (not in the course file)" : ""),
                      std::to_string(c.summary.rounds), Or_Dash(f.rounds > 0, Fixed_Text(f.average, 1)),
                      Or_Dash(f.rounds > 0, std::to_string(f.best)), holes(stats::Hardest_Holes(c, 3)),
                      holes(stats::Easiest_Holes(c, 3))});
  }
  page.tables.push_back(t);
}

}  // namespace

stats::Html_Page Html_Page_Of(const Screen_Model& m) {
  stats::Html_Page page;
  page.title = "Golf statistics";
  std::string files;
  for (const std::string& f : m.set.files) files += (files.empty() ? "" : ", ") + f;
  page.lines.push_back("Round files: " + files);
  page.lines.push_back("Rounds: " + stats::Describe(m.filter) + ", " + std::to_string(m.selection.size()) + " of " +
                       std::to_string(m.set.rounds.size()));
  // A first date of zero means there is no span to show, so the line is left out.
  if (m.summary.first_date)
    page.lines.push_back("Played from " + stats::Iso_Date(m.summary.first_date) + " to " +
                         stats::Iso_Date(m.summary.last_date));
  if (!m.set.missing_courses.empty())
    page.lines.push_back(std::to_string(m.set.missing_courses.size()) +
                         " courses are not in the course file: their rounds count without par.");
  Scoring(page, m);
  static const char* const kLabels[8] = {"Double eagle", "Eagle", "Birdie", "Par", "Bogey", "Double bogey",
                                         "Triple bogey", "Worse"};
  stats::Html_Bars bars{"Scoring distribution", {}, {}};
  // The comma keeps both pushes in the one loop body, so each label has its count. The labels must
  // stay in the order of the distribution's eight slots.
  for (int i = 0; i < 8; ++i) bars.labels.push_back(kLabels[i]), bars.counts.push_back(m.summary.distribution[size_t(i)]);
  page.bars.push_back(bars);
  for (int t = 0; t < kTrends; ++t) {
    // The cast needs the trend values to run from 0 to kTrends - 1 without gaps. A trend without
    // values gets no plot.
    Trend_Series s = Trend_Of(m, Trend(t));
    if (s.values.empty()) continue;
    page.plots.push_back({s.title, s.values, s.dates, 5, s.decimals});
  }
  Handicaps(page, m);
  Courses(page, m);
  return page;
}

std::string Html_Text_Of(const Screen_Model& m) { return stats::Html_Report(Html_Page_Of(m)); }

int Run_Html(const Options& options) {
  stats::Round_Set set;
  // The false asks for the round file from the settings when none is named, not for every file in
  // the data path. Load has already reported a failure, so its code is simply passed on.
  if (int e = Load(options, false, &set)) return e;
  Screen_Model m;
  m.options = options;
  m.filter = options.filter;
  // Options and filter go in first, and Adopt is the last step before the page reads the
  // selection, summary and handicaps.
  m.Adopt(std::move(set));
  std::string page = Html_Text_Of(m);
  bool ok = std::fwrite(page.data(), 1, page.size(), stdout) == page.size();
  // stdout is buffered, so fwrite can succeed while the bytes are still in memory. A full disk may
  // show up only at this flush.
  if (std::fflush(stdout) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "taly: the output could not be written\n");
    return kUnreadable;
  }
  return kDone;
}

}  // namespace taly
