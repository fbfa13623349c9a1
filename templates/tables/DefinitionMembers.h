#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/CJValue.h"

// Reads of the members of a definition node (by handle) through CJValue::GetMember; a missing
// member reads as the shared empty value.

// A copy of the member.
CJValue DefinitionMember(uint32_t node, uint32_t key);
// The member has a kind.
bool HasDefinitionMember(uint32_t node, uint32_t key);
std::u16string DefinitionText(uint32_t node, uint32_t key);
int32_t DefinitionInt(uint32_t node, uint32_t key);
bool DefinitionBool(uint32_t node, uint32_t key);
// The key of a reference member: its second word by enS::FromCode.
uint32_t DefinitionRefKey(uint32_t node, uint32_t key);
// The keys of every reference member under key, in order.
std::vector<uint32_t> DefinitionRefKeys(uint32_t node, uint32_t key);
// The members under key, in order.
std::vector<CJValue> DefinitionMembers(uint32_t node, uint32_t key);
// The child nodes under key (ChildrenByKey), in order.
std::vector<uint32_t> DefinitionChildren(uint32_t node, uint32_t key);

// Writes into a definition node: `value` under key (after the members of key with `append`);
// a text unless empty, a number unless 0, a reference naming refKey unless its low 30 bits are 0.
void SaveDefinitionMember(uint32_t node, uint32_t key, CJValue value, bool append = false);
void SaveDefinitionText(uint32_t node, uint32_t key, std::u16string_view text);
void SaveDefinitionInt(uint32_t node, uint32_t key, int64_t number);
void SaveDefinitionRefKey(uint32_t node, uint32_t key, uint32_t refKey, bool append = false);
