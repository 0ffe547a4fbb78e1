// A child for the launch tests: says it is ready, reads one line from the terminal and
// writes it to the file named by its first argument, then ends with exit code 7.
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::cout << "CHILD READY " << argc - 1 << " args" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  if (argc > 1) {
    if (std::FILE* f = std::fopen(argv[1], "w")) {
      std::fputs(("GOT " + line + "\n").c_str(), f);
      std::fclose(f);
    }
  }
  std::cout << "CHILD DONE" << std::endl;
  return 7;
}
