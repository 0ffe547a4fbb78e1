/*
 * Forwards each speaker call to whichever backend is current at that moment.
 */
#include "platform/speaker.h"

#include "platform/backend.h"

namespace platform {

void Sound(int hz) { Current_Backend().Sound(hz); }
void No_Sound() { Current_Backend().No_Sound(); }
void Bell() { Current_Backend().Bell(); }

}  // namespace platform
