// TALY's command line and the files it names.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <iterator>
#include <utility>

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

// The whole text must be a number of at least 1: "5x" stops short of the end, "0" and "-3" are too
// small, and an overflow sets ec. On failure out keeps its old value.
bool Parse_Count(std::string_view text, int* out) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 1) return false;
  *out = v;
  return true;
}

// Screen doubles as "no command chosen yet". Repeating a command is accepted, so --json --json
// passes, but --json --html fails.
bool Set_Mode(Options* out, Mode mode, const std::string& option, std::string* error) {
  if (out->mode != Mode::Screen && out->mode != mode) {
    *error = option + " cannot be combined with another command";
    return false;
  }
  out->mode = mode;
  return true;
}

// Messages are held in code page 437 and converted for the terminal here. Going to stderr keeps
// them out of a report sent to a file.
void Say(const std::string& text) { std::fprintf(stderr, "taly: %s\n", platform::cp437::To_Locale(text).c_str()); }

// A file named on the command line: as given when it is there (or holds a directory part),
// else in the data path.
std::string Named_File(const std::string& name, const std::string& data_path) {
  // A name with a directory part is returned without looking for it, so the data path is not tried
  // for it.
  if (name.find_first_of("/\\:") != std::string::npos || platform::dos::Exists(name)) return name;
  // The path and the name are joined as they are, so data_path must already end in a separator.
  if (!data_path.empty() && platform::dos::Exists(data_path + name)) return data_path + name;
  // Found in neither place: the name goes back as typed, so that a later error message shows what
  // the user wrote.
  return name;
}

// One option as typed: its name (cut at '=' for a long option), the value after '=', and
// the way to the words that follow it.
struct Option_Words {
  const std::vector<std::string>& args;
  // This is the parser's own loop index. Take moves it on when it uses the next word, which keeps
  // that word from being read again as an option or a file.
  std::size_t& i;
  std::string name;
  std::string value;
  bool has_value = false;
  std::string* error;

  // The option's value: after '=', else the next word.
  bool Take(std::string* v) {
    // has_value tells "--course=" from "--course": the first gives an empty value, the second
    // takes the next word.
    if (has_value) {
      *v = value;
      return true;
    }
    if (i + 1 >= args.size()) {
      *error = name + " needs a value";
      return false;
    }
    *v = args[++i];
    return true;
  }

  // An option that takes no value.
  bool Plain() {
    if (has_value) *error = name + " takes no value";
    return !has_value;
  }
};

// What the command line does after an option: go on, stop (help and version need no more), or
// fail with the error set.
enum class Parsed { Next, Stop, Failed };

// For calls that have already set the error when they return false.
Parsed Next_If(bool ok) { return ok ? Parsed::Next : Parsed::Failed; }

Parsed Failed_With(std::string* error, std::string text) {
  *error = std::move(text);
  return Parsed::Failed;
}

// With the mode as a template argument, each command becomes a function of its own that fits the
// pointer in kOptions. Plain runs first, so a stray value fails before the mode is changed.
template <Mode mode>
Parsed Parse_Mode(Option_Words& w, Options* out) {
  return Next_If(w.Plain() && Set_Mode(out, mode, w.name, w.error));
}

// Sets the mode directly, past the check in Set_Mode, so --help wins over a command given before
// it. Stop then leaves the rest of the line unread.
template <Mode mode>
Parsed Parse_Info(Option_Words& w, Options* out) {
  if (!w.Plain()) return Parsed::Failed;
  out->mode = mode;
  return Parsed::Stop;
}

Parsed Parse_Csv(Option_Words& w, Options* out) {
  std::string v;
  if (!w.Take(&v) || !Set_Mode(out, Mode::Csv, w.name, w.error)) return Parsed::Failed;
  if (!stats::Csv_Table_Of(v, &out->table)) return Failed_With(w.error, "--csv takes rounds, holes or courses, not " + v);
  return Parsed::Next;
}

// Serves both --from and --to; the option's name picks the field. The date is stored only once it
// has parsed.
Parsed Parse_Date(Option_Words& w, Options* out) {
  std::string v;
  if (!w.Take(&v)) return Parsed::Failed;
  long date = 0;
  if (!stats::Parse_Iso_Date(v, &date)) return Failed_With(w.error, w.name + " takes a date as YYYY-MM-DD, not " + v);
  (w.name == "--from" ? out->filter.from : out->filter.to) = date;
  return Parsed::Next;
}

Parsed Parse_Course(Option_Words& w, Options* out) { return Next_If(w.Take(&out->filter.course)); }

// A one-letter value out of letters, upper-cased.
Parsed Parse_Letter(Option_Words& w, std::string_view letters, const char* expected, char* out) {
  std::string v;
  if (!w.Take(&v)) return Parsed::Failed;
  // The length is tested first, so v[0] is read only when there is exactly one letter. Clearing
  // bit 0x20 below upper-cases ASCII: 'b' (0x62) becomes 'B' (0x42), and 'B' stays as it is.
  if (v.size() != 1 || letters.find(v[0]) == std::string_view::npos)
    return Failed_With(w.error, w.name + " takes " + expected + ", not " + v);
  *out = char(v[0] & ~0x20);
  return Parsed::Next;
}

Parsed Parse_Tees(Option_Words& w, Options* out) { return Parse_Letter(w, "BWRbwr", "B, W or R", &out->filter.tees); }

Parsed Parse_Gender(Option_Words& w, Options* out) { return Parse_Letter(w, "MFmf", "M or F", &out->filter.gender); }

Parsed Parse_Holes(Option_Words& w, Options* out) {
  std::string v;
  if (!w.Take(&v)) return Parsed::Failed;
  // Compared as text, so "09" is refused although it is the same number.
  if (v != "9" && v != "18") return Failed_With(w.error, "--holes takes 9 or 18, not " + v);
  out->filter.holes = v == "9" ? 9 : 18;
  return Parsed::Next;
}

// A value named by a word, its number out of of(); the words it takes said when there is none.
Parsed Parse_Word(Option_Words& w, int (*of)(std::string_view), const char* words, int* out) {
  std::string v;
  if (!w.Take(&v)) return Parsed::Failed;
  *out = of(v);
  // The lookup marks an unknown word with a negative number. It is already in the options by then,
  // but the failure ends the parsing.
  if (*out < 0) return Failed_With(w.error, w.name + " takes " + words + ", not " + v);
  return Parsed::Next;
}

Parsed Parse_Type(Option_Words& w, Options* out) {
  return Parse_Word(w, stats::Play_Type_Of, "league, practice, match or tournament", &out->filter.play_type);
}

Parsed Parse_Conditions(Option_Words& w, Options* out) {
  return Parse_Word(w, stats::Conditions_Of, "perfect, good, windy, wet, humid or soggy", &out->filter.conditions);
}

Parsed Parse_Last(Option_Words& w, Options* out) {
  std::string v;
  if (!w.Take(&v)) return Parsed::Failed;
  if (!Parse_Count(v, &out->filter.last)) return Failed_With(w.error, "--last takes a number of rounds, not " + v);
  return Parsed::Next;
}

Parsed Parse_Course_File(Option_Words& w, Options* out) {
  std::string v;
  if (!w.Take(&v)) return Parsed::Failed;
  // Reached with "--courses=". An empty course_file means "not named" to Files_Of and Prepare, so
  // it cannot be accepted as a value.
  if (v.empty()) return Failed_With(w.error, "--courses needs a course file");
  out->course_file = v;
  return Parsed::Next;
}

struct Option_Parser {
  std::string_view name;
  Parsed (*parse)(Option_Words&, Options*);
};

// Names are matched whole, dashes included. A new option needs a row here and a function with this
// signature; Usage_Text is kept in step by hand.
constexpr Option_Parser kOptions[] = {
    {"--report", Parse_Mode<Mode::Report>},
    {"--handicap", Parse_Mode<Mode::Handicap>},
    {"--json", Parse_Mode<Mode::Json>},
    {"--html", Parse_Mode<Mode::Html>},
    {"--csv", Parse_Csv},
    {"--help", Parse_Info<Mode::Help>},
    {"-h", Parse_Info<Mode::Help>},
    {"--version", Parse_Info<Mode::Version>},
    {"--from", Parse_Date},
    {"--to", Parse_Date},
    {"--course", Parse_Course},
    {"--tees", Parse_Tees},
    {"--gender", Parse_Gender},
    {"--holes", Parse_Holes},
    {"--type", Parse_Type},
    {"--conditions", Parse_Conditions},
    {"--last", Parse_Last},
    {"--courses", Parse_Course_File},
};

// The option at args[i], its name split from a value given as --name=value.
Option_Words Words_At(const std::vector<std::string>& args, std::size_t& i, std::string* error) {
  Option_Words w{args, i, args[i], {}, false, error};
  // Only names starting with "--" are split, at the first '=': "--course=a=b" gives the value
  // "a=b". A word such as "-h=1" stays whole and ends up as an unknown option.
  if (std::size_t eq = w.name.find('='); eq != std::string::npos && w.name.rfind("--", 0) == 0) {
    // The value must be copied out before the name is cut, since both come from the same string.
    w.value = w.name.substr(eq + 1);
    w.name.resize(eq);
    w.has_value = true;
  }
  return w;
}

}  // namespace

// Starts from default options and goes through the words once; files and options may be mixed.
// When it returns false, error holds the reason and out may be partly filled.
bool Parse_Options(const std::vector<std::string>& args, Options* out, std::string* error) {
  *out = Options{};
  bool files_only = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty word and a lone "-" count as file names too, being shorter than two characters.
    if (files_only || arg.size() < 2 || arg[0] != '-') {
      out->round_files.push_back(arg);
      continue;
    }
    // Everything after "--" is a file, which allows names that begin with a dash.
    if (arg == "--") {
      files_only = true;
      continue;
    }
    Option_Words w = Words_At(args, i, error);
    const Option_Parser* option =
        std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option_Parser& o) { return o.name == w.name; });
    if (option == std::end(kOptions)) {
      *error = "unknown option " + w.name;
      return false;
    }
    switch (option->parse(w, out)) {
      case Parsed::Next: break;
      // Returns at once, so the date check below does not apply to help and version.
      case Parsed::Stop: return true;
      case Parsed::Failed: return false;
    }
  }
  const stats::Filter& f = out->filter;
  // A zero date means that end is open, so the order matters only when both are set. Equal dates
  // pass and select a single day.
  if (f.from && f.to && f.from > f.to) {
    *error = "--from is after --to";
    return false;
  }
  return true;
}

// Combines the command line with the settings, the command line coming first. all_when_none
// decides what no named round file means: every *.GLF in the data path, or the one file in the
// settings.
stats::Load_Options Files_Of(const Options& options, bool all_when_none) {
  stats::Load_Options l;
  l.data_path = data::Read_Setting(data::kPlgDef.Data_Path);
  std::string course_file = data::Read_Setting(data::kPlgDef.Course_File_At_Start);
  if (course_file.empty()) course_file = "COURSE.DAT";
  if (!options.course_file.empty()) {
    l.course_file = Named_File(options.course_file, l.data_path);
    // Set only for a course file named by the user; the one from the settings leaves the default.
    l.course_file_first = true;
  } else {
    l.course_file = l.data_path + course_file;
  }
  for (const std::string& f : options.round_files) l.round_files.push_back(Named_File(f, l.data_path));
  if (l.round_files.empty()) {
    if (all_when_none) {
      // The entries carry bare names, so the data path is put in front again.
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
  // The text goes inside brackets with a comma after it, so its closing full stop is dropped.
  if (!why.empty() && why.back() == '.') why.pop_back();
  Say(file + ": cannot be read (" + why + ", DOS error " + std::to_string(error) + ")");
  return kUnreadable;
}

// Picks the files and checks them before anything is loaded. Any result other than kDone has
// already been reported, and callers return it as the exit code.
int Prepare(const Options& options, bool all_when_none, stats::Load_Options* files) {
  *files = Files_Of(options, all_when_none);
  if (files->round_files.empty()) {
    Say(all_when_none ? "no round file (*.GLF) in the data path" :
                        "no round file named, and PLG.DEF names none (line 4)");
    return kUnreadable;
  }
  // A course file the user named must open, or the run ends; opening it also yields the DOS error
  // number for the message. A missing default course file only brings a warning, as rounds can be
  // counted without it.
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


// Reports what a successful load had to leave out. These are warnings and do not change the exit
// code. damaged_in_file has one count for each entry of set.files, at the same index.
void Say_Read(const stats::Round_Set& set) {
  for (std::size_t i = 0; i < set.files.size(); ++i)
    if (int n = set.damaged_in_file[i])
      Say(set.files[i] + ": " + std::to_string(n) + (n == 1 ? " damaged record" : " damaged records") + " skipped");
  for (const std::string& name : set.missing_courses)
    Say("course not found: \"" + name + "\" (its rounds count without par and distance)");
  for (const std::string& note : set.notes) Say(note);
}

// Chooses and checks the files, then hands over to the overload below, which takes a ready list.
int Load(const Options& options, bool all_when_none, stats::Round_Set* set) {
  stats::Load_Options files;
  if (int e = Prepare(options, all_when_none, &files)) return e;
  return Load(files, set);
}

int Load(const stats::Load_Options& files, stats::Round_Set* set) {
  std::string failed;
  // The loader names the file it stopped at, so the message can point to it among several.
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
  // Must come before the first Say, which converts to the locale's characters. Only the character
  // type is set, so numbers keep the decimal point whatever the user's language.
  std::setlocale(LC_CTYPE, "");
  Options options;
  std::string error;
  if (!Parse_Options(args, &options, &error)) {
    Say(error);
    std::fputs("try taly --help\n", stderr);
    return kUsage;
  }
  // The text commands return from here, so they also work without a terminal, in a pipe or a
  // script. Only the screen goes on to the check below.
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
