/*
 * Checks the table that ties the keyboard view's controls to key ids: each position equals its
 * index, control ids are unique, and a lookup by control id either finds its key or says that
 * there is none.
 */
#include "ui/main/key_table.h"
#include "keys/key_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace vardex::ui {
namespace {

TEST(KeyTableTest, EveryKeyHasItsOwnControlAndPosition) {
  std::set<int> controls;
  for (int i = 0; i < kViewKeyCount; ++i) {
    EXPECT_EQ(kViewKeys[i].position, i);
    EXPECT_TRUE(controls.insert(kViewKeys[i].controlId).second) << kViewKeys[i].controlId;
  }
}

TEST(KeyTableTest, RowsAndLookups) {
  EXPECT_EQ(keys::RowOfKey(ViewKeyOfControl(1091)->keyId), 0xB7);  // Print
  EXPECT_EQ(ViewKeyOfControl(1199)->keyId, 0x056);                 // the ISO key
  EXPECT_EQ(ViewKeyOfControl(1058)->position, 0);                  // A
  EXPECT_FALSE(ViewKeyOfControl(1016).has_value());                // D1 is not a key
  EXPECT_EQ(GKeyOfControl(1000), 1);
  EXPECT_EQ(GKeyOfControl(kIdG9), 9);
  // A is a key of the table but not a G key, and 0 says so.
  EXPECT_EQ(GKeyOfControl(1058), 0);
}

}  // namespace
}  // namespace vardex::ui
