#pragma once

#include <cstdint>
#include <stdexcept>

// A 32-bit result code in the Windows form (negative when it reports a failure).
using ResultCode = int32_t;

// Unspecified failure.
inline constexpr ResultCode E_FAIL = static_cast<ResultCode>(0x80004005u);
// Not enough memory.
inline constexpr ResultCode E_OUTOFMEMORY = static_cast<ResultCode>(0x8007000Eu);

// The failure raised by core operations that have no result to report it through.
class CResultException : public std::runtime_error {
 public:
  // An exception carrying `code`.
  explicit CResultException(ResultCode code);

  // The result code.
  ResultCode Code() const { return code_; }

 private:
  ResultCode code_;
};
