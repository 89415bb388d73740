#include "front/run_lister.h"

#include <new>
#include <optional>

#include "front/command_line.h"
#include "front/help.h"
#include "front/options.h"
#include "front/prompt.h"
#include "listing/listing_run.h"
#include "listing/listing_settings.h"
#include "platform/failure.h"

namespace tav {
namespace {

constexpr int kFailureExitCode = 255;
constexpr int kConfigurationExitCode = 2;

void WriteBanner(Console& console) {
  console.LineBreak();
  console.WriteLine("             TAV Source Lister - Extended Version 1.01");
  console.WriteLine(
      "  A paginating lister for BASIC and C sources, for POSIX terminals and printers");
  console.LineBreak();
}

// The run, to its exit code; device options the devices refuse, the help screen, the
// "ERROR 2:" block and Ctrl-C at the prompt end it early.
int Run(const CommandLine& commandLine, Services& services, std::string& errors) {
  // Before anything is shown: a refusal lists nothing, as a refused option value does.
  if (std::string refusal =
          services.devices.SetDeviceOptions(commandLine.unixOptions.deviceOptions);
      !refusal.empty()) {
    errors = "tav_lst: " + refusal + "\n";
    return kConfigurationExitCode;
  }
  WriteBanner(services.console);
  const ParsedOptions options = ParseOptions(commandLine.optionText);
  if (options.outcome == ParsedOptions::Outcome::kHelp) {
    ShowHelp(services.console);
    return 0;
  }
  if (options.cLanguage) services.console.WriteLine("                 C Language Version");
  if (options.outcome == ParsedOptions::Outcome::kWidthError) {
    for (const char* line : WidthErrorLines()) services.console.WriteLine(line);
    return 0;
  }
  ListingSettings settings = options.settings;
  ApplyUnixOptions(commandLine.unixOptions, settings);
  std::vector<FileName> files = commandLine.files;
  if (files.empty()) {
    std::optional<FileName> fileName = AskFileName(services);
    if (!fileName) {
      EndByBreak(services);
      return 0;
    }
    if (fileName->Empty()) {
      ShowHelp(services.console);
      return 0;
    }
    files.push_back(std::move(*fileName));
  }
  std::vector<std::string> typedNames;
  for (const FileName& fileName : files) typedNames.push_back(fileName.typed);
  services.devices.ExpectInputs(typedNames);
  ListingServices listingServices{services.console, services.clock, services.devices};
  // Each file is a listing of its own: pages from 1, its own stamp and counters.
  for (const FileName& fileName : files) {
    ListingState state;
    RunListing(fileName.shown, fileName.typed, settings, state, listingServices);
  }
  return 0;
}

// The failure stop: the report, then (with neither side redirected) one key.
int StopOnFailure(const Failure& failure, Services& services) {
  Console& console = services.console;
  console.LineBreak();
  console.Write(failure.message);
  console.Write(" in module TAV_LST1 at address ");
  console.Write(OperationAddress(failure.operation));
  console.LineBreak();
  if (console.IsScreen() && !services.keyboard.IsRedirected()) {
    try {
      HitAnyKeyToReturn(services);
    } catch (const Failure&) {
      // The keyboard failed while waiting: nothing more can be asked of the user.
    }
  }
  console.FlushQuietly();
  return kFailureExitCode;
}

}  // namespace

int RunLister(const std::vector<std::string>& arguments, Services& services, std::string* errors) {
  std::string ignored;
  return RunListerOn(ReadCommandLine(arguments), services, errors != nullptr ? *errors : ignored);
}

int RunListerOn(const CommandLine& commandLine, Services& services, std::string& errors) {
  if (std::optional<PlainAnswer> answer = AnswerWithoutListing(commandLine)) {
    // RunProgram answers these before the platform starts; here they go to the console.
    services.console.Write(answer->output);
    services.console.Write(answer->errors);
    services.console.FlushQuietly();
    return answer->exitCode;
  }
  try {
    int exitCode = 0;
    try {
      exitCode = Run(commandLine, services, errors);
    } catch (const BreakAtPause&) {
      EndByBreak(services);
    }
    services.console.Flush();
    return exitCode;
  } catch (const Failure& failure) {
    try {
      return StopOnFailure(failure, services);
    } catch (const Failure&) {
      services.console.FlushQuietly();
      return kFailureExitCode;
    }
  } catch (const std::bad_alloc&) {
    return StopOnFailure(Failure("Out of memory", Operation::kOutOfMemory), services);
  }
}

int RunProgram(const std::vector<std::string>& arguments, Process& process) {
  const CommandLine commandLine = ReadCommandLine(arguments);
  // --help, --version and an unknown option word are answered on the standard streams
  // before the terminal is touched.
  if (std::optional<PlainAnswer> answer = AnswerWithoutListing(commandLine)) {
    const std::string fault = process.WriteStandardOutput(answer->output);
    process.WriteStandardError(answer->errors);
    if (!fault.empty()) {
      process.WriteStandardError("tav_lst: " + fault + "\n");
      return kFailureExitCode;
    }
    return answer->exitCode;
  }
  // An environment no listing can work with ends the program before the terminal is
  // touched, as an unknown option word does.
  const ParsedOptions options = ParseOptions(commandLine.optionText);
  const OutputDevice device = options.outcome == ParsedOptions::Outcome::kList
                                  ? options.settings.outputDevice
                                  : OutputDevice::kScreen;
  if (std::string error = process.ConfigurationError(device); !error.empty()) {
    process.WriteStandardError("tav_lst: " + error + "\n");
    return kConfigurationExitCode;
  }
  // What the run has for standard error is written once the terminal is given back.
  std::string errors;
  const int exitCode = process.RunOnPlatform([&commandLine, &errors](Services& services) {
    return RunListerOn(commandLine, services, errors);
  });
  process.WriteStandardError(errors);
  return exitCode;
}

}  // namespace tav
