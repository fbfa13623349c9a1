#pragma once

#include <cstdint>

class CFieldSet;

// The users of an open base: the users node under the root and the user records read from it.
class UsersObject {
 public:
  // The users node: the root's child under 0xC5AAA400, made as an object when missing; kept in
  // the field set. Its handle (0 without a root).
  static uint32_t Find(CFieldSet& fields, uint32_t root);
  // The field set's user records from the users node's children, sorted by date (stable):
  // date 0xD3900000 (now when missing), number 0xF1900000, paths 0xDD900000. Their count.
  static int32_t Load(CFieldSet& fields);
};
