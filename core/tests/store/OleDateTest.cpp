/*
 * Checks that storing a moment turns a value of another kind into a date that reads back with the
 * same parts, except for a value of kind 'x'.
 */
#include <gtest/gtest.h>

#include "core/store/CJValue.h"
#include "core/store/OleDate.h"
#include "core/time/CDateTime.h"

namespace {

TEST(OleDateTest, AMomentBecomesADateValue) {
  CJValue value = EmptyValue();
  value.SetKind('s');
  CDateTime::Parts parts;
  parts.year = 2000;
  parts.month = 1;
  parts.day = 1;
  parts.hour = 12;
  SetOleDate(value, parts);
  ASSERT_EQ(value.Kind(), 'd');
  const CDateTime::Parts stored = CDateTime(value.Word64()).GetParts();
  EXPECT_EQ(stored.year, 2000);
  EXPECT_EQ(stored.month, 1);
  EXPECT_EQ(stored.day, 1);
  EXPECT_EQ(stored.hour, 12);
  EXPECT_EQ(stored.minute, 0);
  EXPECT_TRUE(stored.ad);

  // Kind 'x' is refused: both the kind and the stored number must survive the call.
  CJValue deleted = EmptyValue();
  deleted.SetKind('x');
  deleted.SetWord64(5);
  SetOleDate(deleted, parts);
  EXPECT_EQ(deleted.Kind(), 'x');
  EXPECT_EQ(deleted.Word64(), 5);
}

}  // namespace
