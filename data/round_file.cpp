/*
 * Converts a round between its fields and a fixed 366-byte slot, and reads, writes and checks such
 * slots in a file. Encode and Decode mirror each other over the same offsets, so a change to one
 * needs the same change in the other. Both writing entry points take a Write_Lock and then go
 * through Write_Locked, which chooses between creating the file, filling one without a whole slot,
 * and writing at slot n. Reading and checking take no lock. Rounds count from 1 because slot 0 is
 * reserved.
 */
#include "data/round_file.h"

#include <sys/stat.h>

#include <string>

#include "data/record_file.h"
#include "data/safe_replace.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace data {

namespace o = round_offsets;

void RoundRecord::Encode(uint8_t* out) const {
  CourseName.Encode(out + o::CourseName);
  CourseFile.Encode(out + o::CourseFile);
  DatePlayed.Encode(out + o::DatePlayed);
  out[o::HolesPlayed] = HolesPlayed;
  PlayerName.Encode(out + o::PlayerName);
  out[o::Gender] = uint8_t(Gender);
  out[o::Tees] = uint8_t(Tees);
  out[o::AdjustedScore] = AdjustedScore;
  le::Put_U16(out + o::Conditions, Conditions);
  le::Put_U16(out + o::Temperature, Temperature);
  le::Put_U16(out + o::PlayType, PlayType);
  for (int h = 1; h <= 18; ++h) {
    // Arrays indexed from 1 go to offset + index - 1: Gross[18] lands on byte 109 + 17 = 126, just
    // before Putts at 127.
    out[o::Gross + h - 1] = Gross[h];
    out[o::Putts + h - 1] = Putts[h];
    out[o::Regulation + h - 1] = Regulation[h];
    out[o::Fairway + h - 1] = Fairway[h];
    // Spl[18] starts at 182 + 6 * 17 = 284 and ends at 289, just before TotalGross at 290.
    Spl[h].Encode(out + o::Spl + 6 * (h - 1));
  }
  out[o::LongForm] = LongForm;
  out[o::TotalGross] = TotalGross;
  out[o::TotalPutts] = TotalPutts;
  out[o::TotalFairways] = TotalFairways;
  out[o::TotalRegulations] = TotalRegulations;
  CashSpent.Encode(out + o::CashSpent);
  BetsWonLost.Encode(out + o::BetsWonLost);
  HoursPlayed.Encode(out + o::HoursPlayed);
  CourseRating.Encode(out + o::CourseRating);
  out[o::Slope] = Slope;
  // This array is indexed from 0, so nothing is subtracted; its 11 counters fill bytes 319 to 329.
  for (int i = 0; i <= 10; ++i) out[o::Scoring + i] = Scoring[i];
  for (int i = 1; i <= 4; ++i) {
    le::Put_I16(out + o::ParStrokes + 2 * (i - 1), ParStrokes[i]);
    le::Put_I16(out + o::ParOverUnder + 2 * (i - 1), ParOverUnder[i]);
    le::Put_I16(out + o::ParPutts + 2 * (i - 1), ParPutts[i]);
  }
  for (int i = 1; i <= 2; ++i) {
    out[o::Par3Count + i - 1] = Par3Count[i];
    out[o::Par4Count + i - 1] = Par4Count[i];
    out[o::Par5Count + i - 1] = Par5Count[i];
  }
  le::Put_I16(out + o::Par3Distance, Par3Distance);
  le::Put_I16(out + o::Par4Distance, Par4Distance);
  le::Put_I16(out + o::Par5Distance, Par5Distance);
}

// Takes the bytes as they are, without range checks; a caller that needs a plausible round must
// test the fields itself, as Check_Round_File does.
void RoundRecord::Decode(const uint8_t* in) {
  CourseName.Decode(in + o::CourseName);
  CourseFile.Decode(in + o::CourseFile);
  DatePlayed.Decode(in + o::DatePlayed);
  HolesPlayed = in[o::HolesPlayed];
  PlayerName.Decode(in + o::PlayerName);
  Gender = char(in[o::Gender]);
  Tees = char(in[o::Tees]);
  AdjustedScore = in[o::AdjustedScore];
  Conditions = le::U16(in + o::Conditions);
  Temperature = le::U16(in + o::Temperature);
  PlayType = le::U16(in + o::PlayType);
  for (int h = 1; h <= 18; ++h) {
    Gross[h] = in[o::Gross + h - 1];
    Putts[h] = in[o::Putts + h - 1];
    Regulation[h] = in[o::Regulation + h - 1];
    Fairway[h] = in[o::Fairway + h - 1];
    Spl[h].Decode(in + o::Spl + 6 * (h - 1));
  }
  LongForm = in[o::LongForm];
  TotalGross = in[o::TotalGross];
  TotalPutts = in[o::TotalPutts];
  TotalFairways = in[o::TotalFairways];
  TotalRegulations = in[o::TotalRegulations];
  CashSpent.Decode(in + o::CashSpent);
  BetsWonLost.Decode(in + o::BetsWonLost);
  HoursPlayed.Decode(in + o::HoursPlayed);
  CourseRating.Decode(in + o::CourseRating);
  Slope = in[o::Slope];
  for (int i = 0; i <= 10; ++i) Scoring[i] = in[o::Scoring + i];
  for (int i = 1; i <= 4; ++i) {
    ParStrokes[i] = le::I16(in + o::ParStrokes + 2 * (i - 1));
    ParOverUnder[i] = le::I16(in + o::ParOverUnder + 2 * (i - 1));
    ParPutts[i] = le::I16(in + o::ParPutts + 2 * (i - 1));
  }
  for (int i = 1; i <= 2; ++i) {
    Par3Count[i] = in[o::Par3Count + i - 1];
    Par4Count[i] = in[o::Par4Count + i - 1];
    Par5Count[i] = in[o::Par5Count + i - 1];
  }
  Par3Distance = le::I16(in + o::Par3Distance);
  Par4Distance = le::I16(in + o::Par4Distance);
  Par5Distance = le::I16(in + o::Par5Distance);
}

// ---- the round file ----

namespace {
using platform::dos::File;
using platform::dos::Mode;
constexpr std::size_t kSlot = RoundRecord::kSize;

// Something (a file, or anything else) is there under the name.
bool Name_Taken(std::string_view path) {
  int err = 0;
  std::string p = platform::dos::Resolve_Path(path, &err);
  struct stat st;
  // A name that does not resolve counts as free, so Write_Locked goes on to Create and a failure
  // there is thrown.
  return err == 0 && !p.empty() && ::stat(p.c_str(), &st) == 0;
}
}  // namespace

int Round_Count(std::string_view path) { return detail::Record_Count(path, kSlot); }

bool Read_Round(std::string_view path, int n, RoundRecord* out) {
  File f;
  if (f.Open(path, Mode::Read) != 0) return false;
  // Slots counts the reserved slot too, so n may still be one past the last round here; Read_Slot
  // then finds no whole record. With 732 bytes there are 2 slots: round 2 passes this test and
  // fails the next.
  if (n < 1 || n > detail::Slots(f, kSlot)) return false;
  uint8_t buf[kSlot];
  if (detail::Read_Slot(f, n, kSlot, buf) != 0) return false;
  // Decoding waits until the whole slot is read, so *out is unchanged when the read fails.
  out->Decode(buf);
  return true;
}

namespace {
// Write_Round under a lock that the caller holds.
Write_Outcome Write_Locked(std::string_view path, int n, const RoundRecord& record) {
  uint8_t rec[kSlot];
  record.Encode(rec);
  File f;
  // A directory also counts as taken, so it ends as Not_Opened instead of reaching Create.
  if (Name_Taken(path)) {
    if (f.Open(path, Mode::Read_Write) != 0) return {Write_Outcome::Not_Opened, n};
    int64_t slots = detail::Slots(f, kSlot);
    if (slots == 0) {
      // A file without a whole slot is taken as new (else the round would land in the
      // reserved slot 0).
      detail::Write_As_First_Record(f, path, rec, kSlot, false);
      return {Write_Outcome::Written, 1};
    }
    // n == slots is the append position: after one round slots is 2, and round 2 starts at byte
    // 732. A larger n would leave a gap and is refused.
    if (n < 1 || n > slots) {
      (void)f.Close();  // nothing written
      return {Write_Outcome::Not_Positioned, n};
    }
    // Both factors are widened first, so the byte offset is computed in 64 bits.
    detail::Write_And_Close(f, path, int64_t(n) * int64_t(kSlot), rec, kSlot, false);
    return {Write_Outcome::Written, n};
  }
  if (int err = f.Create(path)) throw platform::Run_Time_Error(err);
  detail::Write_As_First_Record(f, path, rec, kSlot, true);
  return {Write_Outcome::Written, 1};
}
}  // namespace

Write_Outcome Write_Round(std::string_view path, int n, const RoundRecord& record) {
  // Locked before Write_Locked looks at the file, so that the size it tests still holds when it
  // writes.
  Write_Lock lock(path);
  return Write_Locked(path, n, record);
}

Write_Outcome Append_Round(std::string_view path, RoundRecord record,
                           const std::function<bool(int number, RoundRecord& record)>& prepare) {
  // The lock must come before the count; otherwise another program could take the same number
  // before this round is written.
  Write_Lock lock(path);
  int number = Round_Count(path) + 1;
  // prepare changes this function's own copy, not the caller's record. It runs with the lock held,
  // so other writers wait for it.
  if (prepare && !prepare(number, record)) return {Write_Outcome::Stopped, number};
  return Write_Locked(path, number, record);
}

int Check_Round_File(std::string_view path) {
  File f;
  if (f.Open(path, Mode::Read) != 0) return kRoundFileCannotOpen;
  // One slot is only the reserved one; the check needs a second, and looks at round 1 alone.
  if (detail::Slots(f, kSlot) < 2) return kRoundFileInvalid;
  uint8_t buf[kSlot];
  if (detail::Read_Slot(f, 1, kSlot, buf) != 0) return kRoundFileInvalid;
  RoundRecord r;
  r.Decode(buf);
  bool ok = r.HolesPlayed >= 1 && r.HolesPlayed <= 18 && (r.Tees == 'B' || r.Tees == 'W' || r.Tees == 'R');
  return ok ? kRoundFileValid : kRoundFileInvalid;
}

}  // namespace data
