#include "data/course_file.h"


namespace data {

namespace o = course_offsets;

void CourseRecord::Encode(uint8_t* out) const {
  Name.Encode(out + o::Name);
  Comments.Encode(out + o::Comments);
  for (int h = 1; h <= 18; ++h) {
    le::Put_U16(out + o::BlueDistance + 2 * (h - 1), BlueDistance[h]);
    le::Put_U16(out + o::WhiteDistance + 2 * (h - 1), WhiteDistance[h]);
    le::Put_U16(out + o::RedDistance + 2 * (h - 1), RedDistance[h]);
    le::Put_U16(out + o::MensPar + 2 * (h - 1), MensPar[h]);
    le::Put_U16(out + o::LadiesPar + 2 * (h - 1), LadiesPar[h]);
  }
  for (int i = 1; i <= 5; ++i) {
    le::Put_U16(out + o::OutTotals + 2 * (i - 1), OutTotals[i]);
    le::Put_U16(out + o::InTotals + 2 * (i - 1), InTotals[i]);
  }
  for (int i = 1; i <= 6; ++i) Ratings[i].Encode(out + o::Ratings + 6 * (i - 1));
  for (int i = 1; i <= 3; ++i) le::Put_U16(out + o::Slopes + 2 * (i - 1), Slopes[i]);
  le::Put_U16(out + o::TimesAccessed, TimesAccessed);
}

void CourseRecord::Decode(const uint8_t* in) {
  Name.Decode(in + o::Name);
  Comments.Decode(in + o::Comments);
  for (int h = 1; h <= 18; ++h) {
    BlueDistance[h] = le::U16(in + o::BlueDistance + 2 * (h - 1));
    WhiteDistance[h] = le::U16(in + o::WhiteDistance + 2 * (h - 1));
    RedDistance[h] = le::U16(in + o::RedDistance + 2 * (h - 1));
    MensPar[h] = le::U16(in + o::MensPar + 2 * (h - 1));
    LadiesPar[h] = le::U16(in + o::LadiesPar + 2 * (h - 1));
  }
  for (int i = 1; i <= 5; ++i) {
    OutTotals[i] = le::U16(in + o::OutTotals + 2 * (i - 1));
    InTotals[i] = le::U16(in + o::InTotals + 2 * (i - 1));
  }
  for (int i = 1; i <= 6; ++i) Ratings[i].Decode(in + o::Ratings + 6 * (i - 1));
  for (int i = 1; i <= 3; ++i) Slopes[i] = le::U16(in + o::Slopes + 2 * (i - 1));
  TimesAccessed = le::U16(in + o::TimesAccessed);
}

void Total_Course(CourseRecord& r) {
  for (int i = 1; i <= 5; ++i) {
    r.OutTotals[i] = 0;
    r.InTotals[i] = 0;
  }
  for (int h = 1; h <= 18; ++h) {
    auto& t = h <= 9 ? r.OutTotals : r.InTotals;
    t[1] = uint16_t(t[1] + r.BlueDistance[h]);
    t[2] = uint16_t(t[2] + r.WhiteDistance[h]);
    t[3] = uint16_t(t[3] + r.RedDistance[h]);
    t[4] = uint16_t(t[4] + r.MensPar[h]);
    t[5] = uint16_t(t[5] + r.LadiesPar[h]);
  }
}

bool Check_Course_Record(const CourseRecord& r) {
  if (r.TimesAccessed > 10000) return false;
  for (char c : r.Name.view()) {
    uint8_t u = uint8_t(c);
    if (u < 32 || u > 126) return false;
  }
  return true;
}

}  // namespace data
