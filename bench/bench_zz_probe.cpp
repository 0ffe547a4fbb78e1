/*
 * Starts a program in a harness session, waits for its closing text and for quiet, sends the Down
 * key, then prints the output that followed, with control and non-ASCII bytes escaped, and its
 * length.
 */
#include <cstdio>
#include <string>
#include "tests/harness/harness.h"
int main(int argc, char** argv) {
  harness::Options o;
  o.argv.push_back(harness::Bin("plgrun"));
  o.cwd = "/tmp/speed_w/pl";
  o.env["PLG_TIME_SCALE"] = std::string("0");
  harness::Session s(o);
  if (!s.Wait_For_Text("all Done, exit to DOS") || !s.Wait_Idle()) { std::printf("%s", s.Describe().c_str()); return 1; }
  std::string before = s.Transcript();
  s.Send(harness::keys::Down);
  s.Wait_Idle();
  std::string t = s.Transcript().substr(before.size());
  for (unsigned char c : t) { if (c == 27) std::printf("\\e"); else if (c < 32 || c >= 127) std::printf("\\x%02x", c); else std::putchar(c); }
  std::printf("\n%zu bytes\n", t.size());
  return 0;
}
