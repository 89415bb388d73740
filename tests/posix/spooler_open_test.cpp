// The parts of the spooler channel that need no print server; the e2e test
// (tests/e2e/spooler_test.sh) runs it against a real one.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/failure.h"
#include "posix/printer/printer_spooler.h"

namespace tav {
namespace {

// A reason counts when an item of the comma-separated list begins with it, so "media-empty-report"
// matches on its second item, while "other-media-empty" has the word but not at the item's start.
TEST(SpoolerStateReasonTest, MatchesEachReasonByPrefix) {
  struct Row {
    const char* name;
    std::string_view reasons;
    bool paperOut;
  };
  const Row rows[] = {
      {"no reason", "none", false},
      {"empty list", "", false},
      {"the reason alone", "media-empty", true},
      {"with a severity suffix", "media-empty-error", true},
      {"last of several", "media-needed-warning,media-empty-report", true},
      {"first of several", "media-empty-warning,paused", true},
      {"only a similar reason", "media-needed,media-jam", false},
      {"the word inside another reason", "other-media-empty", false},
      {"cut short", "media-empt", false},
      {"empty items", ",,media-empty,", true},
  };
  for (const Row& row : rows) {
    // The expectation below goes on to the next row after a mismatch, so the trace tells which row
    // failed.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HasStateReason(row.reasons, "media-empty"), row.paperOut);
  }
}

TEST(SpoolerOpenTest, MissingLibraryIsDeviceUnavailable) {
  try {
    OpenPrinterSpooler("X.BAS", SpoolerChoice{}, "libtav-no-such-library.so.0");
    // Without this the test would pass when nothing is thrown, as the checks stand only in the
    // handler.
    FAIL() << "opened a spooler channel without its library";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message, "Device unavailable");
    // The message alone does not tell which operation failed; its address does.
    EXPECT_EQ(OperationAddress(failure.operation), "21C0:0318");
  }
}

TEST(SpoolerFormatTest, ReadsRawTextPdfOrNothing) {
  // Null and empty both give kAuto, a value of its own, apart from the nullopt of an unknown word.
  EXPECT_EQ(ParsePrintFormat(nullptr), PrintFormat::kAuto);
  EXPECT_EQ(ParsePrintFormat(""), PrintFormat::kAuto);
  EXPECT_EQ(ParsePrintFormat("raw"), PrintFormat::kRaw);
  EXPECT_EQ(ParsePrintFormat("TEXT"), PrintFormat::kText);
  EXPECT_EQ(ParsePrintFormat("pdf"), PrintFormat::kPdf);
  EXPECT_EQ(ParsePrintFormat("Pdf"), PrintFormat::kPdf);
  EXPECT_EQ(ParsePrintFormat("ps"), std::nullopt);
  // The whole text must match: a trailing space is not trimmed.
  EXPECT_EQ(ParsePrintFormat("raw "), std::nullopt);
}

}  // namespace
}  // namespace tav
