// TALY's command line and the files it names.
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdio>

#include "data/settings_file.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/standard_options.h"
#include "stats/names.h"
#include "taly/taly.h"
#include "ui/messages.h"

namespace taly {

namespace {

bool Parse_Count(std::string_view text, int* out) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 1) return false;
  *out = v;
  return true;
}

bool Set_Mode(Options* out, Mode mode, const std::string& option, std::string* error) {
  if (out->mode != Mode::Screen && out->mode != mode) {
    *error = option + " cannot be combined with another command";
    return false;
  }
  out->mode = mode;
  return true;
}

void Say(const std::string& text) { std::fprintf(stderr, "taly: %s\n", platform::cp437::To_Locale(text).c_str()); }

// A file named on the command line: as given when it is there (or holds a directory part),
// else in the data path.
std::string Named_File(const std::string& name, const std::string& data_path) {
  if (name.find_first_of("/\\:") != std::string::npos || platform::dos::Exists(name)) return name;
  if (!data_path.empty() && platform::dos::Exists(data_path + name)) return data_path + name;
  return name;
}

}  // namespace

bool Parse_Options(const std::vector<std::string>& args, Options* out, std::string* error) {
  *out = Options{};
  stats::Filter& f = out->filter;
  bool files_only = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (files_only || arg.size() < 2 || arg[0] != '-') {
      out->round_files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      files_only = true;
      continue;
    }
    std::string value;
    bool has_value = false;
    if (std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      has_value = true;
    }
    auto take = [&](std::string* v) {
      if (has_value) {
        *v = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        *error = arg + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    auto plain = [&]() {
      if (has_value) *error = arg + " takes no value";
      return !has_value;
    };
    std::string v;
    if (arg == "--report") {
      if (!plain() || !Set_Mode(out, Mode::Report, arg, error)) return false;
    } else if (arg == "--handicap") {
      if (!plain() || !Set_Mode(out, Mode::Handicap, arg, error)) return false;
    } else if (arg == "--json") {
      if (!plain() || !Set_Mode(out, Mode::Json, arg, error)) return false;
    } else if (arg == "--html") {
      if (!plain() || !Set_Mode(out, Mode::Html, arg, error)) return false;
    } else if (arg == "--csv") {
      if (!take(&v) || !Set_Mode(out, Mode::Csv, arg, error)) return false;
      if (!stats::Csv_Table_Of(v, &out->table)) {
        *error = "--csv takes rounds, holes or courses, not " + v;
        return false;
      }
    } else if (arg == "--help" || arg == "-h") {
      if (!plain()) return false;
      out->mode = Mode::Help;
      return true;
    } else if (arg == "--version") {
      if (!plain()) return false;
      out->mode = Mode::Version;
      return true;
    } else if (arg == "--from" || arg == "--to") {
      if (!take(&v)) return false;
      long date = 0;
      if (!stats::Parse_Iso_Date(v, &date)) {
        *error = arg + " takes a date as YYYY-MM-DD, not " + v;
        return false;
      }
      (arg == "--from" ? f.from : f.to) = date;
    } else if (arg == "--course") {
      if (!take(&v)) return false;
      f.course = v;
    } else if (arg == "--tees") {
      if (!take(&v)) return false;
      if (v.size() != 1 || std::string_view("BWRbwr").find(v[0]) == std::string_view::npos) {
        *error = "--tees takes B, W or R, not " + v;
        return false;
      }
      f.tees = char(v[0] & ~0x20);
    } else if (arg == "--gender") {
      if (!take(&v)) return false;
      if (v.size() != 1 || std::string_view("MFmf").find(v[0]) == std::string_view::npos) {
        *error = "--gender takes M or F, not " + v;
        return false;
      }
      f.gender = char(v[0] & ~0x20);
    } else if (arg == "--holes") {
      if (!take(&v)) return false;
      if (v != "9" && v != "18") {
        *error = "--holes takes 9 or 18, not " + v;
        return false;
      }
      f.holes = v == "9" ? 9 : 18;
    } else if (arg == "--type") {
      if (!take(&v)) return false;
      f.play_type = stats::Play_Type_Of(v);
      if (f.play_type < 0) {
        *error = "--type takes league, practice, match or tournament, not " + v;
        return false;
      }
    } else if (arg == "--conditions") {
      if (!take(&v)) return false;
      f.conditions = stats::Conditions_Of(v);
      if (f.conditions < 0) {
        *error = "--conditions takes perfect, good, windy, wet, humid or soggy, not " + v;
        return false;
      }
    } else if (arg == "--last") {
      if (!take(&v)) return false;
      if (!Parse_Count(v, &f.last)) {
        *error = "--last takes a number of rounds, not " + v;
        return false;
      }
    } else if (arg == "--courses") {
      if (!take(&v)) return false;
      if (v.empty()) {
        *error = "--courses needs a course file";
        return false;
      }
      out->course_file = v;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  if (f.from && f.to && f.from > f.to) {
    *error = "--from is after --to";
    return false;
  }
  return true;
}

stats::Load_Options Files_Of(const Options& options, bool all_when_none) {
  stats::Load_Options l;
  l.data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  std::string course_file = data::Read_Setting(data::kPlgDef.Course_File_At_Start);
  if (course_file.empty()) course_file = "COURSE.DAT";
  if (!options.course_file.empty()) {
    l.course_file = Named_File(options.course_file, l.data_path);
    l.course_file_first = true;
  } else {
    l.course_file = l.data_path + course_file;
  }
  for (const std::string& f : options.round_files) l.round_files.push_back(Named_File(f, l.data_path));
  if (l.round_files.empty()) {
    if (all_when_none) {
      for (const platform::dos::Dir_Entry& e : platform::dos::Find_Files(l.data_path + "*.GLF", 0))
        l.round_files.push_back(l.data_path + e.name);
    } else {
      std::string round_file = data::Read_Setting(data::kPlgDef.Round_File);
      if (!round_file.empty()) l.round_files.push_back(l.data_path + round_file);
    }
  }
  return l;
}

int Say_Unreadable(const std::string& file, int error) {
  std::string why = ui::DOS_Error_Text(error);
  if (!why.empty() && why.back() == '.') why.pop_back();
  Say(file + ": cannot be read (" + why + ", DOS error " + std::to_string(error) + ")");
  return kUnreadable;
}

int Prepare(const Options& options, bool all_when_none, stats::Load_Options* files) {
  *files = Files_Of(options, all_when_none);
  if (files->round_files.empty()) {
    Say(all_when_none ? "no round file (*.GLF) in the data path" :
                        "no round file named, and PLG.DEF names none (line 4)");
    return kUnreadable;
  }
  if (!options.course_file.empty()) {
    platform::dos::File f;
    if (int e = f.Open(files->course_file, platform::dos::Mode::Read)) {
      return Say_Unreadable(files->course_file, e);
    }
  } else if (!files->course_file.empty() && !platform::dos::Exists(files->course_file)) {
    Say(files->course_file + ": not found; the rounds count without par and distance");
  }
  return kDone;
}


void Say_Read(const stats::Round_Set& set) {
  for (std::size_t i = 0; i < set.files.size(); ++i)
    if (int n = set.damaged_in_file[i])
      Say(set.files[i] + ": " + std::to_string(n) + (n == 1 ? " damaged record" : " damaged records") + " skipped");
  for (const std::string& name : set.missing_courses)
    Say("course not found: \"" + name + "\" (its rounds count without par and distance)");
  for (const std::string& note : set.notes) Say(note);
}

int Load(const Options& options, bool all_when_none, stats::Round_Set* set) {
  stats::Load_Options files;
  if (int e = Prepare(options, all_when_none, &files)) return e;
  std::string failed;
  if (int e = stats::Load_Round_Set(files, set, &failed)) return Say_Unreadable(failed, e);
  Say_Read(*set);
  return kDone;
}

std::string Usage_Text() {
  return "usage: taly                      the full-screen TALY\n"
         "       taly --report   [FILTERS] [FILE.GLF...]  figures and handicap as text\n"
         "       taly --handicap [FILTERS] [FILE.GLF...]  one line per round file\n"
         "       taly --csv rounds|holes|courses [FILTERS] [FILE.GLF...]\n"
         "       taly --json     [FILTERS] [FILE.GLF...]\n"
         "       taly --html     [FILTERS] [FILE.GLF...]  a report page to print or hand on\n"
         "       taly --help | --version\n"
         "filters: --from YYYY-MM-DD  --to YYYY-MM-DD  --course TEXT  --tees B|W|R\n"
         "         --gender M|F  --holes 9|18  --type league|practice|match|tournament\n"
         "         --conditions perfect|good|windy|wet|humid|soggy  --last N\n"
         "files:   --courses FILE.DAT; the round files default to PLG.DEF's round file\n"
         "         (--handicap: every round file of the data path), the course file to\n"
         "         PLG.DEF's course file in its data path\n"
         "exit codes: 0 done, 2 wrong usage, 3 a file that cannot be read\n";
}

int Main(const std::vector<std::string>& args) {
  std::setlocale(LC_CTYPE, "");
  Options options;
  std::string error;
  if (!Parse_Options(args, &options, &error)) {
    Say(error);
    std::fputs("try taly --help\n", stderr);
    return kUsage;
  }
  switch (options.mode) {
    case Mode::Help: std::fputs(Usage_Text().c_str(), stdout); return kDone;
    case Mode::Version: std::printf("taly (PARLEDGER for Linux) %s\n", std::string(platform::Version()).c_str()); return kDone;
    case Mode::Report: return Run_Report(options);
    case Mode::Handicap: return Run_Handicap(options);
    case Mode::Csv: return Run_Csv(options);
    case Mode::Json: return Run_Json(options);
    case Mode::Html: return Run_Html(options);
    case Mode::Screen: break;
  }
  if (!platform::Terminal_Available()) {
    Say("no terminal for the screen; the reports need an option, such as --report");
    std::fputs("try taly --help\n", stderr);
    return kUsage;
  }
  return Run_Screen(options);
}

}  // namespace taly
