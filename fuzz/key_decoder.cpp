// The terminal key decoder on any bytes, in any pieces: it never hangs on what it holds.
// Input: [0] bit 0 UTF-8, bits 1-4 the size of the pieces, then the bytes typed.
#include <algorithm>

#include "fuzz/fuzz_check.h"
#include "platform/terminal_keys.h"

using platform::term_keys::Decoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Decoder d((data[0] & 1) != 0);
  // A few sequences a terminal description names, as the terminal backend defines them.
  d.Define("\x1bOA", platform::Key{0, 72});
  d.Define("\x1b[1;5D", platform::Key{0, 115});
  d.Define("\x1b[11~", platform::Key{0, 59});
  d.Define("\x7f", platform::Key{8, 14});
  const size_t piece = 1 + ((data[0] >> 1) & 15);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t keys = 0;
  while (!rest.empty()) {
    size_t n = std::min(piece, rest.size());
    d.Push(rest.substr(0, n));
    rest.remove_prefix(n);
    while (d.Take(false)) ++keys;
    // Something is left only while it may still become a key, and then a wait is asked for.
    FUZZ_CHECK(d.Empty() == (d.Wait_Ms(25) < 0));
  }
  // Once the wait has passed, whatever is held is decided: a Take that gives no key leaves
  // nothing behind (else the terminal backend would poll for ever).
  for (;;) {
    auto k = d.Take(true);
    if (!k) break;
    ++keys;
  }
  FUZZ_CHECK(d.Empty());
  FUZZ_CHECK(keys <= size);
  return 0;
}
