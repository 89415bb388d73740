// Shows how the highlighting lexer classes a file: each line in ANSI colours (keywords bold,
// comments green, strings magenta, line numbers underlined, as the screen draws them), or
// with --letters each line followed by one class letter under each character (. plain,
// K keyword, C comment, S string, N line number), as the lexer tests write them.
//   tav_lex_dump [--c|--basic] [--letters] FILE...
// The language follows the file name (.c and .h are C) unless given. A development tool,
// not installed.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/lexer.h"
#include "support/class_letter.h"
#include "text/highlight.h"

namespace {

char LetterOf(tav::Highlight h) {
  return tav::testing::ClassLetter(h, '.');
}

std::string_view AnsiOf(tav::Highlight h) {
  switch (h) {
    case tav::Highlight::kPlain:
      return "\x1b[0m";
    case tav::Highlight::kKeyword:
      return "\x1b[0;1m";
    case tav::Highlight::kComment:
      return "\x1b[0;32m";
    case tav::Highlight::kString:
      return "\x1b[0;35m";
    case tav::Highlight::kLineNumber:
      return "\x1b[0;4m";
  }
  return "\x1b[0m";
}

// The line as the engine hands it to the lexer: tabs expanded to every eighth column.
std::string Expanded(std::string_view line) {
  std::string text;
  for (char c : line) {
    if (c == '\t') {
      text.append(8 - text.size() % 8, ' ');
    } else {
      text += c;
    }
  }
  return text;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void Dump(std::string_view file, tav::Lexer& lexer, bool letters) {
  std::vector<tav::Highlight> classes;
  while (!file.empty()) {
    std::size_t end = file.find('\n');
    if (end == std::string_view::npos) end = file.size();
    std::string_view line = file.substr(0, end);
    file.remove_prefix(end < file.size() ? end + 1 : end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string text = Expanded(line);
    classes.assign(text.size(), tav::Highlight::kPlain);
    lexer.ClassifyLine(text, classes.data());
    if (letters) {
      std::string under;
      for (std::size_t k = 0; k < text.size(); ++k) {
        // One letter per character: UTF-8 continuation bytes take none.
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) under += LetterOf(classes[k]);
      }
      std::cout << text << '\n' << under << '\n';
      continue;
    }
    tav::Highlight drawn = tav::Highlight::kPlain;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (classes[k] != drawn) std::cout << AnsiOf(drawn = classes[k]);
      std::cout << text[k];
    }
    if (drawn != tav::Highlight::kPlain) std::cout << AnsiOf(tav::Highlight::kPlain);
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool letters = false;
  int language = 0;  // 0: by the file name, 1: BASIC, 2: C
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    const std::string_view word = argv[k];
    if (word == "--letters") {
      letters = true;
    } else if (word == "--basic") {
      language = 1;
    } else if (word == "--c") {
      language = 2;
    } else {
      files.emplace_back(word);
    }
  }
  if (files.empty()) {
    std::cerr << "usage: tav_lex_dump [--c|--basic] [--letters] FILE...\n";
    return 2;
  }
  for (const std::string& name : files) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::cerr << "tav_lex_dump: cannot read " << name << '\n';
      return 1;
    }
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool isC =
        language == 2 || (language == 0 && (EndsWith(name, ".c") || EndsWith(name, ".h")));
    tav::Lexer lexer(isC ? tav::SourceLanguage::kC : tav::SourceLanguage::kBasic);
    if (files.size() > 1) std::cout << "==> " << name << " <==\n";
    Dump(file, lexer, letters);
  }
  return 0;
}
