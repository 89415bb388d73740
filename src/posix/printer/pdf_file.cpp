#include "posix/printer/pdf_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/failure.h"
#include "posix/io/os_error.h"
#include "posix/io/temporary_file.h"
#include "posix/printer/classed_channel.h"
#include "posix/printer/printer_file.h"

namespace tav {
namespace {

constexpr PdfOperations kOperations{Operation::kOpenPrinter, Operation::kWritePrinter,
                                    Operation::kClosePrinter};
constexpr std::size_t kCopyBlock = 1024 * 1024;

int WriteAllAt(int fd, const char* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return 0;
}

// Where the next write to `fd` lands: its end when it appends (`>>`), else its offset.
off_t NextWriteAt(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  struct stat info;
  if (flags >= 0 && (flags & O_APPEND) != 0) return fstat(fd, &info) == 0 ? info.st_size : -1;
  return lseek(fd, 0, SEEK_CUR);
}

// One listing into the run's PDF: spooled while it is listed, drawn when it is complete.
class PdfChannel final : public ClassedPrinterChannel {
 public:
  PdfChannel(std::shared_ptr<PdfFile> file, std::string title, bool last, bool highlight)
      : ClassedPrinterChannel(highlight),
        file_(std::move(file)),
        title_(std::move(title)),
        last_(last) {
    // What a failed listing left behind.
    file_->Spool().Clear();
  }

  void SetTextEncoding(TextEncoding encoding) override { utf8_ = encoding == TextEncoding::kUtf8; }
  void SetPageShape(const PageShape& shape) override { shape_ = shape; }
  // A single-byte file's UTF-8 name, drawn as written.
  void WriteUtf8Name(std::string_view name) override {
    if (utf8_) {
      Write(name);
      return;
    }
    DeliverBuffered();
    if (!completed_) file_->Spool().AppendUtf8(name);
  }

  void Close() override {
    Flush();
    file_.reset();
  }

 private:
  void DeliverClassed(std::string_view bytes, const Highlight* classes) override {
    if (completed_) return;  // nothing comes after the engine's last Flush
    file_->Spool().Append(bytes, classes);
  }
  // The listing is whole: drawn into the document (and the document finished after the
  // last listing) before the listing is reported complete.
  void Flushed() override {
    if (completed_) return;
    completed_ = true;
    file_->Complete(title_, shape_, utf8_, last_);
  }

  std::shared_ptr<PdfFile> file_;
  std::string title_;
  bool last_;
  PageShape shape_;
  bool utf8_ = false;
  bool completed_ = false;
};

}  // namespace

PdfFile::PdfFile(const std::string& path, const std::vector<FileIdentity>& sources,
                 const ChosenSheet& chosen)
    : standardOutput_(path.empty()), path_(path) {
  // The module and the fonts first: a file is neither made nor touched for a PDF that
  // cannot be drawn.
  LoadPdfModule(kOperations);
  sheet_ = SheetOf(chosen, chosen.paper ? *chosen.paper : SystemPaper(kOperations));
  struct stat before;
  made_ = !standardOutput_ && lstat(path.c_str(), &before) != 0 && errno == ENOENT;
  fd_ = standardOutput_ ? STDOUT_FILENO : OpenPrinterPath(path, sources, false);
  try {
    struct stat info;
    regular_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    made_ = made_ && regular_;
    madeDevice_ = info.st_dev;
    madeInode_ = info.st_ino;
    replace_ = regular_ && !standardOutput_;
    waits_ = WriteWaitsOf(fd_);
    if (replace_) {
      temporary_ = OpenTemporaryFile();
      if (temporary_ < 0) throw Failure(OpenFailureMessage(errno), Operation::kOpenPrinter);
    }
    spool_.emplace(replace_);
    document_ = NewDocument();
  } catch (...) {
    Close();
    RemoveIfMadeEmpty();
    throw;
  }
}

std::unique_ptr<PdfDocument> PdfFile::NewDocument() {
  auto document = std::make_unique<PdfDocument>(
      sheet_,
      // Inside the PDF library's callback: the wait for a printer that takes nothing may
      // not throw, and gives up with EINTR at a break key (PdfDocument then ends by it).
      [this](const char* data, std::size_t size) { return WriteOut(data, size); }, kOperations,
      [this] {
        // Cut back to where the document began; nothing more can be done when that fails.
        if (cutBack_ >= 0) (void)!ftruncate(fd_, cutBack_);
        cutBack_ = -1;
      });
  if (standardOutput_) document->EndWithReader();
  return document;
}

PdfFile::~PdfFile() {
  if (!finished_ && completed_ > 0) {
    try {
      Finish();
    } catch (...) {
      // The run ends with its own report (or signal); this document is given up.
    }
  }
  document_.reset();  // an unfinished one is taken back while its file is open
  Close();
  RemoveIfMadeEmpty();
}

void PdfFile::RemoveIfMadeEmpty() const noexcept {
  if (!made_) return;
  // Only the very file this run made, and only while it is still empty.
  struct stat now;
  if (stat(path_.c_str(), &now) == 0 && now.st_dev == madeDevice_ && now.st_ino == madeInode_ &&
      now.st_size == 0) {
    (void)unlink(path_.c_str());
  }
}

void PdfFile::Close() noexcept {
  if (temporary_ >= 0) close(temporary_);
  temporary_ = -1;
  if (!standardOutput_ && fd_ >= 0) close(fd_);
  fd_ = -1;
}

void PdfFile::Draw(const std::string& title, const PageShape& shape, bool utf8,
                   const std::function<void(const ListingSpool::Take& feed)>& replay) {
  document_->BeginListing(title, shape, utf8);
  replay([this](ListingSpool::Kind kind, std::string_view bytes, const Highlight* classes) {
    switch (kind) {
      case ListingSpool::Kind::kBytes:
        document_->Feed(bytes);
        break;
      case ListingSpool::Kind::kClassed:
        document_->FeedClassed(bytes, classes);
        break;
      case ListingSpool::Kind::kUtf8:
        document_->FeedUtf8(bytes);
        break;
    }
  });
  document_->EndListing();
}

void PdfFile::Complete(const std::string& title, const PageShape& shape, bool utf8, bool last) {
  // Kept to be drawn again: a spool that cannot take it fails the listing before any of it
  // is in the document.
  if (replace_) spool_->Spill();
  ListingSpool::Kept pieces;
  try {
    Draw(title, shape, utf8,
         [this, &pieces](const ListingSpool::Take& feed) { pieces = spool_->Replay(feed); });
  } catch (...) {
    // Half a listing is in the document: it cannot be finished.
    finished_ = true;
    document_->Abandon();
    throw;
  }
  ++completed_;
  if (replace_) kept_.push_back({title, shape, utf8, pieces});
  if (last) Finish();
}

namespace {

// The disk holds no more: a smaller document may still fit.
bool OutOfRoom(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

}  // namespace

void PdfFile::Finish() {
  finished_ = true;
  // No page chosen in any listing: no document (its end alone would be a blank sheet).
  if (!document_->HasSheets()) {
    document_->Abandon();
    return;
  }
  document_->Finish();
  if (!replace_) return;
  const int error = CopyOver();
  if (error == 0) return;
  // The listings before the last may fit: the document drawn again without it, and so on.
  int again = error;
  for (std::size_t count = kept_.size(); OutOfRoom(again) && count-- > 0;) {
    try {
      again = CopyFirst(count);
    } catch (const Failure&) {
      break;
    }
  }
  if (again != 0) LeaveAsItWas();
  throw Failure(WriteFailureMessage(error), kOperations.close);
}

int PdfFile::CopyFirst(std::size_t count) {
  // What the last try reserved beyond the file's end is given back first.
  struct stat info;
  if (fstat(fd_, &info) == 0) (void)!ftruncate(fd_, info.st_size);
  if (ftruncate(temporary_, 0) != 0 || lseek(temporary_, 0, SEEK_SET) != 0) return errno;
  written_ = 0;
  document_ = NewDocument();
  for (std::size_t i = 0; i < count; ++i) {
    const KeptListing& listing = kept_[i];
    Draw(listing.title, listing.shape, listing.utf8,
         [this, &listing](const ListingSpool::Take& feed) {
           spool_->ReplayKept(listing.pieces, feed);
         });
  }
  if (!document_->HasSheets()) {
    document_->Abandon();
    return ENOSPC;  // none of them has a sheet: fewer have none either
  }
  document_->Finish();
  return CopyOver();
}

void PdfFile::LeaveAsItWas() noexcept {
  // A file this run made is emptied, to be taken away; one that was there was not touched
  // (the room for the document is reserved before it is written), but for the room itself.
  struct stat info;
  if (made_) {
    (void)!ftruncate(fd_, 0);
  } else if (fstat(fd_, &info) == 0) {
    (void)!ftruncate(fd_, info.st_size);
  }
}

int PdfFile::WriteOut(const char* data, std::size_t size) {
  if (replace_) {
    const int error = WriteAll(temporary_, data, size);
    if (error == 0) written_ += static_cast<off_t>(size);
    return error;
  }
  if (regular_ && cutBack_ < 0) cutBack_ = NextWriteAt(fd_);
  return WriteAllWatching(fd_, data, size, waits_, true);
}

int PdfFile::CopyOver() const {
  // Room first: a disk that cannot hold the document leaves the file as it was.
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, written_) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS && errno != EINVAL) {
    return errno;
  }
  std::string block(static_cast<std::size_t>(std::min<off_t>(written_, kCopyBlock)), '\0');
  for (off_t at = 0; at < written_;) {
    const ssize_t got =
        pread(temporary_, block.data(),
              static_cast<std::size_t>(std::min<off_t>(written_ - at, kCopyBlock)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    if (int error = WriteAllAt(fd_, block.data(), static_cast<std::size_t>(got), at)) return error;
    at += got;
  }
  return ftruncate(fd_, written_) == 0 ? 0 : errno;
}

std::unique_ptr<OutputChannel> PdfChannelOn(std::shared_ptr<PdfFile> file, std::string title,
                                            bool last, bool highlight) {
  return std::make_unique<PdfChannel>(std::move(file), std::move(title), last, highlight);
}

}  // namespace tav
