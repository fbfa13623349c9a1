#pragma once

#include <cstdint>

#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/time/CDateTime.h"

// Members stored into a node by handle, as the text readers build trees. With handle 0 a root
// object (empty key, fresh id, no parent) is made first and its handle stored there. Nothing is
// stored into the shared empty node or a deleted node; each answers whether it stored. append
// is passed to CMMValPool::SetMember. Each takes the store lock.

// An empty member value of kind under key (payload zero).
CJValue MemberValue(uint32_t key, uint8_t kind);

// A null member.
bool SetNullMember(uint32_t& handle, uint32_t key, bool append);
// 'b', word 0 the flag's low byte.
bool SetBoolMember(uint32_t& handle, int32_t flag, uint32_t key, bool append);
bool SetIntMember(uint32_t& handle, int64_t number, uint32_t key, bool append);
// 'l'; a NaN stores a null member.
bool SetRealMember(uint32_t& handle, double number, uint32_t key, bool append);
// 'c', amount in 1/10000.
bool SetCurrencyMember(uint32_t& handle, int64_t amount, uint32_t key, bool append);
bool SetDateMember(uint32_t& handle, const CDateTime& date, uint32_t key, bool append);
// 'u', word 0 the node handle.
bool SetIdMember(uint32_t& handle, uint32_t node, uint32_t key, bool append);
// The path as 'a', or as letter | 0x20 when a letter is given.
bool SetAddressMember(uint32_t& handle, const CJPath& path, uint32_t key, uint8_t letter,
                      bool append);
// 'g'.
bool SetRemovedMember(uint32_t& handle, uint32_t key);
