#include "launcher/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/safe_replace.h"
#include "data/settings_file.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/program.h"
#include "ui/help_files.h"
#include "ui/launch.h"

namespace launcher {

namespace {

constexpr int kTalyExitCode = 1;  // PLGRUN's way of asking for TALY
constexpr int kFailed = 1;

// Paths come from the environment and the file system: shown as the bytes they are.
void Say(const std::string& text) { std::fprintf(stderr, "plg: %s\n", text.c_str()); }

// Makes the directory and any missing parents (new ones private, as the XDG rules ask);
// "" or the reason it could not.
std::string Make_Directories(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return part + ": " + std::strerror(errno);
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dir + ": not a directory";
  return {};
}

// A program of the family beside plg; "" when it is not there.
std::string Beside(const std::string& name) {
  std::string path = platform::Program_Directory() + name;
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// The data directory with its PLG.DEF: made with both on the first start, which is said.
bool Prepare_Data_Directory(const std::string& dir) {
  std::string failed = Make_Directories(dir);
  if (!failed.empty()) {
    Say("cannot make the data directory " + failed);
    return false;
  }
  if (::chdir(dir.c_str()) != 0) {
    Say("cannot work in " + dir);
    return false;
  }
  if (data::Config_Exists()) return true;
  // In the new, empty directory the guide found is the one of the build or the installation.
  std::string guide = ui::Guide_Directory("");
  std::string viewer = data::Default_Viewer();
  data::Whole_File_Writer w;
  if (w.Open_Linux_Path(dir + std::string(data::kConfigFile)) != 0 ||
      w.Write(data::New_Config_Text("", guide, viewer)) != 0 || w.Commit() != 0) {
    Say("cannot write " + dir + std::string(data::kConfigFile));
    return false;
  }
  std::printf("plg: your data directory is %s\n", dir.c_str());
  std::printf("plg: the guide is %s, the viewer %s (lines 6 and 10 of its PLG.DEF)\n",
              (guide.empty() ? "not found" : guide.c_str()), viewer.c_str());
  std::fflush(stdout);
  return true;
}

bool Prepare_Demo(const std::string& home) {
  std::string failed = Make_Directories(home);
  if (!failed.empty()) {
    Say("cannot make the data directory " + failed);
    return false;
  }
  std::string make_demo = Beside("make_demo");
  if (make_demo.empty()) {
    Say("make_demo is not beside plg in " + platform::Program_Directory());
    return false;
  }
  std::string dir = home + "demo/";
  int code = 0;
  if (platform::dos::Exec_Program(make_demo, {dir}, &code) != 0 || code != 0) {
    Say("make_demo could not write the demo directory " + dir);
    return false;
  }
  if (::chdir(dir.c_str()) != 0) {
    Say("cannot work in " + dir);
    return false;
  }
  return true;
}

}  // namespace

std::string Data_Home(const std::string& xdg_data_home, const std::string& home) {
  std::string base;
  if (!xdg_data_home.empty() && xdg_data_home[0] == '/') base = xdg_data_home;
  else if (!home.empty() && home[0] == '/') base = home + (home.back() == '/' ? "" : "/") + ".local/share";
  else return {};
  if (base.back() != '/') base += '/';
  return base + "parledger/";
}

Command Parse_Command(const std::vector<std::string>& args) {
  Command c;
  bool options = true;
  for (const std::string& a : args) {
    if (options && a == "--") options = false;
    if (options && a == "--demo") {
      c.demo = true;
      continue;
    }
    c.plgrun_args.push_back(a);
  }
  return c;
}

int Run(const Command& command) {
  std::string plgrun = Beside("plgrun");
  if (plgrun.empty()) {
    Say("plgrun is not beside plg in " + platform::Program_Directory());
    return kFailed;
  }
  if (command.demo || !data::Config_Exists()) {
    std::string home = Data_Home(platform::dos::Get_Env("XDG_DATA_HOME"), platform::dos::Get_Env("HOME"));
    if (home.empty()) {
      Say("no PLG.DEF here, and neither XDG_DATA_HOME nor HOME names a directory for the data");
      return kFailed;
    }
    if (!(command.demo ? Prepare_Demo(home) : Prepare_Data_Directory(home))) return kFailed;
  }
  for (;;) {
    int code = 0;
    int error = platform::dos::Exec_Program(plgrun, command.plgrun_args, &code);
    if (error != 0) {
      Say("cannot start " + plgrun + ": " + ui::Start_Error_Text(error));
      return kFailed;
    }
    if (code != kTalyExitCode) return code;
    std::string taly = Beside("taly");
    error = taly.empty() ? 2 : platform::dos::Exec_Program(taly, {}, &code);
    if (error != 0) Say("cannot start taly: " + ui::Start_Error_Text(error));
  }
}

}  // namespace launcher
