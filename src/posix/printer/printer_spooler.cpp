#include "posix/printer/printer_spooler.h"

#include <cups/cups.h>
#include <errno.h>
#include <stdio.h>
#include <strings.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/failure.h"
#include "posix/io/run_signals.h"
#include "posix/printer/classed_channel.h"
#include "posix/printer/pdf_printer.h"
#include "posix/printer/print_text.h"
#include "posix/printer/spooler_destination.h"
#include "posix/printer/spooler_server.h"

namespace tav {
namespace {

using spooler::CupsApi;
using spooler::Destination;
using spooler::EndOrBreak;
using spooler::FailRequest;
using spooler::JobKind;
using spooler::Stall;

// What a PDF job's failures are reported as.
constexpr PdfOperations kPdfOperations{Operation::kOpenSpooler, Operation::kWriteSpooler,
                                       Operation::kCloseSpooler};

// A number of a text job's option, rounded up to hundredths.
std::string Hundredths(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", std::ceil(value * 100) / 100);
  return text;
}

// The options of a text job. Its text starts at the sheet's edge and half an inch from the
// top, as the text filter measures them (page-left=0 page-right=0
// page-top=36 page-bottom=36); 10 characters to the inch and 6 lines, the designed
// printer's pitch, put the default page on one A4 or Letter sheet. A wider row or a longer
// page gets the pitch at which it still fits, never a row wrapped nor a page spilling onto
// a second sheet. The text is UTF-8: libcups states that charset with every request, and
// the spooler hands it to the text filter.
void AddTextJobOptions(const CupsApi& cups, const Paper& paper, const PageShape& shape, int& count,
                       cups_option_t** options) {
  constexpr double kTopAndBottom = 72;
  // A little room: the filter counts whole characters and lines of its own arithmetic.
  constexpr double kSlack = 1.01;
  const double cpi = std::max(10.0, shape.columns * 72.0 / paper.width * kSlack);
  const double lpi = std::max(6.0, shape.rows * 72.0 / (paper.height - kTopAndBottom) * kSlack);
  const std::string cpiText = Hundredths(cpi);
  const std::string lpiText = Hundredths(lpi);
  const std::pair<const char*, const char*> kOptions[] = {
      {"cpi", cpiText.c_str()}, {"lpi", lpiText.c_str()}, {"page-left", "0"},
      {"page-right", "0"},      {"page-top", "36"},       {"page-bottom", "36"},
  };
  for (const auto& option : kOptions)
    count = cups.addOption(option.first, option.second, count, options);
}

// One job with one document, raw, text or PDF, streamed in blocks over its own connection.
// A PDF job draws the classes of the source text when `highlight`; no other kind does.
class SpoolerJob final : public ClassedPrinterChannel {
 public:
  SpoolerJob(const CupsApi& cups, http_t* http, std::unique_ptr<Stall> stall,
             Destination destination, std::string title, bool highlight, ChosenSheet sheet)
      : ClassedPrinterChannel(highlight && destination.kind == JobKind::kPdf),
        sheet_(std::move(sheet)),
        cups_(cups),
        http_(http),
        stall_(std::move(stall)),
        destination_(std::move(destination)),
        title_(std::move(title)) {}
  ~SpoolerJob() override {
    if (http_ != nullptr) Cancel();
  }

  // Raw and PDF jobs are made at once; a text job once the page's shape gives its pitch.
  void Open() {
    if (destination_.kind != JobKind::kText) Start();
  }

  void SetTextEncoding(TextEncoding encoding) override {
    encoding_ = encoding;
    text_.SetEncoding(encoding);
  }

  // A single-byte file's UTF-8 name shown as written: in a text job what came before it
  // goes out converted, the name as UTF-8; a PDF draws it as UTF-8. A raw job gets the bytes.
  void WriteUtf8Name(std::string_view name) override {
    if (destination_.kind == JobKind::kRaw || encoding_ == TextEncoding::kUtf8) {
      Write(name);
      return;
    }
    DeliverBuffered();
    if (destination_.kind == JobKind::kPdf) {
      OnPdf([&] {
        BeginPdf();
        pdf_->FeedUtf8(name);
      });
      return;
    }
    text_.SetEncoding(TextEncoding::kUtf8);
    text_.Convert(name, converted_);
    text_.SetEncoding(encoding_);
    Send(converted_);
  }
  void SetPageShape(const PageShape& shape) override {
    shape_ = shape;
    Start();
  }

  void Close() override {
    Flush();
    Start();
    // No page chosen (--pages past the end): a PDF with no sheet, or a raw job of no byte,
    // is not printed (a blank sheet, a job of nothing); its job is cancelled.
    if ((destination_.kind == JobKind::kPdf && !pdf_->HasSheets()) ||
        (destination_.kind == JobKind::kRaw && !sent_)) {
      Cancel();
      return;
    }
    if (destination_.kind == JobKind::kText) {
      text_.Finish(converted_);
      Send(converted_);
    }
    if (cups_.finishDocument(http_, destination_.name.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      FailRequest(*stall_, "Device I/O error", Operation::kCloseSpooler);
    }
    cups_.close(http_);
    http_ = nullptr;
  }

 private:
  // A PDF job's document is written whole at the engine's last Flush, before the listing
  // is reported complete; Close then ends the job.
  void Flushed() override {
    if (destination_.kind != JobKind::kPdf || pdfDone_) return;
    pdfDone_ = true;
    Start();
    OnPdf([&] {
      BeginPdf();
      pdf_->EndListing();
      if (pdf_->HasSheets()) pdf_->Finish();
    });
  }

  // Makes the job, with its options, and starts its one document.
  void Start() {
    if (job_ != 0) return;
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : destination_.options) {
      count = cups_.addOption(name.c_str(), value.c_str(), count, &options);
    }
    if (destination_.kind == JobKind::kText) {
      AddTextJobOptions(cups_, destination_.paper, shape_, count, &options);
    } else if (destination_.kind == JobKind::kPdf &&
               cups_.getOption("print-scaling", count, options) == nullptr) {
      // The sheets are drawn for the job's paper within the margins printers keep: printed
      // as they are, not shrunk to the queue's printable area (unless the user saved a
      // scaling of their own).
      count = cups_.addOption("print-scaling", "none", count, &options);
    }
    job_ = cups_.createJob(http_, destination_.name.c_str(), title_.c_str(), count, options);
    if (options != nullptr) cups_.freeOptions(count, options);
    if (job_ == 0) {
      spooler::NoteRefusal(cups_, *stall_, destination_.name, destination_.options);
      FailRequest(*stall_, "Device I/O error", Operation::kOpenSpooler);
    }
    const char* format = destination_.kind == JobKind::kRaw    ? CUPS_FORMAT_RAW
                         : destination_.kind == JobKind::kText ? CUPS_FORMAT_TEXT
                                                               : CUPS_FORMAT_PDF;
    if (cups_.startDocument(http_, destination_.name.c_str(), job_, title_.c_str(), format, 1) !=
        HTTP_STATUS_CONTINUE) {
      spooler::NoteRefusal(cups_, *stall_, destination_.name, destination_.options);
      FailRequest(*stall_, "Device I/O error", Operation::kOpenSpooler);
    }
    if (destination_.kind == JobKind::kPdf) {
      pdf_ = std::make_unique<PdfDocument>(
          SheetOf(sheet_, destination_.paper),
          [this](const char* data, std::size_t size) {
            if (cups_.writeRequestData(http_, data, size) == HTTP_STATUS_CONTINUE) return 0;
            return stall_->broken ? EINTR : stall_->happened ? ETIMEDOUT : EIO;
          },
          kPdfOperations);
    }
  }

  void BeginPdf() {
    if (pdfBegun_) return;
    pdfBegun_ = true;
    pdf_->BeginListing(title_, shape_, encoding_ == TextEncoding::kUtf8);
  }

  void DeliverClassed(std::string_view block, const Highlight* classes) override {
    Start();
    if (destination_.kind == JobKind::kRaw) {
      Send(block);
    } else if (destination_.kind == JobKind::kText) {
      text_.Convert(block, converted_);
      Send(converted_);
    } else if (!pdfDone_) {  // nothing comes after the engine's last Flush
      OnPdf([&] {
        BeginPdf();
        if (classes != nullptr) {
          pdf_->FeedClassed(block, classes);
        } else {
          pdf_->Feed(block);
        }
      });
    }
  }

  // A PDF write that a break key gave up (see KeepWaiting) ends the run as the break.
  template <typename Call>
  void OnPdf(Call call) {
    try {
      call();
    } catch (const Failure&) {
      EndOrBreak(*stall_);
      throw;
    }
  }

  void Send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (cups_.writeRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
      FailRequest(*stall_, "Device I/O error", Operation::kWriteSpooler);
    }
    sent_ = true;
  }

  // A failure stop: nothing of a half-made listing is printed. The document request is
  // still open on this connection, so it is dropped and the job cancelled over a new one.
  void Cancel() noexcept {
    if (pdf_ != nullptr) pdf_->Abandon();
    cups_.close(http_);
    http_ = nullptr;
    if (job_ == 0) return;
    // A server that has just kept the listing waiting, or a user who is leaving, is not
    // waited for again: what cannot be cancelled at once is named on standard error.
    const bool briefly =
        stall_->happened || stall_->broken || BreakKeyCame() || EndSignalPending() != 0;
    spooler::CancelJob(cups_, destination_.name, job_, briefly);
  }

  const ChosenSheet sheet_;  // the command line's paper and pages a sheet
  const CupsApi cups_;
  http_t* http_;
  std::unique_ptr<Stall> stall_;  // where this job's connection says it gave up waiting
  const Destination destination_;
  const std::string title_;
  int job_ = 0;
  PageShape shape_;
  TextEncoding encoding_ = TextEncoding::kSingleByte;
  PrintText text_;                    // a text job's conversion
  std::string converted_;             // a text job's block, converted
  std::unique_ptr<PdfDocument> pdf_;  // a PDF job's document
  bool pdfBegun_ = false;
  bool pdfDone_ = false;
  bool sent_ = false;  // bytes went to the job
};

}  // namespace

std::optional<PrintFormat> ParsePrintFormat(const char* value) {
  if (value == nullptr || *value == '\0') return PrintFormat::kAuto;
  if (strcasecmp(value, "raw") == 0) return PrintFormat::kRaw;
  if (strcasecmp(value, "text") == 0) return PrintFormat::kText;
  if (strcasecmp(value, "pdf") == 0) return PrintFormat::kPdf;
  return std::nullopt;
}

std::unique_ptr<OutputChannel> OpenPrinterSpooler(std::string_view title,
                                                  const SpoolerChoice& choice,
                                                  const char* library) {
  const CupsApi cups = spooler::LoadCups(library);
  auto stall = std::make_unique<Stall>();
  spooler::Connection http(cups, spooler::Connect(cups, *stall));
  if (http.get() == nullptr) throw Failure("Device timeout", Operation::kOpenSpooler);
  Destination destination = spooler::CheckDestination(cups, http.get(), *stall, choice.format);
  EndOrBreak(*stall);
  spooler::ApplySheetChoice(cups, choice.sheet, destination);
  // The PDF module before the job: a listing that cannot be drawn makes none.
  if (destination.kind == JobKind::kPdf) {
    LoadPdfModule(kPdfOperations);
  }
  auto channel =
      std::make_unique<SpoolerJob>(cups, http.release(), std::move(stall), std::move(destination),
                                   std::string(title), choice.highlight, choice.sheet);
  channel->Open();
  return channel;
}

}  // namespace tav
