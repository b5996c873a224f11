// For tests of the save button: a workspace with a small table open and one
// cell edited, a fixed clock, and the name the save then gets.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/modify_actions.h"
#include "app/opening.h"
#include "app/workspace.h"
#include "platform/system.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/asking_window.h"

namespace dnt::testing {

struct FixedClock : Clock {
  LocalTime t{2016, 4, 2, 13, 5, 9};
  LocalTime now() const override { return t; }
};

// skilltable_temp_2016年4月2日13时5分9秒.dnt
inline const std::string kSavedName =
    "skilltable_temp_2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "13\xE6\x97\xB6" "5\xE5\x88\x86"
    "9\xE7\xA7\x92.dnt";

// Two fields (text, integer), two records.
inline std::string skillTable() {
  return TableBuilder()
      .header(2, 2)
      .field("\xC3\xFB\xB3\xC6", 1).field("hp", 3)  // 名称
      .i32(1).text("\xC1\xFA").i32(5)
      .i32(2).text("ab").i32(6)
      .endMarker()
      .take();
}
inline std::string skillTableWithHp2(int32_t hp) {
  return TableBuilder()
      .header(2, 2)
      .field("\xC3\xFB\xB3\xC6", 1).field("hp", 3)
      .i32(1).text("\xC1\xFA").i32(5)
      .i32(2).text("ab").i32(hp)
      .endMarker()
      .take();
}

// A workspace with skilltable.dnt (from its own folder) open and row 2's hp
// edited, so there is something unsaved.
struct Session {
  dnt_test::TempDir tables;
  Workspace ws;
  AskingWindow w;
  FixedClock clock;
  explicit Session(const std::string& hp = "77") {
    dnt_test::writeFile(tables / "skilltable.dnt", skillTable());
    EXPECT_EQ(openDropped(ws, w, {tables / "skilltable.dnt"}), OpenOutcome::Opened);
    EXPECT_TRUE(editCell(ws, 2, 3, hp));
    w.log.clear();
  }
};

}  // namespace dnt::testing
