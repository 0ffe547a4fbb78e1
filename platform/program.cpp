/*
 * Wraps a program's body from start to exit code. Run_Main stores the arguments and directory,
 * runs the body and turns whatever it throws into a code and perhaps a message. Exit handlers then
 * run while the backend is still up, the backend is shut down, and the message is printed last,
 * once the screen has been given back.
 */
#include "platform/program.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/temporaries.h"

namespace platform {

namespace {
std::vector<std::function<void()>>& Handlers() {
  static std::vector<std::function<void()>> h;
  return h;
}
std::vector<std::string>& Args() {
  static std::vector<std::string> a;
  return a;
}
std::string& Dir() {
  static std::string d;
  return d;
}
bool g_keep_screen = false;
constexpr int kHeapOverflow = 203;  // the runtime's report for memory exhausted
constexpr int kInternalError = 255;
}  // namespace

void Add_Exit_Handler(std::function<void()> handler) { Handlers().push_back(std::move(handler)); }

void Run_Exit_Handlers() {
  auto& h = Handlers();
  while (!h.empty()) {
    // Removed before the call, so a handler that throws is not run again and one that adds another
    // handler can do so without disturbing the one running; the new one runs next.
    auto f = std::move(h.back());
    h.pop_back();
    try {
      f();
    } catch (...) {
    }
  }
}

void Keep_Screen_At_Exit(bool keep) { g_keep_screen = keep; }
bool Keep_Screen_At_Exit() { return g_keep_screen; }

const std::vector<std::string>& Arguments() { return Args(); }
const std::string& Program_Directory() { return Dir(); }

int Run_Main(int argc, char** argv, const std::function<int()>& body) {
  Args().assign(argv + 1, argv + argc);
  Prepare_Process();
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    // readlink writes no terminating zero, so the length comes from n. The final slash is kept:
    // /opt/x/prog gives /opt/x/.
    std::string p(buf, size_t(n));
    Dir() = p.substr(0, p.rfind('/') + 1);
  }
  int code = 0;
  int runtime_error = 0;
  std::string failure;  // any other exception: what it said
  try {
    code = body();
  } catch (const Halt_Request& h) {
    code = h.code;
  } catch (const Run_Time_Error& e) {
    code = runtime_error = e.code;
  } catch (const std::bad_alloc&) {
    code = runtime_error = kHeapOverflow;
  } catch (const std::exception& e) {
    failure = e.what();
    // A non-empty text is what marks the failure below, so an empty message must be replaced.
    if (failure.empty()) failure = "unexpected failure";
  } catch (...) {
    failure = "unexpected failure";
  }
  if (!failure.empty()) code = kInternalError;
  try {
    Run_Exit_Handlers();
  } catch (...) {
  }
  if (Backend_Started()) {
    try {
      Show_Screen();
      // A request to keep the screen is overridden after an error.
      Current_Backend().Shutdown(g_keep_screen && runtime_error == 0 && failure.empty());
    } catch (...) {
    }
  }
  std::fflush(stdout);
  if (runtime_error) std::fprintf(stderr, "Runtime error %d\n", runtime_error);
  if (!failure.empty()) std::fprintf(stderr, "Internal error: %s\n", failure.c_str());
  return code;
}

}  // namespace platform
