// errno -> failure number, and the names the failure report gives the numbers.

#include <cerrno>
#include <string>

#include "console/failure.h"

namespace console {

int FailureFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return failure::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return failure::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return failure::kDiskFull;
    case EIO:
      return failure::kDeviceIoError;
    case EMFILE:
    case ENFILE:
      return failure::kTooManyFiles;
    case ENOMEDIUM:
      return failure::kDiskNotReady;
    case ENOTDIR:
      return failure::kPathNotFound;
    case EBUSY:
      return failure::kFileAlreadyOpen;
    default:
      return failure::kPathFileAccessError;
  }
}

std::string FailureName(int number) {
  switch (number) {
    case failure::kIllegalFunctionCall:
      return "Illegal function call";
    case failure::kBadFileNameOrNumber:
      return "Bad file name or number";
    case failure::kFileNotFound:
      return "File not found";
    case failure::kBadFileMode:
      return "Bad file mode";
    case failure::kFileAlreadyOpen:
      return "File already open";
    case failure::kDeviceIoError:
      return "Device I/O error";
    case failure::kDiskFull:
      return "Disk full";
    case failure::kInputPastEnd:
      return "Input past end of file";
    case failure::kTooManyFiles:
      return "Too many files";
    case failure::kDeviceUnavailable:
      return "Device unavailable";
    case failure::kPermissionDenied:
      return "Permission denied";
    case failure::kDiskNotReady:
      return "Disk not ready";
    case failure::kDiskMediaError:
      return "Disk-media error";
    case failure::kPathFileAccessError:
      return "Path/File access error";
    case failure::kPathNotFound:
      return "Path not found";
    default:
      return "Failure " + std::to_string(number);
  }
}

}  // namespace console
