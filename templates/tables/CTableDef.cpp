#include "templates/tables/CTableDef.h"

CTableDef::CTableDef(const CTableDef& other)
    : TableDefinition(other),
      fields(other.fields),
      owner(other.owner),
      key(other.key),
      sortKeys(other.sortKeys),
      ascending(other.ascending),
      flags(other.flags),
      keyList(other.keyList),
      linkKey(other.linkKey) {
  AdoptFields();
}

CTableDef& CTableDef::operator=(const CTableDef& other) {
  if (this == &other) return *this;
  fields = other.fields;
  owner = other.owner;
  key = other.key;
  sortKeys = other.sortKeys;
  ascending = other.ascending;
  flags = other.flags;
  keyList = other.keyList;
  linkKey = other.linkKey;
  AdoptFields();
  return *this;
}

void CTableDef::AdoptFields() {
  for (CFieldDef& field : fields) field.owningTable = this;
}

CTableDef& DefaultTableDef() {
  static CTableDef table;
  return table;
}
