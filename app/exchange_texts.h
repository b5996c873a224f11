// The fixed texts of the window's export, import and comparison commands and
// their dialogs, as GBK bytes (converted to UTF-8 only when shown). The
// messages they lead to are composed in app/table_exchange.cpp and
// app/comparison.cpp.
#pragma once

namespace dnt::text {

// Items of the grid's context menu.
inline constexpr char kExportItem[] = "\xB5\xBC\xB3\xF6\xA1\xAD";  // 导出…
inline constexpr char kImportItem[] = "\xB5\xBC\xC8\xEB\xA1\xAD";  // 导入…
inline constexpr char kCompareItem[] =  // 与另一个表比较…
    "\xD3\xEB\xC1\xED\xD2\xBB\xB8\xF6\xB1\xED\xB1\xC8\xBD\xCF\xA1\xAD";
inline constexpr char kClearComparisonItem[] = "\xC7\xE5\xB3\xFD\xB1\xC8\xBD\xCF\xD7\xC5\xC9\xAB";  // 清除比较着色

// File dialogs.
inline constexpr char kExportCaption[] = "\xB5\xBC\xB3\xF6";  // 导出
inline constexpr char kImportCaption[] = "\xB5\xBC\xC8\xEB";  // 导入
inline constexpr char kCompareCaption[] =  // 选择要比较的表格
    "\xD1\xA1\xD4\xF1\xD2\xAA\xB1\xC8\xBD\xCF\xB5\xC4\xB1\xED\xB8\xF1";
inline constexpr char kXlsxFilter[] = "xlsx \xB9\xA4\xD7\xF7\xB2\xBE (*.xlsx)";  // xlsx 工作簿 (*.xlsx)
inline constexpr char kCsvDetectedFilter[] =  // CSV 文件，自动识别编码 (*.csv)
    "CSV \xCE\xC4\xBC\xFE\xA3\xAC\xD7\xD4\xB6\xAF\xCA\xB6\xB1\xF0\xB1\xE0\xC2\xEB (*.csv)";
inline constexpr char kCsvUtf8Filter[] =  // CSV 文件，UTF-8 编码 (*.csv)
    "CSV \xCE\xC4\xBC\xFE\xA3\xACUTF-8 \xB1\xE0\xC2\xEB (*.csv)";
inline constexpr char kCsvGbkFilter[] =  // CSV 文件，GBK 编码 (*.csv)
    "CSV \xCE\xC4\xBC\xFE\xA3\xACGBK \xB1\xE0\xC2\xEB (*.csv)";
inline constexpr char kTableFilter[] = "DNT \xB1\xED\xB8\xF1 (*.dnt)";  // DNT 表格 (*.dnt)
// The type column of the file dialogs' list, for what is not a file.
inline constexpr char kFolderType[] = "\xCE\xC4\xBC\xFE\xBC\xD0";            // 文件夹
inline constexpr char kShortcutType[] = "\xBF\xEC\xBD\xDD\xB7\xBD\xCA\xBD";  // 快捷方式
inline constexpr char kDriveType[] = "\xC7\xFD\xB6\xAF\xC6\xF7";             // 驱动器
// The export dialog's check box (a CSV's), and the import dialog's.
inline constexpr char kTextQuotedBox[] =  // 文本字段全部加引号
    "\xCE\xC4\xB1\xBE\xD7\xD6\xB6\xCE\xC8\xAB\xB2\xBF\xBC\xD3\xD2\xFD\xBA\xC5";
inline constexpr char kAcceptRewritesBox[] =  // 也导入表格软件自动改写的单元格
    "\xD2\xB2\xB5\xBC\xC8\xEB\xB1\xED\xB8\xF1\xC8\xED\xBC\xFE\xD7\xD4\xB6\xAF\xB8\xC4\xD0\xB4\xB5\xC4\xB5\xA5\xD4\xAA\xB8\xF1";
inline constexpr char kAddRecordsBox[] =  // 新增文件中的新记录
    "\xD0\xC2\xD4\xF6\xCE\xC4\xBC\xFE\xD6\xD0\xB5\xC4\xD0\xC2\xBC\xC7\xC2\xBC";
inline constexpr char kDeleteRecordsBox[] =  // 删除文件中缺少的记录
    "\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE\xD6\xD0\xC8\xB1\xC9\xD9\xB5\xC4\xBC\xC7\xC2\xBC";

// The progress dialog and the comparison's report.
inline constexpr char kCancel[] = "\xC8\xA1\xCF\xFB";                                   // 取消
inline constexpr char kCancelling[] = "\xD5\xFD\xD4\xDA\xC8\xA1\xCF\xFB\xA1\xAD\xA1\xAD";  // 正在取消……
inline constexpr char kReportTitle[] = "\xB1\xC8\xBD\xCF\xBD\xE1\xB9\xFB";              // 比较结果
inline constexpr char kClose[] = "\xB9\xD8\xB1\xD5";                                    // 关闭

// The import's preview: its title, its list of held-back cells, its button
// (with kCancel) and the note of a command refused while it is open.
inline constexpr char kPreviewTitle[] =  // 导入预览
    "\xB5\xBC\xC8\xEB\xD4\xA4\xC0\xC0";
inline constexpr char kApply[] =  // 应用
    "\xD3\xA6\xD3\xC3";
inline constexpr char kPreviewHold[] =  // 正在预览导入，请先应用或取消
    "\xD5\xFD\xD4\xDA\xD4\xA4\xC0\xC0\xB5\xBC\xC8\xEB\xA3\xAC\xC7\xEB\xCF\xC8\xD3\xA6\xD3\xC3\xBB\xF2\xC8\xA1\xCF\xFB";
inline constexpr char kHeldBackCaption[] =  // 电子表格自行改写的单元格（勾选的也导入；双击显示）：
    "\xB5\xE7\xD7\xD3\xB1\xED\xB8\xF1\xD7\xD4\xD0\xD0\xB8\xC4\xD0\xB4\xB5\xC4\xB5\xA5\xD4\xAA\xB8\xF1\xA3\xA8\xB9\xB4\xD1\xA1\xB5\xC4\xD2\xB2\xB5\xBC\xC8\xEB\xA3\xBB\xCB\xAB\xBB\xF7\xCF\xD4\xCA\xBE\xA3\xA9\xA3\xBA";
inline constexpr char kNoHeldBack[] =  // 没有电子表格自行改写的单元格。
    "\xC3\xBB\xD3\xD0\xB5\xE7\xD7\xD3\xB1\xED\xB8\xF1\xD7\xD4\xD0\xD0\xB8\xC4\xD0\xB4\xB5\xC4\xB5\xA5\xD4\xAA\xB8\xF1\xA1\xA3";

}  // namespace dnt::text
