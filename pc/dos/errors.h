#pragma once
// DOS error codes (returned in AX with carry set) and critical-error codes (passed to the
// INT 24h handler in the low byte of DI).
#include <cstdint>

enum DosError : uint16_t {
  kDosErrInvalidFunction = 0x01,
  kDosErrFileNotFound = 0x02,
  kDosErrPathNotFound = 0x03,
  kDosErrTooManyOpenFiles = 0x04,
  kDosErrAccessDenied = 0x05,
  kDosErrInvalidHandle = 0x06,
  kDosErrInvalidAccess = 0x0c,
  kDosErrInvalidDrive = 0x0f,
  kDosErrNotSameDevice = 0x11,
  kDosErrFailOnInt24 = 0x53,  // the critical-error handler answered "fail"
};

enum CriticalCode : uint8_t {
  kCritWriteProtected = 0x00,
  kCritNotReady = 0x02,
  kCritWriteFault = 0x0a,
  kCritReadFault = 0x0b,
  kCritGeneralFailure = 0x0c,
};

// Answers of the INT 24h handler in AL.
enum CriticalAnswer : uint8_t {
  kCritIgnore = 0,
  kCritRetry = 1,
  kCritAbort = 2,
  kCritFail = 3,
};
