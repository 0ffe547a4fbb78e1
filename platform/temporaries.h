// The hidden temporary files of the writers, known to the whole process, so that no way out
// the program can catch leaves one behind: a signal that ends the program removes them, and
// those of a writer that was killed outright are removed by the next program that starts in
// their directory.
//
// A temporary file's name is "." + the name it will replace + ".~" + the writer's pid in hex +
// "." + a number in hex. Its writer holds an flock on it while the file is open.
#pragma once
#include <signal.h>

#include <string>

namespace platform {

// Marks the temporary files of this process in their names (between the target's name and
// the writer's pid).
inline constexpr const char kTemporaryMark[] = ".~";

// The hidden temporary name for target (a Linux path) in target's directory, for this process;
// serial makes it unique within the process.
std::string Temporary_Name(const std::string& target, unsigned serial);
// The directory part of a Linux path: "." when there is none, "/" for a file at the root.
std::string Directory_Of(const std::string& path);

// Registers a temporary file (a Linux path) to be removed when a signal ends the program.
// Returns the entry, or -1 when the table is full (or the path too long).
int Register_Temporary(const std::string& path);
// The file was committed (renamed) or removed: forgets the entry.
void Forget_Temporary(int entry);
// Removes the temporary file of the entry now; when it cannot be removed (its directory is
// gone for the moment: a medium pulled out), it stays registered and is tried again later.
void Remove_Temporary(int entry);
// Tries again the removals that failed.
void Retry_Failed_Removals();

// Removes every registered temporary file. Safe in a signal handler.
void Remove_Temporaries_From_Handler();

// Removes the hidden temporary files in directory (a Linux path; "" is the current one) whose
// writing process is gone: a name of the form above, a regular file of this user, its pid not
// running, and no lock on it. Every writer calls it for its directory before it starts; a
// directory is read once in a process (at its first write there).
void Remove_Stale_Temporaries(const std::string& directory);

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT back from Hold to Release (or the end of the
// object); a signal that came meanwhile takes effect at the release.
class Held_Signals {
 public:
  Held_Signals() = default;
  ~Held_Signals() { Release(); }
  Held_Signals(const Held_Signals&) = delete;
  Held_Signals& operator=(const Held_Signals&) = delete;
  void Hold();
  void Release();

 private:
  bool held_ = false;
  sigset_t before_{};
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the registered temporaries, then end the
// program as they would have.
void Remove_Temporaries_On_Signals();

// What every program does first: a write past the file-size limit fails as a full disk does
// (instead of killing the program half way through a file), SIGINT, SIGTERM, SIGHUP and
// SIGQUIT remove the temporaries before they end the program (the terminal backend's handlers
// do the same), and the stale temporaries of the current directory are removed.
void Prepare_Process();

}  // namespace platform
