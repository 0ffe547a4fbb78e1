// The six-byte real's text conversions on any text and any six bytes.
// Input: [0] what to do, then its text or bytes.
//   0: Text_To_Real, 1: Repair_Text_To_Real, else Real_To_Text and Real_Ten_Digits of
//   the six bytes that follow, in the width and decimals of the two bytes after them.
#include <cmath>
#include <cstring>
#include <string_view>

#include "data/six_byte_real.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      int error = -1;
      double v = data::Text_To_Real(text, &error);
      FUZZ_CHECK(error >= 0 && size_t(error) <= text.size() + 1);
      FUZZ_CHECK(std::isfinite(v));
      if (error != 0) FUZZ_CHECK(v == 0);
      FUZZ_CHECK(std::fabs(v) <= data::Real_Max());
      break;
    }
    case 1: {
      bool out_of_range = false;
      std::string repaired;
      double v = data::Repair_Text_To_Real(text, &out_of_range, &repaired);
      FUZZ_CHECK(std::isfinite(v));
      if (out_of_range) {
        FUZZ_CHECK(v == 0);
      } else {
        // The value is that of the mended text, or 0 where mending gave up (a text that
        // ends in E or a sign).
        int error = -1;
        double again = data::Text_To_Real(repaired, &error);
        FUZZ_CHECK(v == (error == 0 ? again : 0.0));
        if (error != 0) FUZZ_CHECK(size_t(error) == repaired.size() + 1);
      }
      break;
    }
    default: {
      uint8_t six[6] = {};
      std::memcpy(six, data + 1, size - 1 < 6 ? size - 1 : 6);
      data::SixByteReal r = data::SixByteReal::From_Bytes(six);
      int width = size > 7 ? int(data[7]) - 20 : 10;
      int decimals = size > 8 ? int(int8_t(data[8])) : 2;
      std::string t = data::Real_To_Text(r, width, decimals);
      FUZZ_CHECK(int(t.size()) >= width);
      for (char c : t) FUZZ_CHECK(c > 32 - 1 && c < 127);
      double ten = data::Real_Ten_Digits(r.To_Double());
      FUZZ_CHECK(std::isfinite(ten));
      break;
    }
  }
  return 0;
}
