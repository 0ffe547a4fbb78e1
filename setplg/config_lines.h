// PLG.DEF as lines: read whole, some lines given new texts, written back whole. Every line
// that is not given a new text keeps its bytes and its own line end.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setplg {

// No PLG.DEF larger than this is read (it is no configuration file).
constexpr std::size_t kMaxConfigBytes = std::size_t(16) << 20;

struct Config_Lines {
  struct Line {
    std::string bytes;  // up to the line end, a CR before the LF included
    bool ended = true;  // it has its LF (the last line may lack one)
  };
  std::vector<Line> lines;
  std::string tail;  // from a Ctrl-Z on: no longer lines to the programs, kept as it is
};

// The lines of a file's bytes: they end at LF; a Ctrl-Z ends them.
Config_Lines Split_Lines(std::string_view bytes);
std::string Join_Lines(const Config_Lines& config);

// Line n (from 1) as the programs read it: up to a CR, cut to 255 characters; "" when the
// file has fewer lines.
std::string Line_Text(const Config_Lines& config, int n);
// Line n becomes text with CR LF; a file with fewer lines is padded with empty ones (a last
// line without its end gets CR LF first).
void Set_Line(Config_Lines& config, int n, std::string_view text);

// Reads PLG.DEF of the current directory: 0, or the DOS error (2 when there is none, 5 when
// it is no ordinary file or larger than kMaxConfigBytes).
int Read_Config(Config_Lines* config);
// Writes PLG.DEF whole and keeps the previous one as PLG.OLD: 0, or the DOS error (the
// file is then as it was).
int Write_Config(const Config_Lines& config);

}  // namespace setplg
