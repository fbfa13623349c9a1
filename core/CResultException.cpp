#include "core/CResultException.h"

#include <cstdio>

namespace {

std::string DescribeCode(ResultCode code) {
  char text[32];
  std::snprintf(text, sizeof text, "result code 0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

CResultException::CResultException(ResultCode code)
    : std::runtime_error(DescribeCode(code)), code_(code) {}
