/*
 * Locates the users node of a base and rebuilds the list of user records from its children. Find
 * stores the node's handle in the field set and Load reads it from there, so Find has to run
 * first.
 */
#include "templates/tables/UsersObject.h"

#include <algorithm>

#include "core/store/BaseNodes.h"
#include "core/store/NodeOperations.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/DefinitionMembers.h"

namespace {

constexpr uint32_t kMadeKey = 0xD3900000;
constexpr uint32_t kNumberKey = 0xF1900000;
constexpr uint32_t kPathKey = 0xDD900000;

}  // namespace

uint32_t UsersObject::Find(CFieldSet& fields, uint32_t root) {
  fields.usersNode = 0;
  if (root == 0) return 0;
  fields.usersNode = ChildNodeByKey(root, CFieldSet::kUsersNodeKey)->Number();
  if (fields.usersNode != 0) return fields.usersNode;
  // Reached only when the plain lookup gave no handle; this call may add the node, so Find can
  // change the store.
  if (const stNode* node = ChildObjectByKey(CFieldSet::kUsersNodeKey, root, true)) {
    fields.usersNode = node->Number();
  }
  return fields.usersNode;
}

int32_t UsersObject::Load(CFieldSet& fields) {
  fields.users.clear();
  for (uint32_t child : ChildList(fields.usersNode)) {
    BaseUser user;
    user.node = child;
    if (HasDefinitionMember(child, kMadeKey)) {
      user.made = DefinitionMember(child, kMadeKey).ToDateTime();
    } else {
      user.made.SetNow();
    }
    user.number = DefinitionInt(child, kNumberKey);
    for (const CJValue& member : DefinitionMembers(child, kPathKey)) {
      CJPath path;
      path.FromValue(member);
      user.paths.push_back(path);
    }
    fields.users.push_back(std::move(user));
  }
  // Users with equal raw dates keep the order of their nodes, so reloading does not shuffle them.
  std::stable_sort(fields.users.begin(), fields.users.end(),
                   [](const BaseUser& a, const BaseUser& b) {
                     return a.made.GetRaw() < b.made.GetRaw();
                   });
  return static_cast<int32_t>(fields.users.size());
}
