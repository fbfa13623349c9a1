/*
 * Exercises DeleteRecordAt, which takes no list argument and works on the one registered through
 * CRecordBase::SetGlobal. The fixture registers its own base with four named records, and the
 * tests then look at the remaining names and the modified flag.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/GlobalRecords.h"

namespace {

// A global record list of named records for the lifetime of the fixture.
class GlobalRecords : public testing::Test {
 protected:
  void SetUp() override {
    CRecordBase::SetGlobal(&base_);
    for (const char16_t* name : {u"Анна", u"Борис", u"Вера", u"Глеб"}) {
      // The name is set against this temporary base, which is then passed to StoreRecord with the
      // record; Names() later reads it through base_.
      CRecordBase source;
      CPersonRecord record;
      record.SetName(name, source);
      ASSERT_TRUE(base_.StoreRecord(source, false, false, true, record));
    }
    // Cleared after the filling, so that a set flag can only come from the deletion.
    base_.SetModified(false);
  }
  // The global pointer must not outlive base_, which is destroyed with the fixture.
  void TearDown() override { CRecordBase::SetGlobal(nullptr); }

  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (int i = 0; i < base_.Count(); ++i) names.push_back(base_.At(i).Name(base_));
    return names;
  }

  CRecordBase base_;
};

// After index 1 is removed, Глеб moves from 3 to 2, so the second call removes Глеб and not Вера.
TEST_F(GlobalRecords, DeleteRecordAtMovesTheLaterRecordsDown) {
  DeleteRecordAt(1);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Анна", u"Вера", u"Глеб"}));
  EXPECT_TRUE(base_.IsModified());
  DeleteRecordAt(2);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Анна", u"Вера"}));
}

// Valid indices are 0 to 3, so 4 is the first one past the end. A refused call leaves the flag
// clear too.
TEST_F(GlobalRecords, DeleteRecordAtRefusesIndicesOutsideTheList) {
  for (int index : {-1, 4, 100}) {
    EXPECT_THROW(DeleteRecordAt(index), std::invalid_argument) << index;
  }
  EXPECT_EQ(Names().size(), 4u);
  EXPECT_FALSE(base_.IsModified());
}

// A separate suite name is needed because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(GlobalRecordsAbsent, DeleteRecordAtWithoutAListIsRefused) {
  CRecordBase::SetGlobal(nullptr);
  EXPECT_THROW(DeleteRecordAt(0), std::invalid_argument);
}

}  // namespace
