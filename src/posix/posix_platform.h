// The POSIX platform: the console, keyboard, clock and devices of one run, and the
// process settings (signals, terminal modes) that are restored when it ends.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/services.h"
#include "posix/io/posix_clock.h"

namespace tav {

class PosixDevices final : public Devices {
 public:
  PosixDevices() = default;
  ~PosixDevices() override;
  PosixDevices(const PosixDevices&) = delete;
  PosixDevices& operator=(const PosixDevices&) = delete;

  // Called when a file opened for listing is standard input, so that keys are no longer
  // read from it.
  void SetStandardInputListed(std::function<void()> listed) {
    standardInputListed_ = std::move(listed);
  }
  std::unique_ptr<InputFile> OpenInput(std::string_view name) override;
  std::unique_ptr<OutputChannel> OpenChannel(std::string_view deviceName, int lineWidth,
                                             std::string_view title) override;

 private:
  std::function<void()> standardInputListed_;
  int printerFd_ = -1;  // TAV_LST_PRN, open from the first printer listing to the end
};

class PosixPlatform {
 public:
  PosixPlatform();
  ~PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Services& services() { return *services_; }

 private:
  struct Signals;
  std::unique_ptr<Signals> signals_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Console> console_;
  PosixClock clock_;
  PosixDevices devices_;
  std::unique_ptr<Services> services_;
};

}  // namespace tav
