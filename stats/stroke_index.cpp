#include "stats/stroke_index.h"

#include <algorithm>

#include "data/safe_replace.h"
#include "data/text_file.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace stats {

namespace {

constexpr std::size_t kNameCapacity = 45;   // a course record's Name
constexpr std::size_t kMaxProblems = 100;   // further bad lines are only counted

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

char Upper_Gender(char g) { return g == 'm' ? 'M' : g == 'f' ? 'F' : g; }

// The text of what is wrong with the line, or "" when it was parsed into *out.
std::string Parse_Line(std::string_view line, Stroke_Index_Line* out) {
  for (unsigned char c : line)
    if ((c < 32 && c != '\t') || c == 127) return "holds control characters";
  // From the right: 18 numbers, the gender, and the name, which may itself hold commas.
  std::string_view fields[19];
  std::string_view rest = line;
  for (int i = 18; i >= 0; --i) {
    std::size_t comma = rest.rfind(',');
    if (comma == std::string_view::npos) return "needs a course name, M or F and 18 numbers";
    fields[i] = Trim(rest.substr(comma + 1));
    rest = rest.substr(0, comma);
  }
  std::string_view name = Trim(rest);
  if (name.empty()) return "has no course name";
  if (name.size() > kNameCapacity) return "has a course name longer than 45 characters";
  if (fields[0].size() != 1 || (Upper_Gender(fields[0][0]) != 'M' && Upper_Gender(fields[0][0]) != 'F'))
    return "needs M or F after the course name";
  Hole_Indexes hole{};
  bool seen[19] = {};
  for (int h = 0; h < 18; ++h) {
    std::string_view f = fields[h + 1];
    int v = 0;
    bool ok = !f.empty() && f.size() <= 2;
    for (char c : f) {
      ok = ok && c >= '0' && c <= '9';
      v = v * 10 + (c - '0');
    }
    if (!ok || v < 1 || v > 18) return "hole " + std::to_string(h + 1) + ": \"" + std::string(f) +
                                      "\" is not a number from 1 to 18";
    if (seen[v]) return "the number " + std::to_string(v) + " appears twice";
    seen[v] = true;
    hole[std::size_t(h)] = v;
  }
  out->course = std::string(name);
  out->gender = Upper_Gender(fields[0][0]);
  out->hole = hole;
  return {};
}

// How hard a hole plays from its tees: distance per stroke of par.
struct Hole_Length {
  int hole = 0;
  int distance = 0;
  int par = 4;
};
bool Harder(const Hole_Length& a, const Hole_Length& b) {
  long da = long(a.distance) * b.par, db = long(b.distance) * a.par;
  if (da != db) return da > db;
  if (a.par != b.par) return a.par > b.par;
  return a.hole < b.hole;
}

const data::Indexed<uint16_t, 1, 18>& Distances(const data::CourseRecord& c, char tees) {
  return tees == 'B' ? c.BlueDistance : tees == 'R' ? c.RedDistance : c.WhiteDistance;
}

}  // namespace

const Stroke_Index_Line* Stroke_Index_File::Find(std::string_view course, char gender) const {
  course = Trim(course);
  gender = Upper_Gender(gender);
  for (const Stroke_Index_Line& l : lines)
    if (l.gender == gender && l.course == course) return &l;
  return nullptr;
}

bool Stroke_Index_File::Set(std::string_view course, char gender, const Hole_Indexes& hole) {
  course = Trim(course);
  gender = Upper_Gender(gender);
  if (!Valid_Stroke_Index(hole) || (gender != 'M' && gender != 'F')) return false;
  if (course.empty() || course.size() > kNameCapacity) return false;
  for (unsigned char c : course)
    if (c < 32 || c == 127) return false;
  for (Stroke_Index_Line& l : lines)
    if (l.gender == gender && l.course == course) {
      l.hole = hole;
      return true;
    }
  lines.push_back({std::string(course), gender, hole});
  return true;
}

bool Valid_Stroke_Index(const Hole_Indexes& hole) {
  bool seen[19] = {};
  for (int v : hole) {
    if (v < 1 || v > 18 || seen[v]) return false;
    seen[v] = true;
  }
  return true;
}

std::string Stroke_Index_Path(std::string_view course_file_path) {
  std::size_t sep = course_file_path.find_last_of("/\\");
  std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  std::size_t dot = course_file_path.rfind('.');
  std::string base(course_file_path);
  bool lower = false;
  if (dot != std::string_view::npos && dot >= start && dot > start) {
    std::string_view ext = course_file_path.substr(dot + 1);
    lower = !ext.empty() && std::none_of(ext.begin(), ext.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
            std::any_of(ext.begin(), ext.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    base.resize(dot);
  }
  return base + (lower ? ".si" : ".SI");
}

int Read_Stroke_Index_File(std::string_view path, Stroke_Index_File* out) {
  *out = {};
  platform::dos::File f;
  if (int e = data::Open_Regular_File(f, path))
    return e == platform::doserr::FileNotFound || e == platform::doserr::PathNotFound ? 0 : e;

  std::size_t skipped_unlisted = 0;
  auto problem = [&](int line, std::string text) {
    if (out->problems.size() < kMaxProblems)
      out->problems.push_back({line, std::move(text)});
    else
      ++skipped_unlisted;
  };
  auto finish_line = [&](int number, std::string& text, bool too_long) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (too_long || text.size() > kMaxStrokeIndexLine) {
      problem(number, "is longer than " + std::to_string(kMaxStrokeIndexLine) + " characters");
    } else if (!Trim(text).empty()) {
      Stroke_Index_Line l;
      std::string wrong = Parse_Line(text, &l);
      if (!wrong.empty())
        problem(number, wrong);
      else if (out->Find(l.course, l.gender))
        problem(number, "repeats the line of " + l.course + " " + l.gender + ": the first is kept");
      else
        out->lines.push_back(std::move(l));
    }
    text.clear();
  };

  char buf[4096];
  std::string text;
  bool too_long = false, ended = false;
  int number = 1;
  while (!ended) {
    std::size_t got = 0;
    if (int e = f.Read(buf, sizeof buf, &got)) {
      *out = {};
      return e;
    }
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      char c = buf[i];
      if (c == 0x1A) {  // a Ctrl-Z ends a DOS text file
        ended = true;
        break;
      }
      if (c == '\n') {
        finish_line(number++, text, too_long);
        too_long = false;
      } else if (text.size() <= kMaxStrokeIndexLine) {  // room for the CR of a full line
        text.push_back(c);
      } else {
        too_long = true;
      }
    }
  }
  if (!text.empty() || too_long) finish_line(number, text, too_long);
  if (skipped_unlisted)
    out->problems.push_back({0, "and " + std::to_string(skipped_unlisted) + " more lines that were skipped"});
  return 0;
}

std::string Stroke_Index_Text(const Stroke_Index_File& file) {
  std::string s;
  for (const Stroke_Index_Line& l : file.lines) {
    s += l.course;
    s += ',';
    s += l.gender;
    for (int v : l.hole) s += ',' + std::to_string(v);
    s += "\r\n";
  }
  return s;
}

int Write_Stroke_Index_File(std::string_view path, const Stroke_Index_File& file) {
  data::Whole_File_Writer w;
  if (int e = w.Open(path)) return e;
  if (int e = w.Write(Stroke_Index_Text(file))) return e;
  return w.Commit();
}

// The estimate: each nine is ranked by distance per stroke of par from the tees played (a long
// par 4 plays harder than a par 5 of the same length, and par 3s come last), the hardest hole
// of the front nine getting 1, then 3, 5 ... 17, and of the back nine 2, 4 ... 18, as most
// cards are made. Equal holes go by par, then by number. Distances are taken from the tees
// played when every hole has one, else from the first of white, blue and red that has them
// all (else the one with the most); a hole without a par counts as par 4.
Stroke_Index Estimate_Stroke_Index(const data::CourseRecord& course, char gender, char tees) {
  const char order[4] = {tees, 'W', 'B', 'R'};
  const data::Indexed<uint16_t, 1, 18>* best = nullptr;
  int best_count = -1;
  for (char t : order) {
    if (t != 'B' && t != 'W' && t != 'R') continue;
    const auto& d = Distances(course, t);
    int count = int(std::count_if(d.begin(), d.end(), [](uint16_t v) { return v > 0; }));
    if (count > best_count) best = &d, best_count = count;
    if (count == 18) break;
  }
  const auto& own_par = Upper_Gender(gender) == 'F' ? course.LadiesPar : course.MensPar;
  const auto& other_par = Upper_Gender(gender) == 'F' ? course.MensPar : course.LadiesPar;

  Stroke_Index si;
  si.estimated = true;
  for (int nine = 0; nine < 2; ++nine) {
    Hole_Length holes[9];
    for (int i = 0; i < 9; ++i) {
      int h = nine * 9 + i + 1;
      int par = (own_par[h] & 0xFF) ? (own_par[h] & 0xFF) : (other_par[h] & 0xFF);
      holes[i] = {h, (*best)[h], par > 0 ? par : 4};
    }
    std::sort(holes, holes + 9, Harder);
    for (int rank = 0; rank < 9; ++rank) si.hole[std::size_t(holes[rank].hole - 1)] = 2 * rank + 1 + nine;
  }
  return si;
}

Stroke_Index Course_Stroke_Index(const Stroke_Index_File& file, const data::CourseRecord& course, char gender,
                                 char tees) {
  gender = Upper_Gender(gender);
  if (const Stroke_Index_Line* l = file.Find(course.Name.view(), gender)) return {l->hole, false};
  if (const Stroke_Index_Line* l = file.Find(course.Name.view(), gender == 'F' ? 'M' : 'F')) return {l->hole, true};
  return Estimate_Stroke_Index(course, gender, tees);
}

}  // namespace stats
