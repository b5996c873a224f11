// The modify commands: the click of K_修改 and of the hidden 测试用按钮. Each
// checks the inputs of the batch modification area, warns when they make no
// sense (and then changes nothing), and otherwise starts one modification run
// with 列表框1 disabled while it lasts.
#pragma once

#include <string_view>

#include "modify/engine.h"
#include "modify/modify_controls.h"
#include "sheet/display.h"
#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

enum class ModifyButton {
  Modify,  // K_修改
  Test,    // 测试用按钮: created hidden, never shown
};

// Warning texts (GBK) and their common title "警告！".
extern const char kWarningTitle[];
extern const char kModifyInputWarning[];  // K_修改: condition value under "无条件", or no field
extern const char kTestInputWarning[];    // the same for 测试用按钮, in its own wording
extern const char kNoCoefficientWarning[];     // "+", "-", "*", "/" without a number
extern const char kZeroDivisorWarning[];       // "/" by zero
extern const char kFixedNotNumberWarning[];    // "定值" without a number on a numeric field
extern const char kUnknownFieldTypeWarning[];  // a field whose type code is outside 1..5
// For a window whose condition value or coefficient holds a character with no
// GBK form: such a click is refused before the command runs.
extern const char kInputNotGbkWarning[];

// Whether number reading finds a number at the start of the text (after
// full-width folding and white space) rather than reading 0 for want of one.
bool holdsNumber(std::string_view gbk);

struct CommandResult {
  enum class Outcome {
    Warned,    // a warning was shown; nothing changed
    Declined,  // the user answered No to the question; nothing changed
    NoRun,     // no run started, or it ended at once: nothing written or drawn
    Ran,       // a pass ran; run.changed cells were rewritten
  };
  Outcome outcome = Outcome::NoRun;
  std::string warning;  // the text shown (GBK), when Warned
  RunReport run;
};

// The question (GBK) before n cells whose texts are not numbers become
// numbers: "n 个单元格不是数字，运算后将变成数字。继续吗？".
std::string notNumbersQuestion(int64_t n);

// The inputs are read once, then checked, then the run is planned. A run
// whose results the field cannot hold (an integer beyond 32 bits or not
// finite, a finite number beyond the single range, a text longer than 32767
// bytes) is refused with a warning naming how many and the first row; one
// that would turn texts into numbers asks first (controls.confirm). Only
// then does anything change. state gives the column type codes of the
// loaded table. With recordUndo the run's undo step comes back in run.undo.
CommandResult runModifyCommand(ModifyButton button, Sheet& sheet, const TableState& state,
                               Display& display, ModifyControls& controls, bool recordUndo);

}  // namespace dnt
