// The one failure type of the program, and the fixed codes of the operations that raise it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tav {

// Which operation failed. The value is shown in the failure report after " at address "
// as "XXXX:XXXX"; it is a fixed code, the same in every run, never a memory address.
enum class Operation : std::uint32_t {
  kOpenInput = 0x1F3A'0104,
  kReadInput = 0x1F3A'0222,
  kOpenPrinter = 0x21C0'0310,
  kWritePrinter = 0x21C0'0342,
  kClosePrinter = 0x21C0'0388,
  kOpenSpooler = 0x21C0'0318,
  kWriteSpooler = 0x21C0'034A,
  kCloseSpooler = 0x21C0'0390,
  kOpenScreen = 0x2344'0412,
  kWriteScreen = 0x2344'0440,
  kWriteConsole = 0x2344'0468,
  kReadKeyboard = 0x2460'0516,
  kLineLength = 0x1F3A'0250,
  kOutOfMemory = 0x1C00'0602,
};

// Thrown by any routine whose file, device or memory operation fails; RunLister catches it
// once and stops the program with its report. `message` is one of the fixed message texts.
struct Failure {
  std::string message;
  Operation operation;

  Failure(std::string text, Operation op) : message(std::move(text)), operation(op) {}
};

// "XXXX:XXXX", upper-case hexadecimal.
inline std::string OperationAddress(Operation op) {
  static const char kHex[] = "0123456789ABCDEF";
  auto value = static_cast<std::uint32_t>(op);
  std::string text(9, ':');
  for (int i = 0; i < 8; ++i) {
    int pos = i < 4 ? i : i + 1;
    text[pos] = kHex[(value >> (28 - 4 * i)) & 0xF];
  }
  return text;
}

}  // namespace tav
