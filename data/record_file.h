// Files of fixed-size slots (round and course files): the shared steps of their operations.
// Internal to data/.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace data::detail {

// Whole slots of an open file (a partial last slot does not count).
int64_t Slots(const platform::dos::File& f, std::size_t slot_size);

// Size in slots minus one, at least 0; 0 when the file cannot be opened.
int Record_Count(std::string_view path, std::size_t slot_size);

// Reads slot n of an open file. Returns 0, or the DOS number of the failure (100 when the
// slot does not hold a whole record).
int Read_Slot(platform::dos::File& f, int64_t n, std::size_t slot_size, uint8_t* out);

// Writes count bytes at byte position pos of the open file f and closes it. If a write or
// the close fails, the file is put back as it was (the overwritten bytes written back, the
// old size restored; a file made by this operation, created = true, is deleted), then
// platform::Run_Time_Error is thrown with the DOS number.
void Write_And_Close(platform::dos::File& f, std::string_view path, int64_t pos, const uint8_t* data,
                     std::size_t count, bool created);

// Writes the record as slot 1 of a file that holds no whole slot yet (made by this operation,
// created = true, or shorter than one slot): slot 0 keeps the bytes it had and is filled out
// with zeros. Closes the file; failures as Write_And_Close.
void Write_As_First_Record(platform::dos::File& f, std::string_view path, const uint8_t* record,
                           std::size_t slot_size, bool created);

}  // namespace data::detail
