/*
 * Run-time failures and program ends are thrown as exceptions, while errno values from system
 * calls are folded, several to one, into the smaller set of DOS error numbers.
 */
#include "platform/errors.h"

#include <cerrno>

namespace platform {

void Run_Time_Failure(int dos_code) { throw Run_Time_Error(dos_code); }
void Halt(int code) { throw Halt_Request{code}; }

int Dos_Error_From_Errno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return doserr::FileNotFound;
    case ENOTDIR: return doserr::PathNotFound;
    case EMFILE:
    case ENFILE: return doserr::TooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY: return doserr::AccessDenied;
    case EBADF: return doserr::InvalidHandle;
    case EROFS: return doserr::WriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return doserr::DriveNotReady;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return doserr::DiskWrite;
    case EIO: return doserr::DiskRead;
    // An errno not listed, ENOMEM for one, becomes 5, so that a failure never turns into 0.
    default: return doserr::AccessDenied;
  }
}

}  // namespace platform
