// Packed-screen expansion of any stream into an image of any size: nothing is written
// beyond the image.
// Input: [0..1] the image size in bytes (little-endian), then the packed stream.
#include <vector>

#include "fuzz/fuzz_check.h"
#include "ui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const bool ready = [] {
    ui::Reset_Palette();
    return true;
  }();
  (void)ready;
  size_t image_size = size_t(data[0] | data[1] << 8);
  // A guard after the image shows any write past its end.
  std::vector<uint8_t> image(image_size + 16, 0xA5);
  std::vector<uint8_t> packed(data + 2, data + size);  // its own block, so reads past it are seen
  ui::Expand_Screen(packed.data(), image.data(), packed.size(), image_size);
  for (size_t i = image_size; i < image.size(); ++i) FUZZ_CHECK(image[i] == 0xA5);
  return 0;
}
