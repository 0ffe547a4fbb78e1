// The PC speaker. Tones keep their durations; the sound itself is silent on a terminal.
#pragma once

namespace platform {

void Sound(int hz);
void No_Sound();
// Rings the terminal bell.
void Bell();

}  // namespace platform
