// ModifyControls: the controls of the batch modification area that the modify
// command and the engine read, plus what the command does to the window (a
// warning box, a yes/no question, the enabled state of 列表框1). The field list, the
// status panes and the modification strip are reached through Display.
//
// Every text is GBK. A window converts its widgets' texts to GBK before
// handing them over, since every rule compares GBK bytes ("无条件" in UTF-8
// never equals the GBK bytes the command looks for). A text that has no GBK
// form cannot be handed over: the window refuses the click with a warning of
// its own before the command runs.
#pragma once

#include <string>
#include <string_view>

namespace dnt {

class ModifyControls {
 public:
  virtual ~ModifyControls() = default;
  virtual std::string conditionText() const = 0;   // K_条件组合框's text
  virtual std::string conditionValue() const = 0;  // K_条件数值
  // The selected item of K_运算组合框; empty when none is selected.
  virtual std::string operationText() const = 0;
  virtual std::string coefficient() const = 0;  // K_运算系数
  // Modal, one OK button, no icon.
  virtual void warn(std::string_view gbkText, std::string_view gbkTitle) = 0;
  // A question before a run that would turn texts into numbers: true to go
  // on. A window asks (Yes / No); a caller that cannot ask decides itself.
  virtual bool confirm(std::string_view gbkText, std::string_view gbkTitle) = 0;
  virtual void setFileListEnabled(bool enabled) = 0;  // 列表框1
  virtual bool fileListEnabled() const = 0;
};

}  // namespace dnt
