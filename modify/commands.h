// The modify commands: the click of K_修改 and of the hidden 测试用按钮. Each
// checks the inputs of the batch modification area, warns when they make no
// sense (and then changes nothing), and otherwise starts one modification run
// with 列表框1 disabled while it lasts.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "modify/engine.h"
#include "modify/modify_controls.h"
#include "sheet/display.h"
#include "table/document.h"
#include "table/history.h"

namespace dnt {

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
  ModifyWarning warning;  // the warning shown, when Warned
  RunReport run;
};

// The inputs are read once, then checked, then the run is planned. A run
// whose results the field cannot hold (an integer beyond 32 bits or not
// finite, a finite number beyond the single range, a text longer than 32767
// bytes) is refused with a warning naming how many and the first row; one
// that would turn texts into numbers asks first (controls.confirmNotNumbers).
// Only then does anything change. With a history the run becomes its newest
// step; the listener hears of a run once. Given records (ascending), the run
// visits those instead of 1..R (ModifyRequest::records), with the same
// checks.
CommandResult runModifyCommand(ModifyButton button, TableDocument& doc, History* history, Display& display,
                               ModifyControls& controls, std::optional<std::vector<RecordIndex>> records = std::nullopt,
                               EditListener* listener = nullptr);

}  // namespace dnt
