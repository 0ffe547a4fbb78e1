/*
 * Runs shares on threads, falling back to the calling thread, and picks a modest thread count.
 */
#include "platform/parallel.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

void In_Parallel(int threads, const std::function<void(int)>& work) {
  std::exception_ptr first_error;
  std::mutex error_lock;
  auto share = [&](int t) {
    try {
      work(t);
    } catch (...) {
      // An exception leaving a thread's function would terminate the process, so it is kept for
      // the caller.
      std::lock_guard<std::mutex> hold(error_lock);
      if (!first_error) first_error = std::current_exception();
    }
  };
  std::vector<std::thread> started;
  std::vector<int> here = {0};
  for (int t = 1; t < threads; ++t) {
    try {
      started.emplace_back(share, t);
    } catch (const std::system_error&) {
      here.push_back(t);
    }
  }
  for (int t : here) share(t);
  // Joining comes before rethrowing because the threads use this function's locals by reference.
  for (std::thread& th : started) th.join();
  if (first_error) std::rethrow_exception(first_error);
}

int Worker_Count() {
  const unsigned cores = std::thread::hardware_concurrency();
  // A count of 0 means unknown and gives 1; 3 gives 3, and 8 gives 4.
  return cores >= 4 ? 4 : cores >= 2 ? int(cores) : 1;
}

}  // namespace platform
