// A program run as a benchmark runs it: without a terminal, in a folder, its standard output
// into a file; its wall time, peak memory and exit status.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Figures {
  double seconds = 0;
  long peak_kb = 0;
  int status = 0;
  bool Ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

inline Figures Run_Measured(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                            const std::filesystem::path& out_path) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  Figures f;
  rusage use{};
  ::wait4(pid, &f.status, 0, &use);
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.peak_kb = use.ru_maxrss;
  return f;
}

}  // namespace bench
