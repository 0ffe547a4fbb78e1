// Work shared among threads.
#pragma once
#include <functional>

namespace platform {

// Runs work(t) for t = 0 .. threads - 1, each on a thread of its own (the first on this one),
// and returns when all are done; a share whose thread cannot be started is done here. The
// shares must not depend on each other, so that the result is the same whichever runs first.
// What a share throws is thrown here (the first, after every share has ended).
void In_Parallel(int threads, const std::function<void(int)>& work);

// How many threads to share work among: up to four, as the processors allow.
int Worker_Count();

}  // namespace platform
