// The standard run-time error report and program ends.
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A failure that ends the program with "Runtime error N" and exit code N.
struct Run_Time_Error : std::runtime_error {
  int code;
  explicit Run_Time_Error(int c) : std::runtime_error("Runtime error " + std::to_string(c)), code(c) {}
};

// A request to end the program with an exit code (the exit handlers still run).
struct Halt_Request {
  int code;
};

[[noreturn]] void Run_Time_Failure(int dos_code);
[[noreturn]] void Halt(int code);

// DOS error numbers used by the run-time reports.
namespace doserr {
constexpr int FileNotFound = 2, PathNotFound = 3, TooManyFiles = 4, AccessDenied = 5, InvalidHandle = 6,
              InvalidDrive = 15, DiskRead = 100, DiskWrite = 101, FileNotOpen = 103, WriteProtected = 150,
              DriveNotReady = 152;
}
// errno -> DOS error number.
int Dos_Error_From_Errno(int err);

}  // namespace platform
