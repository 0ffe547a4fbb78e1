// What a write of a record came to, for the caller to tell.
#pragma once

namespace data {

struct Write_Outcome {
  enum Status {
    Written,
    Not_Opened,      // the file is there but cannot be opened for writing
    Not_Positioned,  // the slot lies beyond the end of the file
    Stopped,         // the caller's preparation said no
  };
  Status status = Written;
  int number = 0;  // the slot the record went to
  explicit operator bool() const { return status == Written; }
};

}  // namespace data
