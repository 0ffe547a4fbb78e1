// Round and course records of any bytes: decoded and encoded again they are the same
// bytes, texts never read beyond their capacity, and the plausibility test takes any.
// Input: the bytes of one record (cut or padded with zeros to the record size).
#include <cstring>

#include "data/course_file.h"
#include "data/round_file.h"
#include "fuzz/fuzz_check.h"

namespace {

template <typename Record>
Record Round_Trip(const uint8_t* data, size_t size) {
  uint8_t in[Record::kSize] = {};
  std::memcpy(in, data, size < Record::kSize ? size : Record::kSize);
  Record r;
  r.Decode(in);
  uint8_t out[Record::kSize];
  r.Encode(out);
  FUZZ_CHECK(std::memcmp(in, out, Record::kSize) == 0);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::RoundRecord round = Round_Trip<data::RoundRecord>(data, size);
  FUZZ_CHECK(round.CourseName.view().size() <= 45);
  FUZZ_CHECK(round.PlayerName.view().size() <= 32);
  for (int h = 1; h <= 18; ++h) FUZZ_CHECK(round.Spl[h].view().size() <= 5);
  (void)round.CashSpent.To_Double();
  (void)data::Real_To_Text(round.CourseRating, 5, 1);

  data::CourseRecord course = Round_Trip<data::CourseRecord>(data, size);
  (void)data::Check_Course_Record(course);
  return 0;
}
