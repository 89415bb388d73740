/*
 * Takes a run from its words to its exit code. RunListerOn first serves the answers that need no
 * listing; otherwise Run writes the banner, applies the options, finds or asks for the file names
 * and lists them in turn. Deeper code ends the run by exceptions: a break at a pause becomes
 * EndProgram, EndProgram supplies its own exit code, and a failure or lack of memory leads to a
 * report and 255.
 */
#include "front/run_lister.h"

#include <new>
#include <optional>

#include "front/command_line.h"
#include "front/end_program.h"
#include "front/help.h"
#include "front/options.h"
#include "front/prompt.h"
#include "listing/listing_run.h"
#include "listing/listing_settings.h"
#include "platform/failure.h"

namespace tav {
namespace {

constexpr int kFailureExitCode = 255;

void WriteBanner(Console& console) {
  console.LineBreak();
  console.WriteLine("             TAV Source Lister - Extended Version 1.01");
  console.WriteLine(
      "  A paginating lister for BASIC and C sources, for POSIX terminals and printers");
  console.LineBreak();
}

void Run(const CommandLine& commandLine, Services& services) {
  // Comes before the options are parsed, so the help screen for "/h" appears below the banner,
  // while --help is answered without one.
  WriteBanner(services.console);
  ListingSettings settings;
  if (!commandLine.optionText.empty()) {
    ParseOptions(commandLine.optionText, settings, services.console);
  }
  std::vector<FileName> files = commandLine.files;
  // The prompt follows option parsing, so "/h" or a bad width ends the run before a name is asked
  // for.
  if (files.empty()) {
    FileName fileName = AskFileName(services);
    // ShowHelp does not return, so an empty name never reaches the list.
    if (fileName.Empty()) ShowHelp(services.console);
    files.push_back(std::move(fileName));
  }
  std::vector<std::string> typedNames;
  for (const FileName& fileName : files) typedNames.push_back(fileName.typed);
  services.devices.ExpectInputs(typedNames);
  ListingServices listingServices{services.console, services.clock, services.devices};
  // Each file is a listing of its own: pages from 1, its own stamp and counters.
  for (const FileName& fileName : files) {
    // The settings are shared by the files, but a fresh state keeps one listing's counts out of
    // the next.
    ListingState state;
    RunListing(fileName.shown, fileName.typed, settings, state, listingServices);
  }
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

int RunLister(const std::vector<std::string>& arguments, Services& services) {
  return RunListerOn(ReadCommandLine(arguments), services);
}

int RunListerOn(const CommandLine& commandLine, Services& services) {
  if (std::optional<PlainAnswer> answer = AnswerWithoutListing(commandLine)) {
    // main answers these before the platform starts; here they go to the console.
    services.console.Write(answer->output);
    services.console.Write(answer->errors);
    services.console.FlushQuietly();
    return answer->exitCode;
  }
  try {
    // Three levels are needed because EndByBreak throws EndProgram from inside a handler, and
    // handlers of the same try block do not catch that. The middle level does, and the outer one
    // covers failures in both.
    try {
      try {
        Run(commandLine, services);
      } catch (const BreakAtPause&) {
        EndByBreak(services);
      }
    } catch (const EndProgram& end) {
      // Still inside the outer try block, so a Failure raised by this flush is reported and the
      // exit code becomes 255.
      services.console.Flush();
      return end.exitCode;
    }
    services.console.Flush();
    return 0;
  } catch (const Failure& failure) {
    // The report writes to the console and can fail as well; the run then ends with the same exit
    // code and no further message.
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

}  // namespace tav
