/*
 * Decides what the window does and says about crash journals. journalAfterLoad runs after each
 * load: it drops the previous journal, looks up this table's journal, and then keeps it aside,
 * deletes it, or asks and replays it into the document and history. In every case it then starts a
 * journal for the table unless journals are off. journalsAtStart lists all journals once at
 * start-up and may open the latest with openTableFile. Journal times are shown by subtracting a
 * journal's age from the clock's local time with civil-date arithmetic.
 */
#include "app/recovery.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "app/load_texts.h"
#include "app/opening.h"
#include "journal/replay.h"
#include "journal/table_identity.h"

namespace dnt {

namespace {

// At most this many tables are named at start-up; the rest become one ellipsis line.
constexpr size_t kNamedAtStart = 10;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March, so January and February belong to the year before and a leap day ends
  // its year. The y - 399 term makes the division floor for negative years.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

std::string timeText(const LocalTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

std::string whenWritten(std::optional<int64_t> secondsAgo, const LocalTime& now) {
  // A journal of unknown age shows 未知时间 instead of a time.
  return secondsAgo ? timeText(timeBefore(now, *secondsAgo)) : std::string("未知时间");
}

// A journal that will not be replayed: kept aside, and named.
std::string keptAsideText(const JournalInfo& info) {
  const std::optional<std::string> aside = keepAside(info);
  std::string text = "“" + info.identity.path + "”在上次修改之后已在磁盘上改变（或已不存在），它的 " +
                     std::to_string(info.steps) + " 步未保存的修改不能用在现在的文件上，没有恢复。";
  // keepAside's result picks the wording: the new name when the journal was set aside, else the
  // journal's own path.
  if (aside)
    text += "这些修改的恢复日志已另存为“" + *aside + "”。";
  else
    text += "它的恢复日志留在“" + info.journalPath + "”。";
  return text;
}

std::string damageText(const ReplayResult& r) {
  std::string why;
  switch (r.stop) {
    case ReplayResult::Stop::Truncated: why = "恢复日志的最后一项不完整（记录它时程序中断了）"; break;
    case ReplayResult::Stop::Damaged: why = "恢复日志有一处损坏"; break;
    case ReplayResult::Stop::DoesNotFit: why = "恢复日志中有一项与表格不符"; break;
    default: break;
  }
  // Stops other than these three add no cause, only the count of recovered steps.
  return why + "：只恢复了它之前完整记录的 " + std::to_string(r.steps) + " 步修改，之后的修改无法恢复。";
}

void startTableJournal(Workspace& ws, Window& window, const std::optional<TableIdentity>& id,
                       uint64_t continueAfter) {
  if (id) {
    // New journals start with 0; after a replay this receives the replay's wholeBytes.
    ws.journal.start(*id, continueAfter);
    return;
  }
  // Without an identity the table gets no journal, and the user is warned that later changes
  // cannot be recovered.
  ws.journal.drop();
  window.showStatusMessage("无法读取刚打开的文件来建立恢复日志：此后的修改在程序意外退出时不能恢复，请及时保存。");
}

}  // namespace

LocalTime timeBefore(const LocalTime& now, int64_t seconds) {
  const int64_t at = daysFromCivil(now.year, now.month, now.day) * 86400 + now.hour * 3600 + now.minute * 60 +
                     now.second - seconds;
  int64_t days = at / 86400, rest = at % 86400;
  // Division truncates toward zero, so a negative remainder moves into the previous day. For
  // example, at = -10 gives days 0 and rest -10, corrected to day -1 and rest 86390, which is
  // 23:59:50.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalTime t{};
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string recoveryQuestion(size_t steps, std::optional<int64_t> secondsAgo, const LocalTime& now) {
  return "恢复上次未保存的修改？（" + std::to_string(steps) + " 步，最后修改于 " + whenWritten(secondsAgo, now) + "）";
}

void startJournals(Workspace& ws, std::string folder) {
  ws.journal.turnOn(std::move(folder));
  ws.history.setRecorder(ws.journal.isOn() ? &ws.journal : nullptr);
}

bool journalAfterLoad(Workspace& ws, Window& window, const std::string& fsPath, const Clock& clock) {
  // The table the changes went to is gone from the window: so are they.
  ws.journal.drop();
  if (!ws.journal.isOn()) return false;
  // Named now, as loaded: the question below may wait a long while.
  const std::optional<TableIdentity> id = identifyTable(fsPath);
  const std::optional<JournalInfo> info = findJournal(fsPath, ws.journal.folder());
  if (!info) {
    startTableJournal(ws, window, id, 0);
    return false;
  }
  // Replay needs both the journal's own match and an identity equal to the file just loaded.
  if (!info->tableMatches || !id || *id != info->identity) {
    window.messageBox(keptAsideText(*info), "未保存的修改没有恢复");
    startTableJournal(ws, window, id, 0);
    return false;
  }
  // An empty journal that ended cleanly is removed without asking; a damaged one with zero steps
  // is still offered.
  if (info->steps == 0 && info->end == JournalReading::End::Whole) {
    removeJournal(*info);  // nothing in it changes the table
    startTableJournal(ws, window, id, 0);
    return false;
  }
  if (!window.askRecover(recoveryQuestion(info->steps, info->secondsSinceWritten, clock.now()),
                         "恢复未保存的修改")) {
    // Declining deletes the journal, so it is not offered again.
    removeJournal(*info);
    startTableJournal(ws, window, id, 0);
    return false;
  }
  const ReplayResult r = replayJournal(*info, ws.doc, ws.history);
  if (r.refused()) {
    window.messageBox(r.stop == ReplayResult::Stop::TableChanged ? keptAsideText(*info)
                                                                 : "恢复日志“" + info->journalPath + "”无法读取，没有恢复任何修改。",
                      "未保存的修改没有恢复");
    startTableJournal(ws, window, id, 0);
    return false;
  }
  // Unsaved: the changes since the last save the journal holds, or since the load.
  if (r.savedPosition) ws.markSavedAt(*r.savedPosition);
  startTableJournal(ws, window, id, r.wholeBytes);
  showRecordCount(window, ws.doc.recordCount());
  // A partial replay still returns true; the message only says how many steps survived.
  if (r.damaged()) window.messageBox(damageText(r), "恢复日志不完整");
  return true;
}

void journalsAtStart(Workspace& ws, Window& window, bool tableGiven, const Clock& clock) {
  if (!ws.journal.isOn()) return;
  const std::vector<JournalInfo> journals = listJournals(ws.journal.folder());
  if (journals.empty()) return;
  const LocalTime now = clock.now();
  std::string named, aside;
  const JournalInfo* latest = nullptr;
  size_t count = 0;
  for (const JournalInfo& j : journals) {
    if (!j.tableMatches) {
      aside += "\r\n\r\n" + keptAsideText(j);
      continue;
    }
    // latest is the first matching journal, so listJournals' order decides which table is offered.
    if (!latest) latest = &j;
    if (++count <= kNamedAtStart)
      named += "\r\n" + j.identity.path + "（" + std::to_string(j.steps) + " 步，最后修改于 " +
               whenWritten(j.secondsSinceWritten, now) + "）";
  }
  if (count > kNamedAtStart) named += "\r\n……";
  std::string text;
  if (latest) text = "以下表格有上次未保存的修改，打开表格时可以恢复：" + named;
  text += aside;
  // When no table matched, text starts with the separator of the first aside paragraph, which is
  // cut off.
  if (text.starts_with("\r\n\r\n")) text.erase(0, 4);
  // With a table given at start-up, or nothing to open, the list is only shown.
  if (!latest || tableGiven) {
    window.messageBox(text, "未保存的修改");
    return;
  }
  const std::string path = latest->identity.path;
  if (window.askYesNo(text + "\r\n\r\n现在打开最近修改的“" + path + "”吗？", "未保存的修改"))
    openTableFile(ws, window, path);
}

std::optional<std::string> journalFailureNote(Workspace& ws) {
  const std::optional<std::string> failure = ws.journal.takeFailure();
  if (!failure) return std::nullopt;
  return "恢复日志无法写入：此后的修改在程序意外退出时不能恢复，请及时保存。（系统信息：" + *failure + "）";
}

}  // namespace dnt
