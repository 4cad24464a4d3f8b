#include "xlsx_workbook.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "link/file_replacement.h"
#include "link/system_message.h"

namespace report {

namespace {

constexpr std::array<const char*, 4> kNumberFormats = {"", "0.0", "0.000", "yyyy-mm-dd hh:mm"};

// libxlsxwriter prints its own lines about a failure on standard error, which
// has no switch; while one lives they go nowhere, since the caller says why
// in its one line. Standard error is the process's, so makers take turns.
class QuietStandardError {
public:
    QuietStandardError() : lock_(mutex()) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> lock_;
    int saved_ = -1;
};

// The file a workbook for standard output is made in, removed however the
// making ends: this libxlsxwriter writes only to a named file, not to memory.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        std::error_code ec;
        const auto folder = std::filesystem::temp_directory_path(ec);
        std::string pattern =
            ((ec ? std::filesystem::path("/tmp") : folder) / "kt43x-workbook-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) return;
        ::close(fd);
        path = pattern;
    }
    ~ScratchFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// The workbook's sheets, cells and chart in libxlsxwriter, with the first error it reports.
class Writer {
public:
    explicit Writer(lxw_workbook* book) : book_(book) {
        header_ = workbook_add_format(book_);
        format_set_bold(header_);
        for (std::size_t i = 1; i < kNumberFormats.size(); ++i) {
            formats_[i] = workbook_add_format(book_);
            format_set_num_format(formats_[i], kNumberFormats[i]);
        }
    }

    void sheet(const WorkbookSheet& s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, s.name.c_str());
        if (!sheet) {
            const lxw_error name = workbook_validate_sheet_name(book_, s.name.c_str());
            return fail(name != LXW_NO_ERROR ? name : LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
        if (!first_) first_ = sheet;
        for (std::size_t c = 0; c < s.header.size(); ++c)
            check(worksheet_write_string(sheet, 0, col(c), s.header[c].c_str(), header_));
        for (std::size_t r = 0; r < s.rows.size(); ++r)
            for (std::size_t c = 0; c < s.rows[r].size(); ++c)
                cell(sheet, static_cast<lxw_row_t>(r + 1), col(c), s.rows[r][c]);
        for (std::size_t c = 0; c < s.header.size(); ++c)
            check(worksheet_set_column(sheet, col(c), col(c), width(s, c), nullptr));
        worksheet_freeze_panes(sheet, 1, 0);
    }

    void chart(const WorkbookSheet& data, const WorkbookChart& spec) {
        if (!first_ || data.rows.empty()) return;
        const bool line = spec.kind == WorkbookChart::Kind::Line;
        lxw_chart* chart = workbook_add_chart(book_, line ? LXW_CHART_SCATTER_STRAIGHT : LXW_CHART_COLUMN);
        if (!chart) return fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        const auto last = static_cast<lxw_row_t>(data.rows.size());
        const auto x = col(static_cast<std::size_t>(spec.xColumn));
        for (const int column : spec.valueColumns) {
            const auto y = col(static_cast<std::size_t>(column));
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            if (!series) return fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
            chart_series_set_categories(series, data.name.c_str(), 1, x, last, x);
            chart_series_set_values(series, data.name.c_str(), 1, y, last, y);
            chart_series_set_name_range(series, data.name.c_str(), 0, y);
        }
        chart_title_set_name(chart, spec.title.c_str());
        lxw_chart_axis* xAxis = chart_axis_get(chart, LXW_CHART_AXIS_TYPE_X);
        lxw_chart_axis* yAxis = chart_axis_get(chart, LXW_CHART_AXIS_TYPE_Y);
        chart_axis_set_name(xAxis, spec.xTitle.c_str());
        chart_axis_set_name(yAxis, spec.yTitle.c_str());
        if (spec.xFormat != NumberFormat::General)
            chart_axis_set_num_format(xAxis, number_format(spec.xFormat));
        if (spec.yFormat != NumberFormat::General)
            chart_axis_set_num_format(yAxis, number_format(spec.yFormat));
        if (line) {
            chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_CONNECTED);
            chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        } else {
            chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        }
        lxw_chart_options place{};
        place.x_offset = 10;
        place.y_offset = 10;
        place.x_scale = 2.0;
        place.y_scale = 1.5;
        check(worksheet_insert_chart_opt(first_, 1, col(data.header.size() + 1), chart, &place));
    }

    lxw_error error() const { return error_; }

private:
    static lxw_col_t col(std::size_t c) { return static_cast<lxw_col_t>(c); }
    static const char* number_format(NumberFormat f) { return kNumberFormats[static_cast<std::size_t>(f)]; }

    // Wide enough for the header and the longest text; a date-time needs 16 characters.
    static double width(const WorkbookSheet& s, std::size_t c) {
        std::size_t chars = s.header[c].size();
        for (const auto& row : s.rows) {
            if (c >= row.size()) continue;
            if (const auto* text = std::get_if<std::string>(&row[c].value))
                chars = std::max(chars, text->size());
            if (row[c].format == NumberFormat::DateTime) chars = std::max<std::size_t>(chars, 16);
        }
        return static_cast<double>(std::clamp<std::size_t>(chars + 2, 8, 60));
    }

    void cell(lxw_worksheet* sheet, lxw_row_t r, lxw_col_t c, const WorkbookCell& cell) {
        lxw_format* format = formats_[static_cast<std::size_t>(cell.format)];
        if (const auto* number = std::get_if<double>(&cell.value)) {
            check(worksheet_write_number(sheet, r, c, *number, format));
        } else if (const auto* text = std::get_if<std::string>(&cell.value)) {
            if (!text->empty()) check(worksheet_write_string(sheet, r, c, text->c_str(), format));
        } else if (const auto* truth = std::get_if<bool>(&cell.value)) {
            check(worksheet_write_boolean(sheet, r, c, *truth ? 1 : 0, format));
        } else if (const auto* t = std::get_if<kt43x::DeviceDateTime>(&cell.value)) {
            lxw_datetime when{t->year, t->month, t->day, t->hour, t->minute, static_cast<double>(t->second)};
            check(worksheet_write_datetime(sheet, r, c, &when, format));
        }
    }

    void check(lxw_error e) {
        if (e != LXW_NO_ERROR) fail(e);
    }
    void fail(lxw_error e) {
        if (error_ == LXW_NO_ERROR) error_ = e;
    }

    lxw_workbook* book_;
    lxw_format* header_ = nullptr;
    std::array<lxw_format*, kNumberFormats.size()> formats_{};
    lxw_worksheet* first_ = nullptr;
    lxw_error error_ = LXW_NO_ERROR;
};

// Writes the workbook to the file of that name, its own scratch files in tmpdir; false with the
// reason: the system's for a failed write (a full disk), else libxlsxwriter's.
bool MakeWorkbook(const Workbook& workbook, const std::string& file, const std::string& tmpdir,
                  std::string* why) {
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmpdir.c_str());
    const QuietStandardError quiet;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    if (!book) {
        if (why) *why = lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    Writer writer(book);
    for (const auto& sheet : workbook.sheets) writer.sheet(sheet);
    if (workbook.chart && !workbook.sheets.empty()) writer.chart(workbook.sheets.front(), *workbook.chart);
    // Closing writes the file and frees the workbook, whatever went before.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const lxw_error error = writer.error() != LXW_NO_ERROR ? writer.error() : closed;
    if (error == LXW_NO_ERROR) return true;
    if (why) *why = closed != LXW_NO_ERROR && errno != 0 ? kt43x::system_message(errno) : lxw_strerror(error);
    return false;
}

std::string FolderOf(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

std::optional<std::string> WorkbookBytes(const Workbook& workbook, std::string* why) {
    const auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = "the workbook could not be made: " + reason;
        return std::nullopt;
    };
    const ScratchFile scratch;
    if (scratch.path.empty()) return refuse(kt43x::system_message(errno));
    std::string reason;
    if (!MakeWorkbook(workbook, scratch.path, FolderOf(scratch.path), &reason)) return refuse(reason);
    std::ifstream in(scratch.path, std::ios::binary);
    if (!in.is_open()) return refuse("its scratch file could not be read back");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteWorkbookFile(const std::string& path, const Workbook& workbook, std::string* why) {
    return kt43x::replace_file_by(
        path,
        [&](const std::string& temporary, std::string* reason) {
            return MakeWorkbook(workbook, temporary, FolderOf(temporary), reason);
        },
        why);
}

bool IsWorkbookName(const std::string& path) {
    if (path.size() < 5) return false;
    std::string end = path.substr(path.size() - 5);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".xlsx";
}

}  // namespace report
