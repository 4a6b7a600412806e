// The controller's pre-job table: its answer to the two table queries, the option text
// the translator takes (asked before every translation and restart). The controller sends
// 0x01, the table's lines and 0x04; NULs are skipped. The collection is bounded: the
// translator reads options only within their first 5000 characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

constexpr std::string_view kPreJobTableQuery = "\nifmissing pre_job_table : pre_job_table 4 wchar ;\r";
constexpr std::string_view kPreJobTableAsk = "1 wchar pre_job_table\r";

class PreJobTable {
 public:
  static constexpr std::size_t kMaxText = 5000;
  // Bytes the controller may send before the table ends, its lines included.
  static constexpr std::size_t kMaxBytes = 4 * kMaxText;

  // Takes one byte; true once the table has ended (0x04) or the answer is over its bound.
  bool Feed(BYTE b);
  bool Complete() const { return complete_; }
  bool Overflow() const { return overflow_; }
  // The option text, ended by 0x04 once complete.
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::size_t seen_ = 0;
  bool started_ = false;
  bool complete_ = false;
  bool overflow_ = false;
};
