// ModifyControls: the controls of the batch modification area that the modify
// command and the engine read, plus what the command does to the window (a
// warning box, a yes/no question, the enabled state of 列表框1). The field list, the
// status panes and the modification strip are reached through Display.
//
// The controls' texts are GBK. A window converts its widgets' texts to GBK
// before handing them over, since every rule compares GBK bytes ("无条件" in
// UTF-8 never equals the GBK bytes the command looks for). A text that has
// no GBK form cannot be handed over: the window refuses the click with a
// warning of its own before the command runs.
//
// Warnings and the question come as what they are about; the window words
// them (app/modify_texts.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/value_check.h"

namespace dnt {

enum class ModifyButton {
  Modify,  // K_修改
  Test,    // 测试用按钮: created hidden, never shown
};

struct ModifyWarning {
  enum class Kind {
    Inputs,            // a condition value under "无条件", or no field chosen (the button's own words)
    NoCoefficient,     // "+", "-", "*", "/" without a number
    ZeroDivisor,       // "/" by zero
    FixedNotNumber,    // "定值" without a number on a numeric field
    UnknownFieldType,  // a field whose type code is outside 1..5
    InputNotGbk,       // a condition value or coefficient with a character GBK lacks
    Unstorable,        // results the field cannot hold
  };
  Kind kind = Kind::Inputs;
  ModifyButton button = ModifyButton::Modify;
  // Unstorable: how many, and the first: its row, its _RowID's text (GBK),
  // the result (GBK) and what is wrong with it.
  int64_t count = 0;
  int32_t row = 0;
  std::string rowIdGbk, resultGbk;
  ValueProblem problem = ValueProblem::None;
};

class ModifyControls {
 public:
  virtual ~ModifyControls() = default;
  virtual std::string conditionText() const = 0;   // K_条件组合框's text
  virtual std::string conditionValue() const = 0;  // K_条件数值
  // The selected item of K_运算组合框; empty when none is selected.
  virtual std::string operationText() const = 0;
  virtual std::string coefficient() const = 0;  // K_运算系数
  // Modal, one OK button, no icon.
  virtual void warn(const ModifyWarning& warning) = 0;
  // The question before a run that would turn n texts into numbers: true
  // to go on. A window asks (Yes / No); a caller that cannot ask decides.
  virtual bool confirmNotNumbers(int64_t n) = 0;
  virtual void setFileListEnabled(bool enabled) = 0;  // 列表框1
  virtual bool fileListEnabled() const = 0;
};

}  // namespace dnt
