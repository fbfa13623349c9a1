// The global field set in a program's life: the store is used, the field set is made and
// fills its registry, the store is used again, and the process exits. The field set must go
// before the store; the check runs at exit, between the two.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/store/FieldDefinitionSource.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/tables/FieldSetFixture.h"
#include "templates/tests/tables/RecordListFixture.h"

namespace {

// Runs after the field set is destroyed (it was registered before the field set was made)
// and before the store is released (the store was built before).
void CheckAtExit() {
  const bool fieldSetGone = FieldDefinitions() == nullptr;
  const bool storeAlive = !MemoryPoolsReleased();
  if (!fieldSetGone || !storeAlive) {
    std::fprintf(stderr, "at exit: field set gone %d, store alive %d\n", fieldSetGone, storeAlive);
    std::_Exit(3);
  }
}

TEST(FieldSetLifetimeTest, FieldSetGoesBeforeTheStore) {
  const uint32_t root = NewNodeHandle();
  ValuePool().SetRootNode(root);
  const uint32_t key = enS::FromText(u"A");
  for (int i = 0; i < 3; ++i) recordtest::PutInt(recordtest::Child(root, key), u"X", i);
  ASSERT_EQ(std::atexit(CheckAtExit), 0);

  CFieldSet& global = GlobalFieldSet();
  EXPECT_NE(FieldDefinitions(), nullptr);
  fieldsettest::AddGlobalTable(u"A", 0x10);
  CRecordList* list = global.OpenRecordset(key);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(false), 3);

  // More of the store while the registry holds its list.
  for (int i = 0; i < 100; ++i) recordtest::PutInt(recordtest::Child(root, key), u"X", i);
  global.RequeryAll();
  EXPECT_EQ(list->Count(true), 103);
}

}  // namespace
