// Fakes for the window's export, import and comparison: file dialogs
// answered from a script (recording where each started and what it offered),
// and a runner that does the work at once, with a progress that may cancel.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/table_exchange.h"

namespace dnt::testing {

class ScriptedFiles : public ExchangeFiles {
 public:
  struct Asked {
    std::string dialog;  // "write", "read" or "table"
    std::string folder, name;
    FileType offered = FileType::Xlsx;
  };
  std::deque<std::optional<ExchangeFile>> fileAnswers;  // cancelled when empty
  std::deque<std::optional<std::string>> tableAnswers;  // cancelled when empty
  std::vector<Asked> asked;

  std::optional<ExchangeFile> fileToWrite(const std::string& folder, const std::string& name,
                                          FileType offered) override {
    asked.push_back({"write", folder, name, offered});
    return next(fileAnswers);
  }
  std::optional<ExchangeFile> fileToRead(const std::string& folder, const std::string& name,
                                         FileType offered) override {
    asked.push_back({"read", folder, name, offered});
    return next(fileAnswers);
  }
  std::optional<std::string> tableToCompare(const std::string& folder) override {
    asked.push_back({"table", folder, "", FileType::Xlsx});
    return next(tableAnswers);
  }

 private:
  template <typename T>
  static std::optional<T> next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> a = std::move(answers.front());
    answers.pop_front();
    return a;
  }
};

// A CSV as a dialog gives it, under the type of its encoding.
inline ExchangeFile csvFile(std::string fsPath, CsvEncoding encoding) {
  return {std::move(fsPath), encoding == CsvEncoding::Gbk ? FileType::CsvGbk : FileType::CsvUtf8};
}

class InlineRunner : public ExchangeRunner {
 public:
  std::vector<std::string> labels;  // UTF-8
  // Every step the work reports, as a share of the whole.
  std::vector<double> shares;
  // Asked at every step; true cancels.
  std::function<bool(uint64_t done, uint64_t total)> cancelWhen;
  const Comparison* shown = nullptr;
  int reports = 0;
  ImportPreview* preview = nullptr;  // the import preview shown now
  int previews = 0;                  // times one was shown

  WorkFailure runReading(std::string_view utf8Label, const std::function<void(Progress&)>& work) override {
    labels.emplace_back(utf8Label);
    struct Steps final : Progress {
      InlineRunner& r;
      explicit Steps(InlineRunner& runner) : r(runner) {}
      bool step(uint64_t done, uint64_t total) override {
        r.shares.push_back(total ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
        return !(r.cancelWhen && r.cancelWhen(done, total));
      }
    } steps(*this);
    work(steps);
    return WorkFailure::None;
  }
  void showComparison(const Comparison* comparison) override {
    shown = comparison;
    ++reports;
  }
  void showImportPreview(ImportPreview* p) override {
    preview = p;
    if (p) ++previews;
  }
};

}  // namespace dnt::testing
